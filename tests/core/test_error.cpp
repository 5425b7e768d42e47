/*
 * Checks that MorvException joins its prefix and text, keeps its code and copies intact. It also
 * checks the returnValue2Str texts, including empty and unknown codes, and the wrapping arithmetic
 * of codeCompose and mod.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "morv/core/error.h"

using quor::common_interface::MorvException;
using quor::common_interface::returnValue2Str;

TEST(MorvException, PrefixAndTextJoinedByOneHyphen) {
  const MorvException e(-1, "getDof", "RPC request timeout.");
  EXPECT_EQ(e.code(), -1);
  EXPECT_STREQ(e.what(), "getDof-RPC request timeout.");
  // An empty prefix still keeps the hyphen, so what() begins with "-".
  EXPECT_STREQ(MorvException(5, "", "x").what(), "-x");
}

TEST(MorvException, MessageKeptExactlyAndCopyable) {
  const std::string odd("a\0b-\xff", 5);
  const MorvException e(-4, odd);
  const MorvException copy = e;
  EXPECT_EQ(copy.code(), -4);
  // The message holds all five bytes, but what() is read as a C string and stops at the embedded
  // NUL.
  EXPECT_EQ(std::string(copy.what()), std::string("a"));  // what() is C text
  try {
    throw copy;
  } catch (const std::exception& caught) {
    EXPECT_STREQ(caught.what(), e.what());
  }
}

TEST(ReturnValue2Str, Texts) {
  EXPECT_STREQ(returnValue2Str(0), "成功");
  EXPECT_STREQ(returnValue2Str(11), "input/output error");
  EXPECT_STREQ(returnValue2Str(15), "接口版本不匹配");
  EXPECT_STREQ(returnValue2Str(28), "逆解返回未知类型错误");
  // Codes 7, 9 and 12 give an empty text, which is distinct from the text for unknown codes.
  for (int empty : {7, 9, 12}) EXPECT_STREQ(returnValue2Str(empty), "") << empty;
  for (int unknown : {99999, 29, -1, 100000, INT_MIN, INT_MAX})
    EXPECT_STREQ(returnValue2Str(unknown), "Unkown error occurred.") << unknown;
  EXPECT_EQ(quor::common_interface::MORV_ERR_UNKOWN, 99999);
}

TEST(ErrorStack, CodeComposeWrapsWithoutUndefinedBehaviour) {
  using quor::error_stack::codeCompose;
  using quor::error_stack::mod;
  // In these cases the result is a*1000000 + b*10000 + c. For 3000 that is 3000000000, which wraps
  // modulo 2^32 to -1294967296.
  EXPECT_EQ(codeCompose(0, 3, 1), 30001);
  EXPECT_EQ(codeCompose(1, 2, 3), 1020003);
  EXPECT_EQ(codeCompose(3000, 0, 0), -1294967296);
  EXPECT_EQ(codeCompose(-1, 0, 0), -1000000);
  // mod keeps the remainder by 1000000 with the input's sign, so -1020003 gives -20003.
  EXPECT_EQ(mod(1020003), 20003);
  EXPECT_EQ(mod(-1020003), -20003);
  EXPECT_EQ(mod(2147483647), 483647);
  EXPECT_EQ(mod(INT_MIN), -483648);
  EXPECT_EQ(mod(codeCompose(7, 2, 3)), 20003);
}
