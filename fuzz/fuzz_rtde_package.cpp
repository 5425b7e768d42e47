// Frame bytes in, pops out: the receive path of the real-time client from the
// frame parser to a subscriber that pops every kind of value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rpc/sof_frame.h"
#include "rtde/package_dispatcher.h"

using namespace quor::morv_sdk;

namespace {
void popEverything(InputParser& p) {
  // The first value picks the order of the pops, so that every pop meets
  // every kind of element somewhere.
  const int order = p.popInt32();
  for (int i = 0; i < 16; ++i) {
    try {
      switch ((order + i) % 16) {
        case 0: p.popBool(); break;
        case 1: p.popInt32(); break;
        case 2: p.popInt64(); break;
        case 3: p.popInt16(); break;
        case 4: p.popDouble(); break;
        case 5: p.popChar(); break;
        case 6: p.popVectorInt(); break;
        case 7: p.popVectorInt16(); break;
        case 8: p.popVectorDouble(); break;
        case 9: p.popVectorVectorDouble(); break;
        case 10: p.popVectorJointStateType(); break;
        case 11: p.popRobotModeType(); break;
        case 12: p.popOperationalModeType(); break;
        case 13: p.popSafetyModeType(); break;
        case 14: p.popRuntimeState(); break;
        default: p.popRobotMsgVector(); break;
      }
    } catch (const std::exception&) {
      // Type errors are the subscriber's to handle; the dispatcher logs them.
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static TopicTable topics;
  static bool subscribed = [] {
    for (int channel = 0; channel < 8; ++channel) topics.subscribe(channel, popEverything);
    topics.subscribe(8, [](InputParser&) { throw std::runtime_error("subscriber failure"); });
    return true;
  }();
  (void)subscribed;
  PackageDispatcher dispatcher(topics, true, [](int, int, const std::string& text) { (void)text.size(); });
  SofFrameParser parser([&](const char* payload, uint64_t length, uint8_t) {
    dispatcher.dispatch(payload, static_cast<std::size_t>(length));
    return 0;
  }, 1u << 20);
  // The input also arrives split at an arbitrary point, as reads do.
  const std::size_t cut = size ? data[0] % (size + 1) : 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  if (parser.parse(bytes, cut) != SofFrameParser::kTooLong) parser.parse(bytes + cut, size - cut);
  // The bare payload too, as if it came in one frame.
  dispatcher.dispatch(bytes, size);
  return 0;
}
