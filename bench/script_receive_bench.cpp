// Cost of the script client's receive path per event message. Baselines in
// the same run: parsing the same messages with nlohmann-json alone (the
// floor), and cutting a burst the old way, with a regular expression that
// rebuilds the rest of the text after every cut.
#include <benchmark/benchmark.h>

#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "script/script_framing.h"
#include "script/script_message.h"

namespace {

// Builds `count` messages, each an updateVariable event ending in the blank-line separator
// "\r\n\r\n". The names v0, v1, … make each message differ, so every benchmark given the same
// count works on the same bytes.
std::string burst(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "{\"event\":\"updateVariable\",\"name\":\"v" + std::to_string(i) +
            "\",\"type\":\"table\",\"value\":[1.5,2.5,3.5]}\r\n\r\n";
  }
  return text;
}

// Times the full receive path. A fresh cutter takes the burst in 64 KiB slices, the way socket
// reads would arrive, and each complete message it yields is handled through the callbacks.
void BM_ReceivePath(benchmark::State& state) {
  const std::string text = burst(static_cast<int>(state.range(0)));
  quor::script::ScriptCallbacks callbacks;
  std::size_t sink = 0;
  // Summing the sizes into `sink` gives the update callback an effect that the handling cannot
  // skip.
  callbacks.variableUpdate = [&](const std::string& n, const std::string& v) { sink += n.size() + v.size(); };
  std::vector<std::string> messages;
  for (auto _ : state) {
    // 8u << 20 is 8 MiB, the cap given to the cutter. A new cutter in each iteration carries no
    // partial message over from the previous pass.
    quor::script::MessageCutter cutter(8u << 20);
    for (std::size_t at = 0; at < text.size(); at += 65536) {
      // The last slice is shorter: a 70,000-byte burst is fed as 65,536 and then 4,464 bytes. A
      // message that spans a slice boundary comes out of a later feed.
      cutter.feed(text.data() + at, std::min<std::size_t>(65536, text.size() - at), messages);
      for (const auto& m : messages) benchmark::DoNotOptimize(quor::script::handleScriptMessage(m, callbacks));
      // Cleared after each slice so that messages already handled are not handled again after the
      // next feed.
      messages.clear();
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParseOnlyBaseline(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string text = burst(count);
  std::vector<std::string> messages;
  // Cutting is done once, outside the timed loop, so only the JSON parse of each message is
  // measured.
  quor::script::MessageCutter(8u << 20).feed(text.data(), text.size(), messages);
  for (auto _ : state) {
    for (const auto& m : messages) benchmark::DoNotOptimize(nlohmann::json::parse(m));
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_CutAtBraces(benchmark::State& state) {
  const std::string text = burst(static_cast<int>(state.range(0)));
  std::vector<std::string> pieces;
  for (auto _ : state) {
    // Cleared on each pass so `pieces` holds one pass's output while reusing its capacity.
    pieces.clear();
    quor::script::cutAtBraces(text.data(), text.size(), pieces);
    benchmark::DoNotOptimize(pieces.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RegexCutBaseline(benchmark::State& state) {
  const std::string text = burst(static_cast<int>(state.range(0)));
  // Matches a closing brace, the whitespace between messages (here "\r\n\r\n") and the next
  // opening brace, which is the seam between two messages.
  const std::regex between("\\}\\s+\\{", std::regex::ECMAScript);
  std::vector<std::string> pieces;
  for (auto _ : state) {
    pieces.clear();
    std::string rest = text;
    std::smatch match;
    while (std::regex_search(rest, match, between)) {
      // The match consumes both braces, so they are put back: "}" on the piece and "{" on the
      // rest. Copying the whole remaining text after every cut makes the total copying grow with
      // the square of the message count.
      pieces.push_back(match.prefix().str() + "}");
      rest = "{" + match.suffix().str();
    }
    // After the last seam, the rest is the final message, still ending in its "\r\n\r\n".
    pieces.push_back(rest);
    benchmark::DoNotOptimize(pieces.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_ReceivePath)->Arg(1000);
BENCHMARK(BM_ParseOnlyBaseline)->Arg(1000);
// Sizes of 100 and 2000 messages show how each way of cutting scales with the length of the burst.
BENCHMARK(BM_CutAtBraces)->Arg(100)->Arg(2000);
BENCHMARK(BM_RegexCutBaseline)->Arg(100)->Arg(2000);
BENCHMARK_MAIN();
