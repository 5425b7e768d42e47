/*
 * Parses one event message as JSON and calls the matching callback. handleScriptMessage refuses
 * text nested deeper than kMaxJsonDepth before parsing, tries the text as it stands and then with
 * a repaired start. It turns any exception, from parsing, a type mismatch or a callback, into a
 * warning whose echoed text is cut to kMaxEchoedMessage bytes. dispatch picks the callback from
 * the "event" member, and valueText with tableText renders a variable's value according to its
 * declared type.
 */
#include "script/script_message.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "core/forced_unwind.h"
#include "core/json_depth.h"

namespace quor {
namespace script {

namespace {

using nlohmann::json;

// Returns a shared static null for a non-object or a missing key, so lookups never throw here; a
// null compared with a string is simply unequal.
const json& member(const json& object, const char* key) {
  static const json null;
  if (!object.is_object()) return null;
  auto it = object.find(key);
  return it == object.end() ? null : *it;
}

std::string tableText(const json& value) {
  if (value.is_array()) {
    for (const auto& element : value) {
      // One non-number element makes the whole array come back as its JSON dump, e.g. [1,"a"]
      // stays "[1,\"a\"]".
      if (!element.is_number()) return value.dump();
    }
    // Each element as a stream writes a double by default: %g with six
    // digits, in the C locale whatever the program's locale is.
    std::string out = "{";
    char digits[32];
    for (const auto& element : value) {
      if (out.size() > 1) out += ", ";
      // Example: [1, 2.5, 0.333333333] becomes "{1, 2.5, 0.333333}"; an empty array becomes "{}".
      auto end = std::to_chars(digits, digits + sizeof digits, element.get<double>(), std::chars_format::general, 6);
      out.append(digits, end.ptr);
    }
    out += '}';
    return out;
  }
  // A "name" that is not a string throws here; handleScriptMessage turns that into a warning.
  if (value.is_object() && value.contains("name")) return value.at("name").get<std::string>();
  return std::string();
}

std::string valueText(const json& type, const json& value) {
  if (!type.is_string()) return std::string();
  const auto& name = type.get_ref<const std::string&>();
  if (name == "table") return tableText(value);
  if (name == "nil") return "nil";
  // A non-string value throws, and handleScriptMessage catches it.
  if (name == "string") return value.get<std::string>();
  if (name == "boolean" || name == "number" || name == "userdata" || name == "function" || name == "thread") {
    return value.dump();
  }
  return std::string();
}

void dispatch(const json& message, const ScriptCallbacks& callbacks) {
  const json& event = member(message, "event");
  // A missing or non-string "name" makes get<std::string> throw before the callback runs.
  if (callbacks.variableUpdate && event == "updateVariable") {
    std::string text = valueText(member(message, "type"), member(message, "value"));
    std::string name = member(message, "name").get<std::string>();
    callbacks.variableUpdate(name, text);
  }
  // scriptError2 takes precedence. The traceback is dumped as JSON, so a string arrives with its
  // quotes, and a missing one gives empty text. A missing "data" member reaches the callback as
  // "null".
  if (event == "error") {
    if (callbacks.scriptError2) {
      std::string traceback;
      if (message.is_object() && message.contains("traceback")) traceback = message.at("traceback").dump();
      callbacks.scriptError2(member(message, "data").dump(), traceback);
    } else if (callbacks.scriptError) {
      callbacks.scriptError(member(message, "data").dump());
    }
  }
}

// Untrusted text repeated in a record is kept short.
void appendShortened(std::string& out, const char* text, std::size_t size) {
  if (size > kMaxEchoedMessage) {
    out.append(text, kMaxEchoedMessage);
    out += "...";
  } else {
    out.append(text, size);
  }
}

std::string warning(const std::string& message, const char* what) {
  std::string text = "Parse json string |";
  appendShortened(text, message.data(), message.size());
  text += "| FAILED:";
  appendShortened(text, what, std::char_traits<char>::length(what));
  return text;
}

}  // namespace

std::string repairMessageStart(const std::string& message) {
  // Examples: "\"a\":1}" becomes "{\"a\":1}", "a\":1}" also becomes "{\"a\":1}", and the empty
  // text becomes "{\"".
  if (!message.empty() && message[0] == '"') return "{" + message;
  if (message.size() < 2 || message[0] != '{' || message[1] != '"') return "{\"" + message;
  return message;
}

std::string handleScriptMessage(const std::string& message, const ScriptCallbacks& callbacks) {
  // The text the warnings name: the message as parsed.
  const std::string* parsedText = &message;
  std::string repaired;
  try {
    if (!jsonTextDepthWithin(message.data(), message.size(), kMaxJsonDepth)) {
      return warning(message, "nested deeper than 256 levels");
    }
    // The first parse does not throw and marks failure as discarded. The second parse throws, so
    // its error text reaches the warning, which names the repaired text.
    json parsed = json::parse(message, nullptr, false);
    if (parsed.is_discarded()) {
      repaired = repairMessageStart(message);
      parsedText = &repaired;
      if (!jsonTextDepthWithin(repaired.data(), repaired.size(), kMaxJsonDepth)) {
        return warning(repaired, "nested deeper than 256 levels");
      }
      parsed = json::parse(repaired);
    }
    dispatch(parsed, callbacks);
    return std::string();
  } catch (const std::exception& e) {
    return warning(*parsedText, e.what());
  } catch (...) {
    rethrowForcedUnwind();
    return warning(*parsedText, "unknown exception");
  }
}

}  // namespace script
}  // namespace quor
