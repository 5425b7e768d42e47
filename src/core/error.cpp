/*
 * Defines the library's exception type, the texts for small return codes, and two helpers that
 * build and trim stacked error codes. MorvException stores a numeric code next to its message.
 * returnValue2Str turns codes 0 to 28 into fixed texts and every other code into one shared text.
 * codeCompose packs three numbers into one decimal code, and mod keeps that code's low six digits.
 */
#include "morv/core/error.h"

#include <cstdint>
#include <iterator>

namespace quor {
namespace common_interface {

// Joins prefix and text with a dash, so prefix "io" and text "timeout" give the message
// "io-timeout".
MorvException::MorvException(int code, const std::string& prefix, const std::string& text)
    : std::exception(), code_(code), message_(prefix + "-" + text) {}

MorvException::MorvException(int code, const std::string& message)
    : std::exception(), code_(code), message_(message) {}

MorvException::~MorvException() = default;

namespace {
// The index is the return code, so rows must stay in code order with none skipped; the trailing
// comments give each row's code.
const char* const kReturnValueTexts[] = {
    "成功",                                // 0
    "状态错误",                            // 1
    "规划队列满",                          // 2
    "上一条指令正在执行中",                // 3
    "超时",                                // 4
    "参数无效",                            // 5
    "接口未实现",                          // 6
    "",                                    // 7
    "连接被拒绝",                          // 8
    "",                                    // 9
    "正在执行中",                          // 10
    "input/output error",                  // 11
    "",                                    // 12
    "本次请求被忽略",                      // 13
    "运动规划算法错误",                    // 14
    "接口版本不匹配",                      // 15
    "输入参数维数不对",                    // 16
    "输入的配置可能会奇异",                // 17
    "输入的位置边界超过极限范围",          // 18
    "初始位置输入不合理",                  // 19
    "包络体设置错误",                      // 20
    "轨迹生成失败",                        // 21
    "轨迹自碰撞",                          // 22
    "逆解计算不收敛，计算出错",            // 23
    "逆解计算超出机器人最大限制",          // 24
    "逆解输入配置存在错误",                // 25
    "逆解雅可比矩阵计算失败",              // 26
    "目标点存在解析解，但均不满足选解条件",  // 27
    "逆解返回未知类型错误",                // 28
};
constexpr const char* kUnknownReturnValue = "Unkown error occurred.";
}  // namespace

const char* returnValue2Str(int code) noexcept {
  // Codes 0 to 28 index the table; 29, -1 and anything else get the shared text. The pointers
  // refer to string literals, so callers never free them.
  if (code >= 0 && code < static_cast<int>(std::size(kReturnValueTexts))) return kReturnValueTexts[code];
  return kUnknownReturnValue;
}

}  // namespace common_interface

namespace error_stack {

// Unsigned arithmetic gives the two's-complement wrap without signed overflow.
int codeCompose(int a, int b, int c) noexcept {
  // Example: a=3, b=2, c=15 gives (300+2)*10000+15 = 3020015. If b reaches 100 or c reaches 10000,
  // its digits spill into the next part: b=100 adds 1 to a's place.
  const std::uint32_t r = (static_cast<std::uint32_t>(a) * 100u + static_cast<std::uint32_t>(b)) * 10000u +
                          static_cast<std::uint32_t>(c);
  return static_cast<int>(r);
}

// Keeps the low six decimal digits, which is b*10000+c of a composed code: mod(3020015) = 20015.
// The sign follows a, so mod(-1234567) = -234567.
int mod(int a) noexcept { return a % 1000000; }

}  // namespace error_stack
}  // namespace quor
