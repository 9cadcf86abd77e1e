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
      step.firstAction = step.action;
      if (!Moves(step.kind)) continue;
      step.trueStep = LaterStepAt(k, step.ifTrue);
      step.falseStep = LaterStepAt(k, step.ifFalse);
    }
    return true;
  }

  // How many steps on the later step that starts at `position` is, or 0.
  int16_t LaterStepAt(int after, int32_t position) const {
    for (int k = after + 1; k < body_.stepCount; ++k) {
      if (body_.steps[k].at == position) return static_cast<int16_t>(k - after);
    }
    return 0;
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
      case ActionCode::EqualValues: return TakeComparison(Kind::Equals, at, action);
      case ActionCode::SameTypeEquals: {
        const int64_t next = TakeComparison(Kind::Equals, at, action);
        body_.steps[body_.stepCount - 1].strict = true;
        return next;
      }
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

// Builds the fused program from the plain one. It follows the values that the plain program would have put
// on top of the stack and not yet taken: each is read where it is (a register not written since, a literal,
// or a temporary), and only pushed where a step that is not fused needs the stack as it would be.
class StepFuser {
 public:
  StepFuser(std::span<ScriptValue> registers, LoopBody& body) : registers_(registers), body_(body) {}

  void Fuse() {
    body_.registers = registers_.data();
    body_.pendingUsed = 0;
    const int count = body_.stepCount;
    std::array<bool, LoopBody::kMaxSteps> landing{};
    for (int k = 0; k < count; ++k) {
      const LoopStep& step = body_.steps[k];
      if (step.trueStep > 0) landing[k + step.trueStep] = true;
      if (step.falseStep > 0) landing[k + step.falseStep] = true;
    }
    // Where each step of the plain program that a branch lands on starts in the fused one.
    std::array<int16_t, LoopBody::kMaxSteps> landsAt{};
    for (int k = 0; k < count && ok_; ++k) {
      if (landing[k]) {
        // Nothing waits where a branch may land.
        Flush(pendingCount_);
        landsAt[k] = static_cast<int16_t>(fusedCount_);
        landingAction_ = body_.steps[k].action;
      }
      k = Take(k, count, landing);
    }
    if (!ok_ || pendingCount_ != 0) return;
    // The branches of the fused program go to the fused steps where their plain targets start.
    for (int k = 0; k < fusedCount_; ++k) {
      LoopStep& step = body_.fused[k];
      if (step.trueStep > 0) step.trueStep = static_cast<int16_t>(landsAt[plainOf_[k] + step.trueStep] - k);
      if (step.falseStep > 0)
        step.falseStep = static_cast<int16_t>(landsAt[plainOf_[k] + step.falseStep] - k);
    }
    body_.fusedCount = static_cast<uint16_t>(fusedCount_);
    Chain();
  }

 private:
  // A value that the plain program would have pushed and that no step has taken yet.
  struct Pending {
    const ScriptValue* where;
    // The temporary that holds it, or -1.
    int temporary;
    // The register that holds it, or -1.
    int reg;
    bool literal = false;
  };

  static bool IsCalculation(Kind kind) { return kind >= Kind::Add && kind <= Kind::ShiftRightUnsigned; }
  static bool IsFusedArithmetic(Kind kind) { return kind >= Kind::FusedAdd && kind <= Kind::FusedDivide; }
  static bool IsFusedBits(Kind kind) { return kind >= Kind::FusedBitAnd && kind <= Kind::FusedShiftRightUnsigned; }

  bool IsTemporary(const ScriptValue* value) const {
    return value >= body_.temporaries.data() && value < body_.temporaries.data() + LoopBody::kMaxTemporaries;
  }

  // Joins each fused calculation whose result waits in a temporary for the very next step, a calculation of
  // the same family that takes it as one operand only, with that step. Nothing else reads the temporary,
  // since a waiting value is taken once, and no branch lands between them, since nothing waits where one
  // may land.
  void Chain() {
    for (int k = 0; k < fusedCount_; ++k) body_.fused[k].op = body_.fused[k].kind;
    for (int k = 0; k + 1 < fusedCount_; ++k) {
      LoopStep& step = body_.fused[k];
      const LoopStep& next = body_.fused[k + 1];
      if (!IsTemporary(step.dest) || (next.a == step.dest) == (next.b == step.dest)) continue;
      const bool intoB = next.b == step.dest;
      if (IsFusedArithmetic(step.op) && IsFusedArithmetic(next.op)) {
        step.kind = Kind::ChainNumbers;
      } else if (IsFusedBits(step.op) && IsFusedBits(next.op)) {
        step.kind = Kind::ChainBits;
      } else if (step.op != Kind::FusedDivide && IsFusedArithmetic(step.op) && next.op == Kind::FusedModulo &&
                 !intoB) {
        step.kind = Kind::ChainModulo;
      } else {
        continue;
      }
      step.chainsIntoB = intoB;
    }
  }
  static bool IsComparison(Kind kind) { return kind >= Kind::Less && kind <= Kind::Equals; }

  // Takes the plain step `k`, and any that it fuses with; returns the last step taken.
  int Take(int k, int count, const std::array<bool, LoopBody::kMaxSteps>& landing) {
    const LoopStep& step = body_.steps[k];
    // A store into a register, with its pop, that follows step `k` and is no branch's target.
    const bool storeFollows = k + 1 < count && body_.steps[k + 1].kind == Kind::CopyAndPop && !landing[k + 1];
    switch (step.kind) {
      case Kind::PushValue:
        if (pendingCount_ == kMostPending) Flush(1);
        Wait({&step.value, -1, -1, true});
        return k;
      case Kind::PushRegister:
        if (pendingCount_ == kMostPending) Flush(1);
        Wait({&registers_[step.reg], -1, step.reg});
        return k;
      case Kind::Pop:
        if (pendingCount_ == 0) break;
        --pendingCount_;
        return k;
      case Kind::CopyAndPop: {
        if (pendingCount_ == 0) break;
        const Pending value = pending_[--pendingCount_];
        ProtectRegister(step.reg);
        LoopStep& move = Emit(Kind::Move, k);
        move.a = value.where;
        move.dest = &registers_[step.reg];
        return k;
      }
      case Kind::Increment:
      case Kind::Decrement: {
        if (pendingCount_ == 0) break;
        const Kind kind = step.kind == Kind::Increment ? Kind::FusedIncrement : Kind::FusedDecrement;
        return Operate(kind, k, 1, storeFollows);
      }
      case Kind::GetMember:
        if (pendingCount_ < 2) break;
        return Operate(Kind::FusedGetMember, k, 2, storeFollows);
      case Kind::SetMember:
        if (pendingCount_ < 3) break;
        // What lies beneath goes on the stack, so that no member read waits across the write.
        Flush(pendingCount_ - 3);
        Operation(Kind::FusedSetMember, k, 3);
        return k;
      default:
        if (IsCalculation(step.kind) && pendingCount_ >= 2) {
          const auto kind = static_cast<Kind>(static_cast<int>(Kind::FusedAdd) + static_cast<int>(step.kind) -
                                              static_cast<int>(Kind::Add));
          return Operate(kind, k, 2, storeFollows);
        }
        if (IsComparison(step.kind) && !step.pushes && pendingCount_ >= 2) {
          const auto kind = static_cast<Kind>(static_cast<int>(Kind::FusedLess) +
                                              static_cast<int>(step.kind) - static_cast<int>(Kind::Less));
          // Whatever lies beneath the two goes on the stack: the branch may leave the straight line.
          Flush(pendingCount_ - 2);
          LoopStep& compare = Operation(kind, k, 2);
          compare.ifTrue = step.ifTrue;
          compare.ifFalse = step.ifFalse;
          compare.follows = step.follows;
          compare.trueStep = step.trueStep;
          compare.falseStep = step.falseStep;
          compare.strict = step.strict;
          return k;
        }
        break;
    }
    // Any other step runs as in the plain program, with the stack as it would be there.
    Flush(pendingCount_);
    LoopStep& copy = Emit(step.kind, k);
    const uint16_t firstAction = copy.firstAction;
    copy = step;
    copy.firstAction = firstAction;
    return k;
  }

  // An operation on the `operands` values on top; its result goes into the register of the store after it,
  // or waits in a temporary.
  int Operate(Kind kind, int k, int operands, bool storeFollows) {
    if (storeFollows) {
      const int reg = body_.steps[k + 1].reg;
      // The values beneath the operands that the register still holds are read before it changes.
      ProtectRegister(reg, operands);
      LoopStep& operation = Operation(kind, k, operands);
      operation.dest = &registers_[reg];
      return k + 1;
    }
    int temporary = FreeTemporary(operands);
    if (temporary < 0) {
      Flush(pendingCount_ - operands);
      temporary = FreeTemporary(operands);
    }
    LoopStep& operation = Operation(kind, k, operands);
    // A fuser that has given up has not taken the operands, so there may be no room left for the result.
    if (!ok_) return k;
    operation.dest = &body_.temporaries[temporary];
    Wait({operation.dest, temporary, -1});
    return k;
  }

  // Takes the operands from the waiting values, and lists what the step must push if it declines.
  LoopStep& Operation(Kind kind, int k, int operands) {
    const uint16_t start = body_.pendingUsed;
    if (start + pendingCount_ > LoopBody::kMaxPending) ok_ = false;
    LoopStep& operation = Emit(kind, k);
    if (!ok_) return operation;
    for (int i = 0; i < pendingCount_; ++i) body_.pending[start + i] = pending_[i].where;
    body_.pendingUsed = static_cast<uint16_t>(start + pendingCount_);
    operation.pendingStart = start;
    operation.pendingCount = static_cast<uint8_t>(pendingCount_);
    operation.fallback = static_cast<int16_t>(k);
    const Pending* const taken = &pending_[pendingCount_ - operands];
    operation.a = taken[0].where;
    if (operands >= 2) {
      const Pending& b = taken[1];
      operation.b = b.where;
      operation.literalB = b.literal && b.where->IsNumber();
      if (operation.literalB) operation.bNumber = b.where->AsNumber();
    }
    if (operands == 3) operation.c = taken[2].where;
    pendingCount_ -= operands;
    return operation;
  }

  // A temporary that no waiting value but the top `operands` holds, or -1.
  int FreeTemporary(int operands) const {
    for (int t = 0; t < LoopBody::kMaxTemporaries; ++t) {
      bool used = false;
      for (int i = 0; i < pendingCount_ - operands; ++i) used = used || pending_[i].temporary == t;
      if (!used) return t;
    }
    return -1;
  }

  // Before `reg` is written, the waiting values beneath the top `above` that read it are pushed, and so
  // is everything beneath them.
  void ProtectRegister(int reg, int above = 0) {
    for (int i = pendingCount_ - above - 1; i >= 0; --i) {
      if (pending_[i].reg == reg) {
        Flush(i + 1);
        return;
      }
    }
  }

  void Wait(Pending value) { pending_[pendingCount_++] = value; }

  // Pushes the lowest `count` waiting values.
  void Flush(int count) {
    for (int i = 0; i < count; ++i) {
      LoopStep& push = Emit(Kind::PushFrom, -1);
      push.a = pending_[i].where;
    }
    std::copy(pending_.begin() + count, pending_.begin() + pendingCount_, pending_.begin());
    pendingCount_ -= count;
  }

  // A new step of the fused program, standing for plain step `k` (or the step about to be taken).
  LoopStep& Emit(Kind kind, int k) {
    if (fusedCount_ == LoopBody::kMaxSteps) {
      ok_ = false;
      return scrap_;
    }
    const int plain = std::max(k, 0);
    LoopStep& step = body_.fused[fusedCount_];
    const LoopStep& of = body_.steps[plain];
    step = LoopStep{.kind = kind, .action = of.action, .at = of.at};
    step.firstAction = landingAction_ >= 0 ? static_cast<uint16_t>(landingAction_) : of.action;
    landingAction_ = -1;
    plainOf_[fusedCount_] = static_cast<int16_t>(plain);
    ++fusedCount_;
    return step;
  }

  static constexpr int kMostPending = 8;
  const std::span<ScriptValue> registers_;
  LoopBody& body_;
  std::array<Pending, kMostPending> pending_{};
  int pendingCount_ = 0;
  int fusedCount_ = 0;
  // The plain step that each fused one stands for.
  std::array<int16_t, LoopBody::kMaxSteps> plainOf_{};
  int landingAction_ = -1;
  bool ok_ = true;
  LoopStep scrap_{};
};

}  // namespace

bool DecodeLoopBody(Gc& gc, const ConstantTable* constants, std::span<const uint8_t> bytes, int64_t position,
                    CodeRange window, std::span<ScriptValue> registers, LoopBody& body) {
  body.fusedCount = 0;
  if (!BodyDecoder(gc, constants, bytes, window, body).Decode(position)) return false;
  if (body.highestRegister < static_cast<int>(registers.size())) StepFuser(registers, body).Fuse();
  return true;
}

}  // namespace lirra
