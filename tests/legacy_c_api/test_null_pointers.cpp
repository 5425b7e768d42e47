// A null pointer in each pointer argument of each rs_ function, on a logged-in
// context: its code, and not a request sent.
#include <set>
#include <string>
#include <vector>

#include "c_api_fixture.h"
#include "c_api_header.h"
#include "c_checks.h"

namespace c_api_test {
namespace {

/// The C program's rows and those of the two functions declared for C++ only.
std::vector<CNullRow> nullPointerRows(int handle) {
  std::vector<CNullRow> rows(256);
  rows.resize(c_null_pointer_rows(handle, rows.data(), rows.size()));
  rows.push_back({"rs_get_board_io_config:list", rs_get_board_io_config(handle, 4, nullptr), 1002});
  rows.push_back({"rs_get_dynidentify_results:results", rs_get_dynidentify_results(handle, nullptr), true});
  return rows;
}

TEST_F(CApiLoggedIn, ANullPointerGivesItsCodeAndSendsNothing) {
  const std::size_t sent = standin.rpc().requestCount();
  const std::vector<CNullRow> rows = nullPointerRows(handle);
  for (const CNullRow& row : rows) EXPECT_EQ(row.result, row.expected) << row.name;
  EXPECT_EQ(standin.rpc().requestCount(), sent);
  EXPECT_EQ(rsContexts().size(), 1u);  // rs_create_context(NULL) created none
}

TEST(CApiCoverage, EveryPointerArgumentHasANullRow) {
  std::set<std::string> declared;
  for (const auto& function : declaredFunctions()) {
    for (const std::string& argument : function.second) declared.insert(function.first + ":" + argument);
  }
  std::set<std::string> rowed;
  for (const CNullRow& row : nullPointerRows(kUnknownHandle)) {
    EXPECT_TRUE(rowed.insert(row.name).second) << row.name << " twice";
  }
  for (const std::string& name : declared) EXPECT_EQ(rowed.count(name), 1u) << name << " has no row";
  for (const std::string& name : rowed) EXPECT_EQ(declared.count(name), 1u) << name << " is not declared";
}

}  // namespace
}  // namespace c_api_test
