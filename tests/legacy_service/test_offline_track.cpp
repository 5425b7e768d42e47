// The offline track (from lists and files, played through the path buffer
// "rec"), position streaming and the excitation entry points.
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "motion_fixture.h"
#include "motion_support.h"

namespace legacy_test {
namespace {

using morv_robot_namespace::wayPoint_S;
using quor::legacy::jointList;

/// A file in the temporary directory, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& content)
      : path_(testing::TempDir() + "offline_track_" + std::to_string(::getpid()) + "_" + std::to_string(next_++)) {
    // The temporary stream flushes and closes at the end of this statement, so the file is
    // complete before the test reads it. Binary mode writes the newlines as given.
    std::ofstream(path_, std::ios::binary) << content;
  }
  // std::remove's result is ignored, so a file that is already gone is no error.
  ~TempFile() { std::remove(path_.c_str()); }
  const char* path() const { return path_.c_str(); }

 private:
  static inline int next_ = 0;
  std::string path_;
};

class LegacyOffline : public LegacyMotion {
 protected:
  std::vector<wayPoint_S> track() {
    // The copy is made under offlineTrackMutex and returned by value, so a check never holds a
    // reference into the service's list.
    std::lock_guard<std::mutex> lock(impl().offlineTrackMutex);
    return impl().offlineWaypoints;
  }
  static std::vector<wayPoint_S> numbered(int n) {
    std::vector<wayPoint_S> waypoints;
    // Waypoint i has i·0.01 in joint 0, so waypoint 24 reads 0.24.
    for (int i = 0; i < n; ++i) waypoints.push_back(waypointOf({i * 0.01, 0, 0, 0, 0, 0}));
    return waypoints;
  }
};

TEST_F(LegacyOffline, AppendsFromFiles) {
  TempFile two("1,2,3,4,5,6\n7,8,9,10,11,12\n");
  EXPECT_EQ(service.robotServiceOfflineTrackWaypointAppend(two.path()), 0);
  // This file adds three waypoints, the blank line among them as all zeros. The last line has no
  // newline and spaces around its commas.
  TempFile blank_between("1 2 3 4 5 6\n\n0.1, -0.25,1.5 ,0,0 , 3.0");
  EXPECT_EQ(service.robotServiceOfflineTrackWaypointAppend(blank_between.path()), 0);
  const std::vector<wayPoint_S> all = track();
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(jointList(all[1]), (Joints{7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(jointList(all[2]), (Joints{1, 3, 5, 0, 0, 0}));
  EXPECT_EQ(jointList(all[3]), Joints(6, 0.0));
  EXPECT_EQ(jointList(all[4]), (Joints{0.1, -0.25, 1.5, 0, 0, 3.0}));

  TempFile empty("");
  // An empty file is refused with 10001 and prints nothing.
  EXPECT_EQ(service.robotServiceOfflineTrackWaypointAppend(empty.path()), 10001);
  EXPECT_EQ(out.text(), "");
  // A missing path and a null path both give 10002, each printing one "file not exist" line, and
  // neither touches the list.
  EXPECT_EQ(service.robotServiceOfflineTrackWaypointAppend("/nonexistent/dir/track.txt"), 10002);
  EXPECT_EQ(service.robotServiceOfflineTrackWaypointAppend(static_cast<const char*>(nullptr)), 10002);
  EXPECT_EQ(out.text(), "sdk log: file not exist.\nsdk log: file not exist.\n");
  EXPECT_EQ(track().size(), 5u);

  std::string big;
  // 4500 lines are read in full and appended in order, the last with 4499 in joint 0, and no
  // request is sent.
  for (int i = 0; i < 4500; ++i) big += std::to_string(i) + ",0,0,0,0,0\n";
  TempFile large(big);
  EXPECT_EQ(service.robotServiceOfflineTrackWaypointAppend(large.path()), 0);
  EXPECT_EQ(track().size(), 4505u);
  EXPECT_EQ(track().back().jointAngles[0], 4499.0);
  EXPECT_TRUE(sent().empty());
}

// A file that is not read to its end appends nothing: a start-up would
// play a cut track. A path that opens but cannot be read is no file.
TEST_F(LegacyOffline, FilesNotReadToTheirEndAppendNothing) {
  // A single 70000-character line means the file is not read to its end, so even the valid first
  // line is not appended; nothing is printed.
  TempFile long_line("1,2,3,4,5,6\n" + std::string(70000, '0') + "\n7,8,9,10,11,12\n");
  EXPECT_EQ(service.robotServiceOfflineTrackWaypointAppend(long_line.path()), 10002);
  EXPECT_EQ(out.text(), "");
  // A directory opens but cannot be read, so it is reported like a missing file.
  EXPECT_EQ(service.robotServiceOfflineTrackWaypointAppend(testing::TempDir().c_str()), 10002);
  EXPECT_EQ(out.text(), "sdk log: file not exist.\n");
  EXPECT_TRUE(track().empty());
}

TEST_F(LegacyOffline, StartupSendsTheTrackInBatchesOfTen) {
  EXPECT_EQ(service.robotServiceOfflineTrackWaypointAppend(numbered(25)), 0);
  EXPECT_EQ(service.robotServiceOfflineTrackMoveStartup(false), 0);
  const std::vector<Sent> requests = sent();
  // 25 waypoints make 1 alloc, ⌈25/10⌉ = 3 appends of 10, 10 and 5, then eval, valid and move: 7
  // requests.
  ASSERT_EQ(requests.size(), 7u);
  EXPECT_EQ(requests[0].method, "MotionControl.pathBufferAlloc");
  EXPECT_EQ(requests[0].params, (json{{"name", "rec"}, {"type", 2}, {"size", 25}}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(requests[1 + i].method, "MotionControl.pathBufferAppend");
    EXPECT_EQ(requests[1 + i].params.at("waypoints").size(), i < 2 ? 10u : 5u);
  }
  EXPECT_EQ(requests[3].params.at("waypoints").back(), json({0.24, 0, 0, 0, 0, 0}));
  EXPECT_EQ(requests[4].method, "MotionControl.pathBufferEval");
  // The buffer is evaluated with empty acceleration and velocity lists and a time step of 0.005.
  EXPECT_EQ(requests[4].params, (json{{"name", "rec"}, {"a", json::array()}, {"v", json::array()}, {"t", 0.005}}));
  EXPECT_EQ(requests[5].method, "MotionControl.pathBufferValid");
  EXPECT_EQ(requests[6].method, "MotionControl.movePathBuffer");
  EXPECT_EQ(requests[6].params, (json{{"name", "rec"}}));
  EXPECT_TRUE(impl().offlineTrackRunning);
  EXPECT_EQ(track().size(), 25u);  // kept for another start
}

TEST_F(LegacyOffline, StartupReportsOnlyThePlaybackAndTheWait) {
  service.robotServiceOfflineTrackWaypointAppend(numbered(3));
  // The results of alloc, append and eval are ignored: they are pinned to 1 and the start-up still
  // returns 0.
  for (const char* method : {"pathBufferAlloc", "pathBufferAppend", "pathBufferEval"}) {
    pin(std::string("MotionControl.") + method, 1);
  }
  pin("MotionControl.pathBufferValid", true);
  pin("MotionControl.movePathBuffer", 0);
  EXPECT_EQ(service.robotServiceOfflineTrackMoveStartup(true), 0);
  pin("MotionControl.movePathBuffer", 8);
  // Only movePathBuffer's result is passed back.
  EXPECT_EQ(service.robotServiceOfflineTrackMoveStartup(true), 8);

  // Never valid: the wait ends after its limit and the list is free again.
  ServiceInterfaceAccess::setWaitLimits(service, std::chrono::seconds(300), Ms(50));
  pin("MotionControl.pathBufferValid", false);
  mark();
  EXPECT_EQ(service.robotServiceOfflineTrackMoveStartup(true), 10007);
  EXPECT_TRUE(sentOf("MotionControl.movePathBuffer").empty());
  // Each poll of pathBufferValid prints exactly one "pathBufferValid " line.
  EXPECT_EQ(out.count("pathBufferValid \n"), static_cast<int>(sentOf("MotionControl.pathBufferValid").size()));
  // Append succeeding afterwards shows the list is free again once the wait has timed out.
  EXPECT_EQ(service.robotServiceOfflineTrackWaypointAppend(numbered(1)), 0);
}

TEST_F(LegacyOffline, ClearFreesTheBufferAndStopKeepsIt) {
  service.robotServiceOfflineTrackWaypointAppend(numbered(3));
  EXPECT_EQ(service.robotServiceOfflineTrackWaypointClear(), 0);  // nothing started: still freed
  EXPECT_TRUE(track().empty());
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].method, "MotionControl.pathBufferFree");
  EXPECT_EQ(sent()[0].params, (json{{"name", "rec"}}));

  service.robotServiceOfflineTrackWaypointAppend(numbered(3));
  mark();
  EXPECT_EQ(service.robotServiceOfflineTrackMoveStop(), 0);
  EXPECT_FALSE(impl().offlineTrackRunning);
  // Stop reads the runtime status before stopJoint, clears the running flag and keeps the list for
  // a later start.
  EXPECT_EQ(sentMethods(), (std::vector<std::string>{"RuntimeMachine.getStatus", "MotionControl.stopJoint"}));
  EXPECT_EQ(track().size(), 3u);
}

TEST_F(LegacyOffline, StreamingPositions) {
  // A null array gives -1 before any request.
  EXPECT_EQ(service.robotServiceSetRobotPosData2Canbus(static_cast<double*>(nullptr)), -1);
  EXPECT_TRUE(sent().empty());
  pin("MotionControl.servoJoint", 0);
  const std::vector<wayPoint_S> three = numbered(3);
  EXPECT_EQ(service.robotServiceSetRobotPosData2Canbus(three), 0);
  const std::vector<json> servo = sentOf("MotionControl.servoJoint");
  ASSERT_EQ(servo.size(), 3u);
  // Each waypoint is sent as its own servoJoint with a and v of 0.2 and zero time, lookahead and
  // gain.
  EXPECT_EQ(servo[2], (json{{"q", {0.02, 0, 0, 0, 0, 0}}, {"a", 0.2}, {"v", 0.2}, {"t", 0.0},
                            {"lookahead_time", 0.0}, {"gain", 0.0}}));

  EXPECT_EQ(service.robotServiceLeaveTcp2CanbusMode(), 0);
  mark();
  EXPECT_EQ(service.robotServiceSetRobotPosData2Canbus(three), 0);
  // After leaving the mode, a three-point call sends only one servoJoint.
  EXPECT_EQ(sentOf("MotionControl.servoJoint").size(), 1u);
  EXPECT_EQ(out.text(), "Leave Tcp2Canbus Mode!\n");

  EXPECT_EQ(service.robotServiceEnterTcp2CanbusMode(), 0);
  morv_standin::Fault refuse;
  refuse.result = 1;
  // A scripted refusal of 1 is returned, and streaming stops after the refused first point.
  standin.rpc().script(robotMethod("MotionControl.servoJoint"), refuse);
  mark();
  EXPECT_EQ(service.robotServiceSetRobotPosData2Canbus(three), 1);
  EXPECT_EQ(sentOf("MotionControl.servoJoint").size(), 1u);
}

TEST_F(LegacyOffline, ExcitationEntryPointsAreNotImplemented) {
  std::vector<int> results{1, 2, 3};
  EXPECT_EQ(service.getDynIdentifyResultsService(results), 30000);
  // The stubs leave the result vector unchanged, print one message each, return 30000 and send
  // nothing.
  EXPECT_EQ(results, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(service.startupOfflineExcitTrajService("x", static_cast<morv_robot_namespace::Robot_Dyn_identify_traj>(0),
                                                   0, true),
            30000);
  EXPECT_EQ(out.text(), "getDynIdentifyResultsService接口尚未实现！\nstartupOfflineExcitTrajService接口尚未实现！\n");
  EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace legacy_test
