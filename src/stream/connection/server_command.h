// A command from a media server: a name, a transaction number, an object that nothing reads, and arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/text/c_str.h"
#include "foundation/values/rooted_value.h"

namespace lirra {

class ServerCommand {
 public:
  // Of any message; the rest are not read.
  static constexpr size_t kMaxValues = 64;

  // With the rights in force. Nothing unless there are three values, of which the first is a string.
  static std::optional<ServerCommand> Read(Player& player, std::span<const uint8_t> payload);

  const std::string& Name() const { return name_; }
  bool Is(std::string_view name) const { return CStr::EqualsNoCase(name_, name); }
  bool IsResult() const { return Is("_result"); }
  bool IsAnswer() const { return IsResult() || Is("_error"); }
  // 0 when the server expects no answer.
  int32_t Transaction() const;
  std::span<const ScriptValue> Arguments() const { return values_.Span().subspan(kHeadValues); }
  ScriptValue FirstArgument() const { return Arguments().empty() ? ScriptValue() : Arguments()[0]; }

 private:
  static constexpr size_t kHeadValues = 3;

  std::string name_;
  RootedValueVector values_;
};

}  // namespace lirra
