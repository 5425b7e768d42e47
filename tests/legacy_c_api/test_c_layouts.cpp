// The legacy records and enums have one layout in C and C++.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "c_checks.h"
#include "morv/legacy/rs_api.h"

namespace {

using namespace morv_robot_namespace;

// Builds one C++ row from the compiler's own size and alignment of T, under the name it is given.
template <typename T>
CTypeLayout layoutOf(const char* name) {
  return CTypeLayout{name, sizeof(T), alignof(T)};
}

// Turns each type in LEGACY_C_TYPES into a row named by its spelling; the trailing comma lets the
// expansion fill an array initializer.
#define CPP_LAYOUT_ROW(type) layoutOf<type>(#type),

TEST(CLayouts, RecordsAndEnumsMatchTheCxxLayouts) {
  const CTypeLayout cxx[] = {LEGACY_C_TYPES(CPP_LAYOUT_ROW)};
  std::size_t count = 0;
  // Walks the C table to its null-named end, row by row in the same order; ASSERT_LT stops a
  // longer C table from reading past cxx, and the count check after the loop catches a shorter
  // one.
  for (const CTypeLayout* c = c_type_layouts; c->name != nullptr; ++c, ++count) {
    ASSERT_LT(count, sizeof(cxx) / sizeof(cxx[0]));
    SCOPED_TRACE(c->name);
    EXPECT_STREQ(c->name, cxx[count].name);
    EXPECT_EQ(c->size, cxx[count].size);
    EXPECT_EQ(c->alignment, cxx[count].alignment);
  }
  EXPECT_EQ(count, sizeof(cxx) / sizeof(cxx[0]));
}

}  // namespace
