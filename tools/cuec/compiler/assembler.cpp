#include "cuec/compiler/assembler.h"

#include <bit>
#include <cmath>
#include <utility>

namespace lirra::cue {
namespace {

constexpr size_t kActionHeaderSize = 3;
constexpr size_t kMaxPayloadSize = UINT16_MAX;
// Pushes stop merging here, which leaves room for any one further entry of a sensible size.
constexpr size_t kMaxMergedPushSize = 1024;
constexpr int kFirstVersionWithConstants = 5;
constexpr int kFirstVersionWithUtf8 = 6;

}  // namespace

Assembler::Assembler(int version, Location start) : version_(version), where_(std::move(start)) {}

void Assembler::MarkLine(const Location& where) {
  CloseAction();
  where_ = where;
  auto& lines = debugInfo_.lines;
  if (!lines.empty() && lines.back().offset == bytes_.size()) lines.pop_back();
  if (!lines.empty() && lines.back().where.source == where.source && lines.back().where.line == where.line)
    return;
  lines.push_back({bytes_.size(), where});
}

void Assembler::NameRegisters(std::vector<DebugInfo::Register> registers) {
  auto& names = debugInfo_.registerNames;
  if (!names.empty() && names.back().offset == bytes_.size()) names.pop_back();
  names.push_back({bytes_.size(), std::move(registers)});
}

void Assembler::Emit(ActionCode code) {
  CloseAction();
  if (HasPayload(code)) openAction_ = bytes_.size();
  PutU8(static_cast<uint8_t>(code));
  if (HasPayload(code)) PutU16(0);
}

void Assembler::CloseAction() {
  if (!openAction_) return;
  const size_t size = bytes_.size() - *openAction_ - kActionHeaderSize;
  if (size > kMaxPayloadSize) Fail("the text or parameter list is too long for one action");
  Patch(*openAction_ + 1, size);
  openAction_.reset();
}

void Assembler::Patch(size_t field, unsigned value) {
  bytes_[field] = static_cast<uint8_t>(value);
  bytes_[field + 1] = static_cast<uint8_t>(value >> 8);
}

void Assembler::EmitByte(uint8_t value) {
  CloseAction();
  PutU8(value);
}

void Assembler::PutU8(unsigned value) { bytes_.push_back(static_cast<uint8_t>(value)); }

void Assembler::PutU16(unsigned value) {
  PutU8(value);
  PutU8(value >> 8);
}

void Assembler::PutU32(uint32_t value) {
  PutU16(value);
  PutU16(value >> 16);
}

void Assembler::PutText(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (version_ >= kFirstVersionWithUtf8 || lead < 0x80) {
      PutU8(lead);
      continue;
    }
    // Old content is in the viewer's code page, so a character can only stand for the byte of its number.
    if (lead > 0xC3 || ++i == text.size()) Fail("characters above \\xFF need content version 6");
    PutU8(lead << 6 | (text[i] & 0x3F));
  }
  PutU8(0);
}

void Assembler::PutSize(Label from, Label to) {
  distances_.push_back({bytes_.size(), from, to, false, where_});
  PutU16(0);
}

void Assembler::StartPush(PushType type) {
  const bool merges = openAction_ && bytes_[*openAction_] == static_cast<uint8_t>(ActionCode::Push) &&
                      bytes_.size() - *openAction_ < kMaxMergedPushSize;
  if (!merges) Emit(ActionCode::Push);
  PutU8(static_cast<uint8_t>(type));
}

void Assembler::PushNumber(double value) {
  if (value >= INT32_MIN && value <= INT32_MAX && value == std::trunc(value)) {
    StartPush(PushType::Integer);
    PutU32(static_cast<int32_t>(value));
    return;
  }
  const auto bits = std::bit_cast<uint64_t>(value);
  StartPush(PushType::Double);
  PutU32(bits >> 32);
  PutU32(static_cast<uint32_t>(bits));
}

std::optional<size_t> Assembler::ConstantIndex(std::string_view text) {
  if (version_ < kFirstVersionWithConstants) return std::nullopt;
  const std::string key(text);
  if (const auto known = constantIndices_.find(key); known != constantIndices_.end()) return known->second;
  if (constantTableSize_ + text.size() + 1 > kMaxPayloadSize) return std::nullopt;
  // Write the text once in vain, so that one which this version cannot hold is reported at its own line.
  Assembler(version_, where_).PutText(text);
  constantTableSize_ += text.size() + 1;
  constants_.push_back(key);
  return constantIndices_[key] = constants_.size() - 1;
}

void Assembler::PushText(std::string_view text) {
  const std::optional<size_t> index = ConstantIndex(text);
  if (!index) {
    StartPush(PushType::Text);
    PutText(text);
  } else if (*index <= UINT8_MAX) {
    StartPush(PushType::Constant8);
    PutU8(*index);
  } else {
    StartPush(PushType::Constant16);
    PutU16(*index);
  }
}

void Assembler::PushBoolean(bool value) {
  StartPush(PushType::Boolean);
  PutU8(value);
}

void Assembler::PushRegister(uint8_t number) {
  StartPush(PushType::Register);
  PutU8(number);
}

void Assembler::CopyToRegister(uint8_t number) {
  Emit(ActionCode::CopyToRegister);
  PutU8(number);
}

Assembler::Label Assembler::NewLabel() {
  labelOffsets_.push_back(0);
  return Label{labelOffsets_.size() - 1};
}

void Assembler::Bind(Label label) {
  CloseAction();
  labelOffsets_[static_cast<size_t>(label)] = bytes_.size();
}

void Assembler::Branch(ActionCode code, Label target) {
  const Label next = NewLabel();
  Emit(code);
  distances_.push_back({bytes_.size(), next, target, true, where_});
  PutU16(0);
  Bind(next);
}

Actions Assembler::Finish() {
  Emit(ActionCode::End);
  for (const Distance& distance : distances_) {
    const auto length = static_cast<int64_t>(labelOffsets_[static_cast<size_t>(distance.to)] -
                                             labelOffsets_[static_cast<size_t>(distance.from)]);
    const bool fits = distance.isSigned ? length >= INT16_MIN && length <= INT16_MAX : length <= UINT16_MAX;
    if (!fits) throw CompileError(distance.where, "the block is too long");
    Patch(distance.field, static_cast<unsigned>(length));
  }

  Assembler table(version_, where_);
  if (!constants_.empty()) {
    table.Emit(ActionCode::SetConstantTable);
    table.PutU16(constants_.size());
    for (const std::string& text : constants_) table.PutText(text);
    table.CloseAction();
  }
  Actions actions{.bytes = std::move(table.bytes_)};
  actions.debugInfo.Append(debugInfo_, actions.bytes.size());
  actions.bytes.insert(actions.bytes.end(), bytes_.begin(), bytes_.end());
  return actions;
}

}  // namespace lirra::cue
