#include "script/interpreter/loop_body.h"

#include <algorithm>
#include <bit>

#include "script/action_code.h"
#include "script/interpreter/fused_branch.h"
#include "script/objects/constant_table.h"

namespace lirra {
namespace {

using Kind = LoopStep::Kind;

// Reads the actions as the action loop would from the head on, and takes each only where the action loop
// would do it in place from its bytes alone; whether the values allow it is told as the steps run.
class BodyDecoder {
 public:
  BodyDecoder(Gc& gc, const ConstantTable* constants, std::span<const uint8_t> bytes, CodeRange window,
              LoopBody& body)
      : gc_(gc), constants_(constants), bytes_(bytes), window_(window), body_(body) {}

  bool Decode(int64_t position) {
    const int64_t branch = FindBranchBack(position);
    if (branch < 0) return false;
    body_.head = static_cast<int32_t>(head_);
    body_.stepCount = 0;
    body_.floor = body_.room = 0;
    body_.highestRegister = -1;
    int64_t at = head_;
    uint16_t actions = 0;
    while (at <= branch) {
      const int64_t next = Take(at, actions);
      if (next < 0) return false;
      at = next;
      ++actions;
    }
    body_.actions = actions;
    body_.end = static_cast<int32_t>(at);
    LoopStep& last = body_.steps[body_.stepCount - 1];
    if (!Moves(last.kind) || (last.ifTrue != head_ && last.ifFalse != head_)) return false;
    last.follows = -1;
    // A branch forward to the start of a later action of the body goes on in the turn.
    for (int k = 0; k < body_.stepCount; ++k) {
      LoopStep& step = body_.steps[k];
      if (!Moves(step.kind)) continue;
      step.trueStep = LaterStepAt(k, step.ifTrue);
      step.falseStep = LaterStepAt(k, step.ifFalse);
    }
    return true;
  }

  int16_t LaterStepAt(int after, int32_t position) const {
    for (int k = after + 1; k < body_.stepCount; ++k) {
      if (body_.steps[k].at == position) return static_cast<int16_t>(k);
    }
    return -1;
  }

 private:
  static bool Moves(Kind kind) { return kind >= Kind::Less; }

  bool Has(int64_t position, int64_t count) const {
    return position >= 0 && position + count <= static_cast<int64_t>(bytes_.size());
  }
  template <class T>
  T ReadAt(int64_t position) const {
    return ReadOperand<T>(bytes_, position);
  }

  // Where the action at `at` ends, or -1 past the file or the window.
  int64_t EndOf(int64_t at) const {
    if (at >= window_.end || !Has(at, 1)) return -1;
    if (!HasPayload(ActionCode{bytes_[at]})) return at + 1;
    if (!Has(at, kLongActionHeaderSize)) return -1;
    const int64_t end = at + kLongActionHeaderSize + ReadAt<uint16_t>(at + 1);
    return Has(end, 0) ? end : -1;
  }

  // A branch of the usual length at or after `position` that goes back to it or before it, inside the window.
  int64_t FindBranchBack(int64_t position) {
    for (int64_t at = position; at - position < LoopBody::kMaxBytes;) {
      const int64_t end = EndOf(at);
      if (end < 0) return -1;
      const auto code = ActionCode{bytes_[at]};
      if (code == ActionCode::End) return -1;
      if ((code == ActionCode::Jump || code == ActionCode::BranchIfTrue) && end - at == kBranchActionSize) {
        const int64_t target = end + BranchDistance(bytes_, at);
        if (target <= position && target >= window_.start) {
          head_ = target;
          return at;
        }
      }
      at = end;
    }
    return -1;
  }

  LoopStep& Add(Kind kind, int64_t at, uint16_t action) {
    LoopStep& step = body_.steps[body_.stepCount++];
    step = LoopStep{.kind = kind, .action = action, .at = static_cast<int32_t>(at)};
    return step;
  }
  bool HasRoomForStep() const { return body_.stepCount < LoopBody::kMaxSteps; }

