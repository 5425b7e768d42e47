/*
 * Tests handleScriptMessage, which parses one JSON message and dispatches it to the
 * variable-update or error callbacks of a ScriptCallbacks set. It returns an empty string when the
 * message is handled or ignored, and otherwise a warning that echoes the message. Calls records
 * each callback invocation as one text line, so each case can compare the exact sequence. The
 * cases cover how each variable type becomes text, which error callback is chosen, which messages
 * are refused, how a broken start is repaired, and what a throwing callback causes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "script/script_message.h"

namespace {

using quor::script::handleScriptMessage;
using quor::script::ScriptCallbacks;

// What the callbacks received, one line per call.
struct Calls {
  std::vector<std::string> seen;
  // The lambdas capture this, so the Calls object must outlive the callback set it returns.
  ScriptCallbacks all() {
    ScriptCallbacks c;
    c.variableUpdate = [this](const std::string& n, const std::string& v) { seen.push_back("var " + n + "=" + v); };
    c.scriptError = [this](const std::string& d) { seen.push_back("err1 " + d); };
    c.scriptError2 = [this](const std::string& d, const std::string& t) { seen.push_back("err2 " + d + "|" + t); };
    return c;
  }
};

std::string update(const std::string& type, const std::string& value) {
  // Builds an update for variable x with the given type and raw JSON value, ending in the wire
  // terminator.
  return "{\"event\":\"updateVariable\",\"name\":\"x\",\"type\":\"" + type + "\",\"value\":" + value + "}\r\n\r\n";
}

TEST(HandleScriptMessage, VariableValueTexts) {
  struct Case {
    std::string message;
    std::string seen;
  };
  // A table of numbers becomes {a, b} with six significant digits (3.14159265 gives 3.14159, 1e20
  // gives 1e+20). A table holding anything else keeps its JSON. An object yields its name field,
  // or empty text without one. A string loses its quotes. Other known types keep compact JSON, nil
  // always yields nil, and an unknown or missing type yields empty text.
  const Case cases[] = {
      {update("number", "3.5"), "var x=3.5"},
      {update("table", "[1,2.5,3.14159265]"), "var x={1, 2.5, 3.14159}"},
      {update("table", "[]"), "var x={}"},
      {update("table", "[1e20,-0.000001,7]"), "var x={1e+20, -1e-06, 7}"},
      {update("table", "[1,true]"), "var x=[1,true]"},
      {update("table", "[1,\"a\"]"), "var x=[1,\"a\"]"},
      {update("table", "{\"name\":\"pos\",\"x\":1}"), "var x=pos"},
      {update("table", "{\"x\":1}"), "var x="},
      {update("table", "7"), "var x="},
      {update("string", "\"hello\""), "var x=hello"},
      {update("userdata", "\"ptr\""), "var x=\"ptr\""},
      {update("boolean", "true"), "var x=true"},
      {update("function", "{\"a\":[1, 2]}"), "var x={\"a\":[1,2]}"},
      {update("thread", "null"), "var x=null"},
      {update("nil", "{\"anything\":1}"), "var x=nil"},
      {update("mystery", "1"), "var x="},
      {"{\"event\":\"updateVariable\",\"name\":\"x\",\"value\":1}", "var x="},
  };
  for (const auto& c : cases) {
    Calls calls;
    // Every case here is accepted, so no warning comes back.
    EXPECT_EQ(handleScriptMessage(c.message, calls.all()), "") << c.message;
    EXPECT_EQ(calls.seen, std::vector<std::string>{c.seen}) << c.message;
  }
}

TEST(HandleScriptMessage, ErrorEventsPreferTheTwoArgumentCallback) {
  Calls calls;
  auto both = calls.all();
  // Without a traceback the second argument is empty. String data keeps its JSON quotes, and
  // missing data arrives as null.
  handleScriptMessage("{\"event\":\"error\",\"data\":{\"line\":3}}", both);
  handleScriptMessage("{\"event\":\"error\",\"data\":\"x\",\"traceback\":\"tb\"}", both);
  handleScriptMessage("{\"event\":\"error\"}", both);
  auto onlyOne = calls.all();
  // With the two-argument callback cleared, the one-argument one gets only the data, and the
  // traceback is dropped.
  onlyOne.scriptError2 = nullptr;
  onlyOne.variableUpdate = nullptr;  // errors need no variable callback
  handleScriptMessage("{\"event\":\"error\",\"data\":{\"line\":3},\"traceback\":\"tb\"}", onlyOne);
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"err2 {\"line\":3}|", "err2 \"x\"|\"tb\"", "err2 null|",
                                                  "err1 {\"line\":3}"}));
}

TEST(HandleScriptMessage, RefusedMessagesGiveTheWarningAndCallNothing) {
  struct Case {
    std::string message;
    std::string warningStart;
  };
  // Each warning starts "Parse json string |", then the text as it was parsed, then "| FAILED:"
  // and the error text. Text that fails to parse is echoed with {" put in front, as the "not json"
  // and empty cases show. Type mismatches, such as a missing name, a number where a string is due,
  // or a non-string name, are refused too, and so is 100000-deep nesting.
  const Case cases[] = {
      {"{\"event\":\"updateVariable\",\"type\":\"nil\"}",
       "Parse json string |{\"event\":\"updateVariable\",\"type\":\"nil\"}| FAILED:[json.exception.type_error"},
      {"not json", "Parse json string |{\"not json| FAILED:[json.exception.parse_error"},
      {"\r\n\r\n", "Parse json string |{\"\r\n\r\n| FAILED:"},
      {"", "Parse json string |{\"| FAILED:"},
      {update("string", "5"), "Parse json string |" + update("string", "5") + "| FAILED:[json.exception.type_error"},
      {update("table", "{\"name\":5}"), "Parse json string |"},
      {"{\"event\":\"updateVariable\",\"name\":5}", "Parse json string |"},
      {std::string(100000, '[') + std::string(100000, ']'), "Parse json string |[[[["},
  };
  for (const auto& c : cases) {
    Calls calls;
    std::string warning = handleScriptMessage(c.message, calls.all());
    // rfind with position 0 is a prefix test.
    EXPECT_EQ(warning.rfind(c.warningStart, 0), 0u) << warning.substr(0, 200);
    EXPECT_TRUE(calls.seen.empty()) << c.message.substr(0, 100);
  }
}

TEST(HandleScriptMessage, StartIsRepairedOnlyWhenTheMessageDoesNotParse) {
  Calls calls;
  auto cb = calls.all();
  // This text does not parse, so the missing brace, or brace and quote, is put back and parsing is
  // retried.
  EXPECT_EQ(handleScriptMessage("\"event\":\"error\",\"data\":1}", cb), "");         // lost its brace
  EXPECT_EQ(handleScriptMessage("event\":\"error\",\"data\":2}", cb), "");           // lost brace and quote
  EXPECT_EQ(handleScriptMessage("{\n  \"event\": \"error\",\n  \"data\": 3\n}", cb), "");  // pretty: as it stands
  EXPECT_EQ(handleScriptMessage("  {\"event\":\"error\",\"data\":4}", cb), "");       // leading white space
  // JSON that parses but has no event is ignored without a warning, and no callback runs.
  EXPECT_EQ(handleScriptMessage("[1,2]", cb), "");  // valid JSON but no event: ignored
  EXPECT_EQ(calls.seen, (std::vector<std::string>{"err2 1|", "err2 2|", "err2 3|", "err2 4|"}));
}

TEST(HandleScriptMessage, ACallbackThatThrowsGivesTheWarning) {
  ScriptCallbacks cb;
  cb.variableUpdate = [](const std::string&, const std::string&) { throw std::runtime_error("boom"); };
  // A std::exception's message follows FAILED:, and even a thrown int still gives a non-empty
  // warning.
  EXPECT_EQ(handleScriptMessage(update("number", "1"), cb),
            "Parse json string |" + update("number", "1") + "| FAILED:boom");
  cb.variableUpdate = [](const std::string&, const std::string&) { throw 42; };
  EXPECT_NE(handleScriptMessage(update("number", "1"), cb), "");
}

TEST(HandleScriptMessage, NoCallbacksMeansNoWork) {
  // Without a variable callback a bad update is not even looked at.
  EXPECT_EQ(handleScriptMessage("{\"event\":\"updateVariable\"}", ScriptCallbacks{}), "");
  // An unknown event name is ignored.
  EXPECT_EQ(handleScriptMessage("{\"event\":\"other\"}", Calls().all()), "");
}

TEST(HandleScriptMessage, LongRefusedMessagesAreEchoedShortened) {
  // A refused 100001-byte message is echoed cut short: "..." comes before the closing bar and the
  // warning stays under 10000 bytes.
  std::string message = "x" + std::string(100000, 'y');
  std::string warning = handleScriptMessage(message, ScriptCallbacks{});
  EXPECT_LT(warning.size(), 10000u);
  EXPECT_NE(warning.find("...| FAILED:"), std::string::npos);
}

}  // namespace
