// The text buffer behind ScriptWriter: one per ScriptClient::send call.
#pragma once

#include <string>

#include "morv/script/script_client.h"

namespace quor {
namespace morv_sdk {
namespace detail {

class ScriptWriter final : public morv_sdk::ScriptWriter {
 public:
  ScriptWriter() = default;

  morv_sdk::ScriptWriter& append(const char* text, std::size_t n) override;
  morv_sdk::ScriptWriter& append(const std::string& line) override;
  morv_sdk::ScriptWriter& moveJoint() override { return *this; }
  morv_sdk::ScriptWriter& moveLine() override { return *this; }
  morv_sdk::ScriptWriter& ifCondition() override { return *this; }
  morv_sdk::ScriptWriter& elseCondition() override { return *this; }
  morv_sdk::ScriptWriter& elseIfCondition() override { return *this; }
  morv_sdk::ScriptWriter& whileCondition() override { return *this; }
  morv_sdk::ScriptWriter& end() override;

  const std::string& text() const noexcept { return text_; }
  /// Hands the text over, leaving the writer empty.
  std::string take() noexcept { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace detail
}  // namespace morv_sdk
}  // namespace quor