  // A step that takes `count` values and leaves `left`.
  void Takes(int count, int left) {
    body_.floor = static_cast<uint16_t>(std::max(int{body_.floor}, count - depth_));
    depth_ += left - count;
  }
  void NeedsRoom(int count) { body_.room = static_cast<uint16_t>(std::max(int{body_.room}, depth_ + count)); }
  void UsesRegister(int number) { body_.highestRegister = std::max(body_.highestRegister, number); }

  // The position after the action at `at`, or -1 when it cannot be a step.
  int64_t Take(int64_t at, uint16_t action) {
    const int64_t end = EndOf(at);
    if (end < 0 || !HasRoomForStep() || end - head_ > LoopBody::kMaxBytes) return -1;
    const ActionCode code{bytes_[at]};
    const auto simple = [&](Kind kind, int count, int left) {
      Add(kind, at, action);
      Takes(count, left);
      return end;
    };
    switch (code) {
      case ActionCode::Push: return TakePush(at, end, action);
      case ActionCode::Pop: return simple(Kind::Pop, 1, 0);
      case ActionCode::DuplicateTop: NeedsRoom(1); return simple(Kind::DuplicateTop, 1, 2);
      case ActionCode::CopyToRegister: {
        // The length that compilers give it, and a byte after it, which may be the pop that it takes.
        if (end - at != kLongActionHeaderSize + 1 || !Has(end, 1)) return -1;
        const bool pops = ActionCode{bytes_[end]} == ActionCode::Pop;
        Add(pops ? Kind::CopyAndPop : Kind::CopyToRegister, at, action).reg =
            bytes_[at + kLongActionHeaderSize];
        UsesRegister(bytes_[at + kLongActionHeaderSize]);
        Takes(1, pops ? 0 : 1);
        return end + pops;
      }
      case ActionCode::Not: return simple(Kind::Not, 1, 1);
      case ActionCode::Increment: return simple(Kind::Increment, 1, 1);
      case ActionCode::Decrement: return simple(Kind::Decrement, 1, 1);
      // Its handler gives back any number that the word holds as it is.
      case ActionCode::ToNumber: return simple(Kind::ToNumber, 1, 1);
      case ActionCode::AddNumbers:
      case ActionCode::AddValues: return simple(Kind::Add, 2, 1);
      case ActionCode::Subtract: return simple(Kind::Subtract, 2, 1);
      case ActionCode::Multiply: return simple(Kind::Multiply, 2, 1);
      case ActionCode::Divide: return simple(Kind::Divide, 2, 1);
      case ActionCode::Modulo: return simple(Kind::Modulo, 2, 1);
      case ActionCode::BitAnd: return simple(Kind::BitAnd, 2, 1);
      case ActionCode::BitOr: return simple(Kind::BitOr, 2, 1);
      case ActionCode::BitXor: return simple(Kind::BitXor, 2, 1);
      case ActionCode::ShiftLeft: return simple(Kind::ShiftLeft, 2, 1);
      case ActionCode::ShiftRight: return simple(Kind::ShiftRight, 2, 1);
      case ActionCode::ShiftRightUnsigned: return simple(Kind::ShiftRightUnsigned, 2, 1);
      case ActionCode::GetMember: return simple(Kind::GetMember, 2, 1);
      case ActionCode::SetMember: return simple(Kind::SetMember, 3, 0);
      case ActionCode::NumericLess:
      case ActionCode::LessValues: return TakeComparison(Kind::Less, at, action);
      case ActionCode::GreaterValues: return TakeComparison(Kind::Greater, at, action);
      case ActionCode::NumericEquals:
      case ActionCode::EqualValues:
      case ActionCode::SameTypeEquals: return TakeComparison(Kind::Equals, at, action);
      case ActionCode::Jump:
      case ActionCode::BranchIfTrue: {
        // The length that compilers give them, and a byte after them.
        if (end - at != kBranchActionSize || !Has(end, 1)) return -1;
        const bool jumps = code == ActionCode::Jump;
        LoopStep& step = Add(jumps ? Kind::Jump : Kind::BranchIfTrue, at, action);
        step.ifTrue = static_cast<int32_t>(end + BranchDistance(bytes_, at));
        step.ifFalse = static_cast<int32_t>(end);
        step.follows = static_cast<int32_t>(end);
        if (!jumps) Takes(1, 0);
        return end;
      }
      default: return -1;
    }
  }

