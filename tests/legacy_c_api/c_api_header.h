// The rs_ functions as the C header declares them, parsed from its text: the
// tables of this suite are checked against it.
#pragma once

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace c_api_test {

/// Each declared rs_ function with the names of its pointer (and array)
/// arguments, in order.
inline std::map<std::string, std::vector<std::string>> declaredFunctions() {
  std::ifstream file(std::string(MORV_TESTS_DIR) + "/../include/morv/legacy/rs_api.h");
  std::stringstream text;
  text << file.rdbuf();
  const std::string all = text.str();
  const std::regex declaration(R"(MORV_EXPORT[^;(]*\b(rs_\w+)\(([^)]*)\))");
  const std::regex pointer(R"([*\[])");
  const std::regex name(R"((\w+)\s*(\[\d*\])?\s*$)");
  std::map<std::string, std::vector<std::string>> functions;
  for (auto it = std::sregex_iterator(all.begin(), all.end(), declaration); it != std::sregex_iterator(); ++it) {
    std::vector<std::string>& pointers = functions[(*it)[1]];
    std::stringstream arguments((*it)[2]);
    for (std::string argument; std::getline(arguments, argument, ',');) {
      std::smatch named;
      if (std::regex_search(argument, pointer) && std::regex_search(argument, named, name)) {
        pointers.push_back(named[1]);
      }
    }
  }
  return functions;
}

}  // namespace c_api_test
