// Sends a small script function to a script service and prints the events
// that come back: variable updates and a script error.
//
//   script_demo              starts a stand-in controller in-process
//   script_demo HOST PORT    uses the script service at HOST:PORT
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>

#include "morv/script/script_client.h"
#include "controller.h"

int main(int argc, char** argv) {
  using quor::morv_sdk::ScriptClient;
  std::unique_ptr<morv_standin::StandinController> standin;
  std::string host = "127.0.0.1";
  int port = 0;
  if (argc >= 3) {
    host = argv[1];
    port = std::atoi(argv[2]);
  } else {
    standin = std::make_unique<morv_standin::StandinController>();
    port = standin->scriptPort();
    std::cout << "stand-in script service on " << host << ':' << port << '\n';
  }

  std::mutex mutex;
  std::condition_variable arrived;
  int events = 0;
  auto count = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    ++events;
    arrived.notify_all();
  };

  ScriptClient client;  // TCP
  client.setLogHandler([](int level, const char* file, int line, const std::string& text) {
    std::cout << "  log " << level << ' ' << file << ':' << line << ' ' << text << '\n';
  });
  // These run on the client's receive thread.
  client.subscribeVariableUpdate([&](const std::string& name, const std::string& value) {
    std::cout << "variable " << name << " = " << value << '\n';
    count();
  });
  client.subscribeScriptError2([&](const std::string& data, const std::string& traceback) {
    std::cout << "script error " << data << (traceback.empty() ? "" : " traceback " + traceback) << '\n';
    count();
  });
  client.setEventHandler([](int event) { std::cout << "link event " << event << '\n'; });

  try {
    if (client.connect(host, port) != 0 || client.login("", "") != 0) return 1;
  } catch (const std::exception& e) {
    std::cerr << "connect: " << e.what() << '\n';
    return 1;
  }
  int sent = client.send("demo", [](quor::morv_sdk::ScriptWriter& w) {
    w.append("x = 3.5").append("name = \"morv\"").append("pose = {0.1, 0.2, 0.3}");
    w.append("error(\"division by zero\")");
    return 0;
  });
  std::cout << "send returned " << sent << '\n';

  std::unique_lock<std::mutex> lock(mutex);
  arrived.wait_for(lock, std::chrono::seconds(2), [&] { return events >= 4; });
  std::cout << events << " events received\n";
  lock.unlock();
  client.logout();
  client.disconnect();
  return sent == 0 ? 0 : 1;
}