  // As the action loop fuses a comparison with the negations and the branch after it.
  int64_t TakeComparison(Kind kind, int64_t at, uint16_t action) {
    const FusedBranch ifTrue = FuseBranch(bytes_, at + 1, true);
    const FusedBranch ifFalse = FuseBranch(bytes_, at + 1, false);
    LoopStep& step = Add(kind, at, action);
    step.pushes = !ifTrue.branched;
    step.flips = !ifTrue.result;
    step.ifTrue = static_cast<int32_t>(ifTrue.next);
    step.ifFalse = static_cast<int32_t>(ifFalse.next);
    // Without a branch both go on at the same place, with the result pushed.
    step.follows = static_cast<int32_t>(step.pushes ? ifTrue.next : NotTaken(at));
    Takes(2, step.pushes ? 1 : 0);
    return step.follows;
  }

  // Where the code goes on after a comparison whose branch is not taken: past the negations and the branch.
  int64_t NotTaken(int64_t at) const {
    int64_t next = at + 1;
    for (int negations = 0; negations < 2 && Has(next, 1) && ActionCode{bytes_[next]} == ActionCode::Not;
         ++negations) {
      ++next;
    }
    return next + kBranchActionSize;
  }

  // Registers, numbers, undefined, null and booleans, each wholly inside the payload; a number only where the
  // word holds it.
  int64_t TakePush(int64_t at, int64_t end, uint16_t action) {
    NeedsRoom(static_cast<int>(end - at - kLongActionHeaderSize));
    for (int64_t entry = at + kLongActionHeaderSize; entry < end;) {
      if (!HasRoomForStep()) return -1;
      const PushType type{bytes_[entry]};
      const auto fits = [&](int64_t size) { return entry + 1 + size <= end; };
      ScriptValue value;
      int64_t size = 0;
      switch (type) {
        case PushType::Register:
          if (!fits(1)) return -1;
          Add(Kind::PushRegister, at, action).reg = bytes_[entry + 1];
          UsesRegister(bytes_[entry + 1]);
          entry += 2;
          ++depth_;
          continue;
        case PushType::Integer:
          if (!fits(size = 4)) return -1;
          value = ScriptValue::FromInt(gc_, ReadAt<int32_t>(entry + 1));
          break;
        case PushType::Float:
          if (!fits(size = 4) || !ScriptValue::ImmediateNumber(ReadAt<float>(entry + 1), value)) return -1;
          break;
        case PushType::Double:
          // High word first.
          if (!fits(size = 8) ||
              !ScriptValue::ImmediateNumber(std::bit_cast<double>(std::rotl(ReadAt<uint64_t>(entry + 1), 32)),
                                            value)) {
            return -1;
          }
          break;
        case PushType::Undefined: value = ScriptValue::Undefined(); break;
        case PushType::Null: value = ScriptValue::Null(); break;
        case PushType::Boolean:
          if (!fits(size = 1)) return -1;
          value = ScriptValue::FromBool(bytes_[entry + 1] != 0);
          break;
        // Only a handler may change the frame's table.
        case PushType::Constant8:
          if (!constants_ || !fits(size = 1)) return -1;
          value = constants_->At(bytes_[entry + 1]);
          break;
        case PushType::Constant16:
          if (!constants_ || !fits(size = 2)) return -1;
          value = constants_->At(ReadAt<uint16_t>(entry + 1));
          break;
        default: return -1;
      }
      Add(Kind::PushValue, at, action).value = value;
      entry += 1 + size;
      ++depth_;
    }
    return end;
  }

  Gc& gc_;
  const ConstantTable* const constants_;
  const std::span<const uint8_t> bytes_;
  const CodeRange window_;
  LoopBody& body_;
  int64_t head_ = 0;
  // Values above the stack top at the start of a turn, before the action in hand.
  int depth_ = 0;
};

}  // namespace

bool DecodeLoopBody(Gc& gc, const ConstantTable* constants, std::span<const uint8_t> bytes, int64_t position,
                    CodeRange window, LoopBody& body) {
  return BodyDecoder(gc, constants, bytes, window, body).Decode(position);
}

}  // namespace lirra
