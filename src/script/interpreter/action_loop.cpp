#include "script/interpreter/action_loop.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <utility>

#include "debugger/debugger_client.h"
#include "foundation/values/number_text.h"
#include "script/interpreter/action_table.h"
#include "script/interpreter/fused_branch.h"
#include "script/interpreter/interpreter.h"
#include "script/interpreter/loop_body.h"
#include "script/lookup/plain_members.h"
#include "script/objects/constant_table.h"
#include "script/objects/scope_chain.h"

namespace lirra {
namespace {

// A script that only pushes would otherwise fill the machine's memory well within its time limit.
constexpr size_t kMaxValueStackSize = size_t{1} << 22;

[[gnu::noinline]] bool ReserveOperands(Player& player, size_t count) {
  if (player.valueStack.Size() <= kMaxValueStackSize && player.valueStack.Reserve(count)) return true;
  player.ReportStackOverflow(DebugNotice::RecursionLimit);
  return false;
}

[[gnu::noinline]] void CheckScriptLimits(Player& player) {
  if (ReserveOperands(player, 0)) player.CheckScriptTime();
}

// What follows a return that the interpreter is to see to, as after any handler that ends the code.
[[gnu::noinline]] Flow LeaveOnReturn(Player& player) {
  if (Memory::IsExhausted()) player.abortScripts = true;
  if (--player.run.actionsUntilTimeCheck == 0) CheckScriptLimits(player);
  return Flow::Return;
}

// A literal in a loop is boxed once, if the word cannot hold it. NaN never compares equal here, so each keeps
// an identity of its own.
ScriptValue BoxLiteral(Player& player, double x) {
  if (ScriptValue immediate; ScriptValue::ImmediateNumber(x, immediate)) return immediate;
  constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
  auto& boxes = player.run.literalBoxes;
  ScriptValue& box = boxes[(std::bit_cast<uint64_t>(x) * kGoldenRatio >> 58) % boxes.size()];
  if (box.Tag() != ValueTag::Double || box.AsDouble() != x) box = ScriptValue::FromNumber(player.gc, x);
  return box;
}

// A comparison of two numbers that are not both integers, with the branch that may follow it: `push` is -1
// when the branch was taken, else the boolean to push. NaN is left to the handlers, whose rules for it differ.
struct NumberComparison {
  bool done;
  int8_t push;
  int64_t next;
};

// Kept out of the loop, whose registers its own would disturb.
[[gnu::noinline]] NumberComparison CompareNumbers(std::span<const uint8_t> bytes, int64_t position,
                                                  ScriptValue first, ScriptValue second) {
  const double a = first.AsNumber();
  const double b = second.AsNumber();
  if (std::isunordered(a, b)) return {false, -1, position};
  bool result;
  switch (ActionCode{bytes[position]}) {
    case ActionCode::NumericLess:
    case ActionCode::LessValues: result = a < b; break;
    case ActionCode::GreaterValues: result = a > b; break;
    default: result = a == b; break;
  }
  const FusedBranch fused = FuseBranch(bytes, position + 1, result);
  return {true, static_cast<int8_t>(fused.branched ? -1 : fused.result), fused.next};
}

int32_t IntegerOf(ScriptValue value) {
  return static_cast<int32_t>(static_cast<intptr_t>(value.Word()) >> ScriptValue::kTagBits);
}

// Numbers, whole or not, as the conversion to a 32-bit integer takes them: modulo 2^32.
int32_t Int32Of(ScriptValue number) {
  return number.Tag() == ValueTag::Int ? IntegerOf(number) : Number::DoubleToInt32(number.AsDouble());
}

// The same, for the turns of a decoded loop: an integer or a double in the word is read from the word there,
// and a double below 2^63 in magnitude taken modulo 2^32 from its 64-bit truncation.
[[gnu::always_inline]] inline int32_t Int32InTurn(ScriptValue number) {
  if (number.Tag() == ValueTag::Int) return IntegerOf(number);
  double x;
  if (!number.InWordDoubleValue(x)) [[unlikely]]
    return Int32Of(number);
#ifdef __SSE2__
  // Any double outside the range gives the lowest 64-bit integer, whose low half is 0, as the rule gives
  // for -2^63 itself.
  if (const int64_t n = _mm_cvttsd_si64(_mm_set_sd(x)); n != INT64_MIN) [[likely]]
    return static_cast<int32_t>(n);
#endif
  return Number::DoubleToInt32(x);
}

// The name as an atom; undefined unless the atom is at hand.
ScriptValue AtomAtHand(Player& player, ScriptValue name) {
  if (name.Tag() == ValueTag::Atom) return name;
  return name.Tag() == ValueTag::Int ? player.atoms.CachedIntAtom(IntegerOf(name)) : ScriptValue();
}

// What the bitwise actions make of two 32-bit integers. Even the logical shift gives a signed result.
constexpr auto ShiftLeftBits = [](int32_t a, int32_t b) { return a << (b & 31); };
constexpr auto ShiftRightBits = [](int32_t a, int32_t b) { return a >> (b & 31); };
constexpr auto ShiftRightUnsignedBits = [](int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) >> (b & 31));
};

// Where the loop goes for each code: the actions done in place each have their own place, all others go to
// their handler. The order is that of the loop's table of places.
enum Route : uint8_t {
  kHandler,
  kVariableHandler,
  kSwitchingHandler,
  kReturn,
  kPush,
  kPop,
  kDuplicateTop,
  kCopyToRegister,
  kJump,
  kBranchIfTrue,
  kNot,
  kIncrement,
  kDecrement,
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kModulo,
  kBitAnd,
  kBitOr,
  kBitXor,
  kShiftLeft,
  kShiftRight,
  kShiftRightUnsigned,
  kLess,
  kGreater,
  kEquals,
  kSameTypeEquals,
  kGetMember,
  kSetMember,
  kRouteCount
};

constexpr std::array<uint8_t, 256> MakeRoutes() {
  std::array<uint8_t, 256> routes{};
  const auto route = [&routes](ActionCode code, Route to) { routes[static_cast<uint8_t>(code)] = to; };
  route(ActionCode::Push, kPush);
  route(ActionCode::GetVariable, kVariableHandler);
  route(ActionCode::Pop, kPop);
  route(ActionCode::DuplicateTop, kDuplicateTop);
  route(ActionCode::CopyToRegister, kCopyToRegister);
  route(ActionCode::Jump, kJump);
  route(ActionCode::BranchIfTrue, kBranchIfTrue);
  route(ActionCode::Not, kNot);
  route(ActionCode::Increment, kIncrement);
  route(ActionCode::Decrement, kDecrement);
  route(ActionCode::AddNumbers, kAdd);
  route(ActionCode::AddValues, kAdd);
  route(ActionCode::Subtract, kSubtract);
  route(ActionCode::Multiply, kMultiply);
  route(ActionCode::Divide, kDivide);
  route(ActionCode::Modulo, kModulo);
  route(ActionCode::BitAnd, kBitAnd);
  route(ActionCode::BitOr, kBitOr);
  route(ActionCode::BitXor, kBitXor);
  route(ActionCode::ShiftLeft, kShiftLeft);
  route(ActionCode::ShiftRight, kShiftRight);
  route(ActionCode::ShiftRightUnsigned, kShiftRightUnsigned);
  route(ActionCode::NumericLess, kLess);
  route(ActionCode::LessValues, kLess);
  route(ActionCode::GreaterValues, kGreater);
  route(ActionCode::NumericEquals, kEquals);
  route(ActionCode::EqualValues, kEquals);
  route(ActionCode::SameTypeEquals, kSameTypeEquals);
  route(ActionCode::GetMember, kGetMember);
  route(ActionCode::SetMember, kSetMember);
  for (const ActionCode code : {ActionCode::CallFunction, ActionCode::NewByName, ActionCode::CallMethod,
                                ActionCode::NewByMethod, ActionCode::CallFrame}) {
    route(code, kSwitchingHandler);
  }
  route(ActionCode::Return, kReturn);
  return routes;
}

constexpr std::array<uint8_t, 256> kRoutes = MakeRoutes();

// The place of each code, from the place of each route.
constexpr std::array<const void*, 256> PlacesByCode(const void* const (&places)[kRouteCount]) {
  std::array<const void*, 256> byCode{};
  for (size_t code = 0; code < byCode.size(); ++code) byCode[code] = places[kRoutes[code]];
  return byCode;
}

// The position, the stack top and the action count live in machine registers here. The actions that cannot
// run a script are done in place: those that move values, arithmetic on numbers, and plain members. For any
// other the state is written back and its handler is called.
class ActionLoop {
 public:
  explicit ActionLoop(ActionContext& context)
      : context_(context), bytes_(context.bytes), registers_(context.Registers()) {
    Load();
  }

  Flow Skip() {
    const ActionCode code{bytes_[position_]};
    if (code == ActionCode::End || !StepOver(code)) return Flow::EndOfCode;
    return Leave(Flow::Continue);
  }

 private:
  friend Flow lirra::RunActionsInWindow(ActionContext& context, CodeRange window);

  void Load() {
    position_ = context_.frame->position;
    top_ = context_.stack.TopPointer();
    bottom_ = context_.stack.Values().data();
    end_ = context_.stack.EndPointer();
    countdown_ = context_.player.run.actionsUntilTimeCheck;
    constants_ = context_.frame->constants;
  }

  void Store() {
    context_.frame->position = static_cast<int32_t>(position_);
    context_.stack.SetTopPointer(top_);
    context_.player.run.actionsUntilTimeCheck = countdown_;
  }

  Flow Leave(Flow flow) {
    Store();
    return flow;
  }

  // Only handlers remember a name; one store forgets it more cheaply than a test of whether there is one.
  void ForgetName() { context_.lastName = {}; }

  bool InWindow(int64_t position) const { return position >= windowStart_ && position < windowEnd_; }

  void TakeSpare() { spare_ = std::exchange(fresh_, {}); }

  bool Holds(int64_t position, size_t count) const { return position + count <= bytes_.size(); }

  template <class T>
  T ReadAt(int64_t position) const {
    return ReadOperand<T>(bytes_, position);
  }

  // High word first.
  double DoubleAt(int64_t position) const {
    return std::bit_cast<double>(std::rotl(ReadAt<uint64_t>(position), 32));
  }

  // False when the action does not lie wholly in the file.
  bool StepOver(ActionCode code) {
    if (!HasPayload(code)) return ++position_, true;
    if (!Holds(position_, kLongActionHeaderSize)) return false;
    position_ += kLongActionHeaderSize + ReadAt<uint16_t>(position_ + 1);
    return Holds(position_, 0);
  }

  // Any result but Continue leaves the state written back. A handler that may call or return, and so switch
  // to another frame, is asked first whether it did.
  template <bool kMaySwitchFrames = false>
  Flow RunHandler(ActionCode code) {
    context_.payloadStart = static_cast<int32_t>(position_ + kLongActionHeaderSize);
    if (code == ActionCode::End || !StepOver(code)) return Leave(Flow::EndOfCode);
    return CallHandler<kMaySwitchFrames>(code);
  }

  // The read of a variable, whose code has no payload; the name it reads is kept for the next action.
  Flow GetVariable() {
    ++position_;
    return CallHandler<false>(ActionCode::GetVariable);
  }

  // With the position at the next action.
  template <bool kMaySwitchFrames>
  Flow CallHandler(ActionCode code) {
    Store();
    // The handler may keep the last result anywhere, in a variable or a member, so its box is no longer the
    // stack's alone.
    fresh_ = {};
    context_.handlers[code](context_);
    if (kMaySwitchFrames || (code != ActionCode::GetMember && code != ActionCode::GetVariable)) {
      context_.lastName = {};
    }

    Player& player = context_.player;
    if (kMaySwitchFrames && context_.flow != Flow::Continue) return LeaveAfterHandler(player);
    const bool interrupted = player.run.exception != ExceptionState::None ||
                             player.abortScripts.load(std::memory_order_relaxed) || Memory::IsExhausted();
    if (context_.flow == Flow::Continue && !interrupted) [[likely]] {
      Load();
      return Flow::Continue;
    }
    return LeaveAfterHandler(player);
  }

  // After a call that the handler has made, goes on with the code of the frame that it pushed where the
  // interpreter would go straight on to it; false where the interpreter has to look after the switch.
  bool EnterPushedFrame(Flow flow) {
    CodeRange window;
    if (flow != Flow::Suspend || !context_.interpreter.EnterPushedFrame(context_, window)) return false;
    GoOnInFrame(window);
    return true;
  }

  // A return from code with no try block, which the handler would only mark. Where the interpreter would go
  // straight on with a caller that is a function, the loop goes on with it, the action counted as the
  // handler's way counts it; otherwise the return is left to the interpreter, as after the handler.
  Flow Return() {
    ++position_;
    ForgetName();
    fresh_ = {};
    Interpreter& interpreter = context_.interpreter;
    if (countdown_ == 1 || !interpreter.ReturnsToCaller(context_, true) || Memory::IsExhausted()) {
      Store();
      return LeaveOnReturn(context_.player);
    }
    // Only the stack top is the popped frame's to hand over; the count goes on in the loop.
    context_.stack.SetTopPointer(top_);
    const CodeRange window = interpreter.ReturnToCaller(context_, true);
    --countdown_;
    GoOnInCaller(window);
    return Flow::Continue;
  }

  // The code of the frame that the loop switches to, in `window`.
  void TakeCode(CodeRange window) {
    bytes_ = context_.bytes;
    registers_ = context_.Registers();
    windowStart_ = window.start;
    windowEnd_ = window.end;
    spare_ = {};
  }

  void GoOnInFrame(CodeRange window) {
    TakeCode(window);
    Load();
  }

  // The same for a caller that a return goes back to: no handler ran, and a return only ever takes values
  // off the stack, whose cells therefore stay where they were.
  void GoOnInCaller(CodeRange window) {
    TakeCode(window);
    position_ = context_.frame->position;
    top_ = context_.stack.TopPointer();
    constants_ = context_.frame->constants;
  }

  Flow LeaveAfterHandler(Player& player) {
    // A step that found no memory may be tried again and again, each time at a cost.
    if (Memory::IsExhausted()) player.abortScripts = true;
    if (--player.run.actionsUntilTimeCheck == 0) CheckScriptLimits(player);
    const Flow flow = std::exchange(context_.flow, Flow::Continue);
    return flow == Flow::Continue ? Flow::Recheck : flow;
  }

  // ---- Pushing ----

  bool PushValues() {
    int64_t entry = position_ + kLongActionHeaderSize;
    if (!StepOver(ActionCode::Push)) return false;
    // No entry is shorter than a byte.
    const auto mostValues = static_cast<size_t>(position_ - entry);
    if (top_ + mostValues > end_) [[unlikely]] {
      Store();
      const bool reserved = ReserveOperands(context_.player, mostValues);
      Load();
      if (!reserved) return false;
    }
    // The pushes that loops and calls are mostly made of, told apart by their length: registers, integers and
    // constants in the orders that statements and calls give them, a literal after as many as one register,
    // undefined. A constant is read so only where the frame has a table.
    const uint8_t* data = bytes_.data() + entry;
    const auto isA = [data](int at, PushType type) { return PushType{data[at]} == type; };
    const bool constants = constants_ != nullptr;
    switch (mostValues) {
      case 1:
        if (!isA(0, PushType::Undefined)) break;
        *top_++ = ScriptValue::Undefined();
        return true;
      case 2:
        if (isA(0, PushType::Register)) {
          if (!StepsRegister(data[1])) *top_++ = RegisterValue(data[1]);
          return true;
        }
        if (!isA(0, PushType::Constant8) || !constants) break;
        *top_++ = constants_->At(data[1]);
        return true;
      case 4:
        if (!isA(0, PushType::Register)) break;
        if (isA(2, PushType::Register)) {
          top_[0] = RegisterValue(data[1]);
          top_[1] = RegisterValue(data[3]);
          top_ += 2;
          return true;
        }
        if (!isA(2, PushType::Constant8) || !constants) break;
        top_[0] = RegisterValue(data[1]);
        top_[1] = constants_->At(data[3]);
        top_ += 2;
        return true;
      case 5:
        if (isA(0, PushType::Integer)) {
          *top_++ = IntegerAt(entry + 1);
          return true;
        }
        if (!isA(0, PushType::Float)) break;
        PushLastLiteral(ReadAt<float>(entry + 1));
        return true;
      case 6:
        if (!isA(0, PushType::Register)) break;
        if (isA(2, PushType::Register)) {
          if (isA(4, PushType::Register)) {
            top_[2] = RegisterValue(data[5]);
          } else if (isA(4, PushType::Constant8) && constants) {
            top_[2] = constants_->At(data[5]);
          } else {
            break;
          }
          top_[1] = RegisterValue(data[3]);
        } else if (isA(2, PushType::Constant8) && isA(4, PushType::Register) && constants) {
          top_[1] = constants_->At(data[3]);
          top_[2] = RegisterValue(data[5]);
        } else {
          break;
        }
        top_[0] = RegisterValue(data[1]);
        top_ += 3;
        return true;
      case 7:
        if (isA(0, PushType::Integer)) {
          if (!isA(5, PushType::Constant8) || !constants) break;
          top_[0] = IntegerAt(entry + 1);
          top_[1] = constants_->At(data[6]);
          top_ += 2;
          return true;
        }
        if (!isA(0, PushType::Register)) break;
        if (isA(2, PushType::Integer)) {
          top_[0] = RegisterValue(data[1]);
          top_[1] = IntegerAt(entry + 3);
          top_ += 2;
          return true;
        }
        if (!isA(2, PushType::Float)) break;
        *top_++ = RegisterValue(data[1]);
        PushLastLiteral(ReadAt<float>(entry + 3));
        return true;
      case 8:
        // The object and the name of a member write, and those of a member read for its value.
        if (!isA(0, PushType::Register) || !isA(2, PushType::Constant8) || !isA(4, PushType::Register) ||
            !isA(6, PushType::Constant8) || !constants) {
          break;
        }
        top_[0] = RegisterValue(data[1]);
        top_[1] = constants_->At(data[3]);
        top_[2] = RegisterValue(data[5]);
        top_[3] = constants_->At(data[7]);
        top_ += 4;
        return true;
      case 9:
        if (isA(0, PushType::Double)) {
          PushLastLiteral(DoubleAt(entry + 1));
          return true;
        }
        if (isA(0, PushType::Integer)) {
          if (!isA(5, PushType::Register) || !isA(7, PushType::Constant8) || !constants) break;
          top_[0] = IntegerAt(entry + 1);
          top_[1] = RegisterValue(data[6]);
          top_[2] = constants_->At(data[8]);
          top_ += 3;
          return true;
        }
        if (!isA(0, PushType::Register) || !isA(2, PushType::Register) || !isA(4, PushType::Integer)) break;
        top_[0] = RegisterValue(data[1]);
        top_[1] = RegisterValue(data[3]);
        top_[2] = IntegerAt(entry + 5);
        top_ += 3;
        return true;
      case 11:
        if (!isA(0, PushType::Register)) break;
        if (isA(2, PushType::Double)) {
          *top_++ = RegisterValue(data[1]);
          PushLastLiteral(DoubleAt(entry + 3));
          return true;
        }
        if (!constants) break;
        // The argument, the count and the object of a method call; or two values, the count and the name of
        // a call.
        if (isA(2, PushType::Integer) && isA(7, PushType::Register) && isA(9, PushType::Constant8)) {
          top_[1] = IntegerAt(entry + 3);
          top_[2] = RegisterValue(data[8]);
        } else if (isA(2, PushType::Register) && isA(4, PushType::Integer) && isA(9, PushType::Constant8)) {
          top_[1] = RegisterValue(data[3]);
          top_[2] = IntegerAt(entry + 5);
        } else {
          break;
        }
        top_[0] = RegisterValue(data[1]);
        top_[3] = constants_->At(data[10]);
        top_ += 4;
        return true;
      case 13:
        // Two values before the argument, the count and the object of a method call, or three before the
        // count and the name of a call.
        if (!constants || !isA(0, PushType::Register) || !isA(2, PushType::Register) ||
            !isA(11, PushType::Constant8)) {
          break;
        }
        if (isA(4, PushType::Integer) && isA(9, PushType::Register)) {
          top_[2] = IntegerAt(entry + 5);
          top_[3] = RegisterValue(data[10]);
        } else if (isA(4, PushType::Register) && isA(6, PushType::Integer)) {
          top_[2] = RegisterValue(data[5]);
          top_[3] = IntegerAt(entry + 7);
        } else {
          break;
        }
        top_[0] = RegisterValue(data[1]);
        top_[1] = RegisterValue(data[3]);
        top_[4] = constants_->At(data[12]);
        top_ += 5;
        return true;
      default: break;
    }
    // The last entry may also run the next action. Registers, integers and constants whose data lies in the
    // payload are read here; PushEntry takes every other entry.
    const uint8_t* const first = bytes_.data();
    const uint8_t* at = first + entry;
    const uint8_t* const end = first + position_;
    while (at < end) {
      const PushType type{*at};
      const ptrdiff_t left = end - at;
      if (type == PushType::Constant8 && left >= 2 && constants) {
        *top_++ = constants_->At(at[1]);
        at += 2;
        // The value after a name, as in an object literal.
        if (left >= 7 && PushType{at[0]} == PushType::Integer) {
          *top_++ = ScriptValue::FromInt(context_.player.gc, ReadOperand<int32_t>(bytes_, at + 1 - first));
          at += 5;
        }
      } else if (type == PushType::Register && left >= 2) {
        *top_++ = RegisterValue(at[1]);
        at += 2;
      } else if (type == PushType::Integer && left >= 5) {
        *top_++ = ScriptValue::FromInt(context_.player.gc, ReadOperand<int32_t>(bytes_, at + 1 - first));
        at += 5;
      } else {
        at = first + PushEntry(type, at + 1 - first, position_);
      }
    }
    return true;
  }

  // Undefined beyond the registers.
  ScriptValue RegisterValue(size_t number) const {
    return number < registers_.size() ? registers_[number] : ScriptValue();
  }

  ScriptValue IntegerAt(int64_t data) const {
    return ScriptValue::FromInt(context_.player.gc, ReadAt<int32_t>(data));
  }

  // The last entry of a push, whose data lies in the payload; the position is that of the next action.
  void PushLastLiteral(double literal) {
    if (!CombineLiteral(literal)) *top_++ = BoxLiteral(context_.player, literal);
  }

  // A fractional literal at the end of a push, which the next action at once combines with the number beneath
  // it, is never boxed: the two actions run as one, but count as two.
  // A literal that the push would make an integer is combined only with a double, where it gives the same.
  bool CombineLiteral(double literal) {
    if (countdown_ == 1 || !InWindow(position_)) return false;
    const ValueTag tag = top_[-1].Tag();
    if (tag != ValueTag::Double && (tag != ValueTag::Int || ScriptValue::IsIntegral(literal))) return false;
    const double a = top_[-1].AsNumber();
    double x;
    switch (ActionCode{bytes_[position_]}) {
      case ActionCode::AddNumbers:
      case ActionCode::AddValues: x = a + literal; break;
      case ActionCode::Subtract: x = a - literal; break;
      case ActionCode::Multiply: x = a * literal; break;
      case ActionCode::Divide:
        // Division by zero has rules of its own.
        if (literal == 0) return false;
        x = a / literal;
        break;
      default: return false;
    }
    --countdown_;
    TakeSpare();
    top_[-1] = NumberResult(x, 1);
    ForgetName();
    ++position_;
    return true;
  }

  // Returns where the next entry starts. The last one may reach beyond the payload, but not beyond the file.
  int64_t PushEntry(PushType type, int64_t data, int64_t end) {
    Player& player = context_.player;
    switch (type) {
      case PushType::Register: return PushData<uint8_t>(data, [&](size_t n) { return RegisterValue(n); });
      case PushType::Constant8: return PushConstant<uint8_t>(data);
      case PushType::Integer:
        return PushData<int32_t>(data, [&](int32_t n) { return ScriptValue::FromInt(player.gc, n); });
      case PushType::Text: return PushText(data);
      case PushType::Float:
        if (data + 4 == end && CombineLiteral(ReadAt<float>(data))) return end;
        return PushData<float>(data, [&](float x) { return BoxLiteral(player, x); });
      case PushType::Null: *top_++ = ScriptValue::Null(); return data;
      case PushType::Undefined: *top_++ = ScriptValue::Undefined(); return data;
      case PushType::Boolean: return PushData<uint8_t>(data, ScriptValue::FromBool);
      case PushType::Double:
        if (data + 8 == end && CombineLiteral(DoubleAt(data))) return end;
        return PushData<uint64_t>(data, [&](uint64_t) { return BoxLiteral(player, DoubleAt(data)); });
      case PushType::Constant16: return PushConstant<uint16_t>(data);
      default: return data;
    }
  }

  template <class Data, class ToValue>
  int64_t PushData(int64_t data, ToValue toValue) {
    if (Holds(data, sizeof(Data))) [[likely]]
      *top_++ = toValue(ReadAt<Data>(data));
    return data + sizeof(Data);
  }

  // Without a table the index is not consumed, and is read as the next entry.
  template <class Index>
  int64_t PushConstant(int64_t data) {
    if (!constants_) return data;
    return PushData<Index>(data, [&](size_t index) { return constants_->At(index); });
  }

  int64_t PushText(int64_t data) {
    const std::string_view text = ByteReader(bytes_.subspan(data)).ReadCString();
    *top_++ = ScriptValue::FromCString(context_.player.gc, text, context_.Version());
    return data + text.size() + 1;
  }

  // ---- Shortcuts; each is false when it leaves the action to its handler ----

  // A test of what the top values are needs no test of how many there are: the stack's guard cells, which
  // hold undefined, pass none of them.
  static_assert(ScriptStack::kGuardCells >= 3);
  bool HasOperands(ptrdiff_t count) const { return top_ - bottom_ >= count; }
  bool HasTwo(ValueTag highest) const {
    return ValueTag(uint8_t(top_[-1].Tag()) | uint8_t(top_[-2].Tag())) <= highest;
  }
  bool HasTwoIntegers() const { return HasTwo(ValueTag::Int); }
  bool HasTwoNumbers() const { return HasTwo(ValueTag::Double); }
  bool HasBoolean() const {
    return top_[-1] == ScriptValue::FromBool(true) || top_[-1] == ScriptValue::FromBool(false);
  }

  ScriptValue Pop() { return std::exchange(*--top_, {}); }

  bool ReplaceTwo(ScriptValue result) {
    Pop();
    top_[-1] = result;
    ++position_;
    return true;
  }

  bool Discard() {
    if (HasOperands(1)) Pop();
    ++position_;
    return true;
  }

  bool DuplicateTop() {
    if (!HasOperands(1) || top_ == end_) return false;
    *top_ = top_[-1];
    ++top_;
    ++position_;
    return true;
  }

  // Whether the action has the payload length that compilers give it, and is followed by at least a byte.
  bool HasUsualLength(uint16_t length) const {
    return Holds(position_, kLongActionHeaderSize + length + 1) && ReadAt<uint16_t>(position_ + 1) == length;
  }

  bool CopyToRegister() {
    if (!HasUsualLength(1) || !HasOperands(1)) return false;
    const size_t number = bytes_[position_ + kLongActionHeaderSize];
    if (number >= registers_.size()) return false;
    registers_[number] = top_[-1];
    position_ += kLongActionHeaderSize + 1;
    if (ActionCode{bytes_[position_]} == ActionCode::Pop) Discard();
    return true;
  }

  bool Branch(bool taken) {
    if (!HasUsualLength(2)) return false;
    if (taken) position_ += BranchDistance(bytes_, position_);
    position_ += kBranchActionSize;
    return true;
  }

  bool BranchOnBoolean() {
    if (!HasBoolean() || !Branch(top_[-1] == ScriptValue::FromBool(true))) return false;
    Pop();
    return true;
  }

  bool NegateBoolean() {
    if (!HasBoolean()) return false;
    top_[-1] = ScriptValue::FromBool(top_[-1] == ScriptValue::FromBool(false));
    ++position_;
    return true;
  }

  // The statement that steps a register holding an integer, `n++` or `n--`, runs as one: after the push of
  // the register, the step and a copy into a register with the pop that follows it. They count as the three
  // steps that they are otherwise.
  bool StepsRegister(size_t from) {
    constexpr int kSize = 6;
    constexpr uint32_t kCopyToRegister = 0x000187;  // the code and a length of 1
    // The window lies in the file.
    if (position_ + kSize - 1 >= windowEnd_) return false;
    const uint8_t* code = bytes_.data() + position_;
    const auto step = ActionCode{code[0]};
    if ((step != ActionCode::Increment && step != ActionCode::Decrement) || countdown_ <= 3 ||
        (ReadAt<uint32_t>(position_ + 1) & 0xFFFFFF) != kCopyToRegister ||
        ActionCode{code[5]} != ActionCode::Pop) {
      return false;
    }
    const size_t to = code[4];
    if (from >= registers_.size() || to >= registers_.size() || registers_[from].Tag() != ValueTag::Int)
      return false;
    registers_[to] = ScriptValue::FromInt(
        context_.player.gc, int64_t{IntegerOf(registers_[from])} + (step == ActionCode::Increment ? 1 : -1));
    position_ += kSize;
    countdown_ -= 2;
    TakeSpare();
    ForgetName();
    return true;
  }

  bool StepInteger(int step) {
    if (top_[-1].Tag() != ValueTag::Int) return false;
    top_[-1] = ScriptValue::FromInt(context_.player.gc, int64_t{IntegerOf(top_[-1])} + step);
    ++position_;
    return true;
  }

  template <class Operation>
  bool CalculateIntegers(Operation operation) {
    if (!HasTwoIntegers()) return false;
    return ReplaceTwo(
        ScriptValue::FromInt(context_.player.gc, operation(IntegerOf(top_[-2]), IntegerOf(top_[-1]))));
  }

  template <class Operation>
  bool CalculateBits(Operation operation) {
    if (!HasTwoNumbers()) return false;
    return ReplaceTwo(
        ScriptValue::FromInt(context_.player.gc, operation(Int32Of(top_[-2]), Int32Of(top_[-1]))));
  }

  // The result of an action on the top `operands` values, which are still in place. One that needs a cell
  // takes over the box of an operand that the stack alone held for this action.
  ScriptValue NumberResult(double x, int operands) {
    if (ScriptValue result; ScriptValue::ImmediateNumber(x, result)) [[likely]]
      return result;
    const bool ownsSpare = top_[-1] == spare_ || (operands == 2 && top_[-2] == spare_);
    fresh_ = ownsSpare ? ScriptValue::FromNumberInto(spare_, x) : ScriptValue::FromNumber(context_.player.gc, x);
    return fresh_;
  }

  template <class Operation>
  bool CalculateDoubles(Operation operation) {
    if (!HasTwoNumbers()) return false;
    const double x = operation(top_[-2].AsNumber(), top_[-1].AsNumber());
    return ReplaceTwo(NumberResult(x, 2));
  }

  template <class Operation>
  bool Calculate(Operation operation) {
    return CalculateIntegers([&](int64_t a, int64_t b) { return operation(a, b); }) ||
           CalculateDoubles(operation);
  }

  bool HasZeroOnTop() const { return top_[-1] == ScriptValue::FromSmallInt(0); }
  bool Divide() { return !HasZeroOnTop() && CalculateDoubles(std::divides()); }
  bool Modulo() { return !HasZeroOnTop() && CalculateIntegers(std::modulus()); }

  // After a comparison done here, takes the branch that follows or pushes the result.
  void GoOnAfterComparison(bool result) {
    if (BranchesAtOnce(bytes_, position_ + 1, result, position_)) return;
    const FusedBranch fused = FuseAnyBranch(bytes_, position_ + 1, result);
    position_ = fused.next;
    if (!fused.branched) *top_++ = ScriptValue::FromBool(fused.result);
  }

  template <class Relation>
  bool CompareIntegers(Relation relation) {
    if (!HasTwoIntegers()) return false;
    const int32_t b = IntegerOf(Pop());
    GoOnAfterComparison(relation(IntegerOf(Pop()), b));
    return true;
  }

  // Any comparison action; the action's code tells which.
  bool CompareDoubles() {
    if (!HasTwoNumbers()) return false;
    const NumberComparison compared = CompareNumbers(bytes_, position_, top_[-2], top_[-1]);
    if (!compared.done) return false;
    Pop();
    Pop();
    position_ = compared.next;
    if (compared.push >= 0) *top_++ = ScriptValue::FromBool(compared.push);
    return true;
  }

  // Strict equality where the words alone tell: two integers, or undefined, null or a boolean on either side,
  // which equals only itself.
  bool CompareWords() {
    if (!HasOperands(2)) return false;
    const ValueTag a = top_[-2].Tag(), b = top_[-1].Tag();
    const bool byWords =
        (a == ValueTag::Int && b == ValueTag::Int) || ((a == ValueTag::Special || b == ValueTag::Special) &&
                                                       a != ValueTag::Indirect && b != ValueTag::Indirect);
    if (!byWords) return false;
    const ScriptValue second = Pop();
    GoOnAfterComparison(Pop() == second);
    return true;
  }

  // Undefined unless the atom is at hand.
  ScriptValue AtomOf(ScriptValue name) const {
    if (name.Tag() == ValueTag::Atom) return name;
    return name.Tag() == ValueTag::Int ? context_.player.atoms.CachedIntAtom(IntegerOf(name)) : ScriptValue();
  }

  bool GetPlainMember() {
    if (top_[-2].Tag() != ValueTag::Object) return false;
    const ScriptValue name = AtomOf(top_[-1]);
    if (name.Tag() != ValueTag::Atom) return false;
    const CountedValue* value =
        PlainMembers::Find(context_.player, *top_[-2].AsObject(), name, context_.Version() >= 7);
    return value && ReplaceTwo(*value);
  }

  bool OverwritePlainMember() {
    if (top_[-3].Tag() != ValueTag::Object) return false;
    const ScriptValue name = AtomOf(top_[-2]);
    if (name.Tag() != ValueTag::Atom ||
        !PlainMembers::Overwrite(context_.player, *top_[-3].AsObject(), name, top_[-1])) {
      return false;
    }
    Pop();
    Pop();
    return Discard();
  }

  ActionContext& context_;
  // The frame's, which change only where the loop switches frames.
  std::span<const uint8_t> bytes_;
  std::span<ScriptValue> registers_;
  // The frame's, which only a handler may change.
  const ConstantTable* constants_;
  int64_t position_;
  ScriptValue* top_;
  ScriptValue* bottom_;
  ScriptValue* end_;
  uint16_t countdown_;
  // Kept by the context, where a switch of frames changes them.
  int64_t& windowStart_ = context_.windowStart;
  int64_t& windowEnd_ = context_.windowEnd;
  // The box of the last result, while only pushes have followed it: the stack alone refers to it then.
  ScriptValue fresh_;
  // The same, taken over by the action at hand.
  ScriptValue spare_;
};

// ---- Turns of a decoded loop ----

// A plain member `name` of `object`, as the plain loop reads it, goes into `into`. Kept out of the turns,
// whose registers it would take. `guess` is the step's, which the member's slot is tried at first, and which
// learns where it was found.
[[gnu::noinline]] bool GetMemberSearching(Player& player, ScriptValue object, ScriptValue name, bool exact,
                                          uint32_t& guess, ScriptValue& into) {
  if (object.Tag() != ValueTag::Object) return false;
  name = AtomAtHand(player, name);
  if (name.Tag() != ValueTag::Atom) return false;
  const CountedValue* found = PlainMembers::Find(player, *object.AsObject(), name, exact, &guess);
  if (!found) return false;
  into = *found;
  return true;
}

[[gnu::noinline]] bool GetMemberOf(Player& player, ScriptValue object, ScriptValue name, bool exact,
                                   uint32_t& guess, ScriptValue& into) {
  if (object.Tag() == ValueTag::Object && name.Tag() == ValueTag::Atom) {
    if (const CountedValue* found = PlainMembers::FindAtGuess(player, *object.AsObject(), name, exact, guess)) {
      into = *found;
      return true;
    }
  }
  return GetMemberSearching(player, object, name, exact, guess, into);
}

// `value` overwrites a plain member `name` of `object`.
[[gnu::noinline]] bool SetMemberSearching(Player& player, ScriptValue object, ScriptValue name, ScriptValue value,
                                          uint32_t& guess) {
  if (object.Tag() != ValueTag::Object) return false;
  name = AtomAtHand(player, name);
  return name.Tag() == ValueTag::Atom && PlainMembers::Overwrite(player, *object.AsObject(), name, value, &guess);
}

[[gnu::noinline]] bool SetMemberOf(Player& player, ScriptValue object, ScriptValue name, ScriptValue value,
                                   uint32_t& guess) {
  if (object.Tag() == ValueTag::Object && name.Tag() == ValueTag::Atom &&
      PlainMembers::OverwriteAtGuess(player, *object.AsObject(), name, value, guess)) {
    return true;
  }
  return SetMemberSearching(player, object, name, value, guess);
}

// What a fused calculation gives: on numbers, on integers, and on 32-bit integers.
[[gnu::always_inline]] inline double ArithmeticOf(LoopStep::Kind op, double a, double b) {
  switch (op) {
    case LoopStep::Kind::FusedAdd: return a + b;
    case LoopStep::Kind::FusedSubtract: return a - b;
    case LoopStep::Kind::FusedMultiply: return a * b;
    default: return a / b;
  }
}

[[gnu::always_inline]] inline int64_t IntegersOf(LoopStep::Kind op, int64_t a, int64_t b) {
  switch (op) {
    case LoopStep::Kind::FusedAdd: return a + b;
    case LoopStep::Kind::FusedSubtract: return a - b;
    default: return a * b;
  }
}

[[gnu::always_inline]] inline int32_t BitsOf(LoopStep::Kind op, int32_t a, int32_t b) {
  switch (op) {
    case LoopStep::Kind::FusedBitAnd: return a & b;
    case LoopStep::Kind::FusedBitOr: return a | b;
    case LoopStep::Kind::FusedBitXor: return a ^ b;
    case LoopStep::Kind::FusedShiftLeft: return ShiftLeftBits(a, b);
    case LoopStep::Kind::FusedShiftRight: return ShiftRightBits(a, b);
    default: return ShiftRightUnsignedBits(a, b);
  }
}

// Whether the words alone tell strict equality, as the plain loop takes it: undefined, null or a boolean on
// either side, which equals only itself, and no attached name on the other.
bool WordsTellEquality(ScriptValue a, ScriptValue b) {
  return (a.Tag() == ValueTag::Special || b.Tag() == ValueTag::Special) && a.Tag() != ValueTag::Indirect &&
         b.Tag() != ValueTag::Indirect;
}

// Runs whole turns of `body`, whose head is the frame's position, for as long as each goes round and the
// countdown lasts for one more, and leaves the state as the plain loop would have left it at the same place:
// at the head, where the loop is left, or at an action whose values the steps do not take. True when at least
// one turn went round. Kept apart from the plain loop, whose registers its own would disturb.
[[gnu::noinline]] bool RunTurns(ActionContext& context, const LoopBody& body) {
  using Kind = LoopStep::Kind;
  constexpr uintptr_t kTagMask = (uintptr_t{1} << ScriptValue::kTagBits) - 1;
  Player& player = context.player;
  Gc& gc = player.gc;
  const bool exact = context.Version() >= 7;
  ScriptStack& stack = context.stack;
  ScriptValue* top = stack.TopPointer();
  ScriptValue* const bottom = stack.Values().data();
  ScriptValue* const end = stack.EndPointer();
  ScriptValue* const registers = context.Registers().data();
  // Where the stack top may be when a turn starts: with the values that it takes, and the room it needs.
  const auto address = [](const ScriptValue* at) { return reinterpret_cast<intptr_t>(at); };
  const intptr_t lowestTop = address(bottom) + intptr_t{body.floor} * intptr_t{sizeof(ScriptValue)};
  const intptr_t highestTop = address(end) - intptr_t{body.room} * intptr_t{sizeof(ScriptValue)};
  // A count of 0 runs out only after 65536 more actions.
  int countdown = context.player.run.actionsUntilTimeCheck;
  if (countdown == 0) countdown = 65536;
  // The fused program, unless the frame's registers are not those that it was decoded for.
  const LoopStep* const plainFirst = body.steps.data();
  const LoopStep* const first =
      body.fusedCount != 0 && body.registers == registers ? body.fused.data() : plainFirst;
  const LoopStep* step = first;
  int64_t position = body.head;
  int64_t to;
  bool wentRound = false;
  bool truth;
  double a, b, c;
  int32_t bits;
  int64_t whole;
  ScriptValue result, x, y, z;
  const LoopStep* next;

  const auto pop = [&top] { return std::exchange(*--top, {}); };
  const auto tagsOfTwo = [&top] { return uint8_t(top[-1].Tag()) | uint8_t(top[-2].Tag()); };
  const auto integers = [&] { return tagsOfTwo() == uint8_t(ValueTag::Int); };
  const auto numbers = [&] { return tagsOfTwo() <= uint8_t(ValueTag::Double); };

  // clang-format off
  static constexpr const void* kSteps[] = {
      &&pushValue, &&pushRegister, &&discard, &&duplicateTop, &&copyToRegister, &&copyAndPop, &&negate,
      &&increment, &&decrement, &&toNumber, &&add, &&subtract, &&multiply, &&divide, &&modulo,
      &&bitAnd, &&bitOr, &&bitXor, &&shiftLeft, &&shiftRight, &&shiftRightUnsigned, &&getMember, &&setMember,
      &&less, &&greater, &&equals, &&jump, &&branchIfTrue,
      &&pushFrom, &&move, &&fusedIncrement, &&fusedDecrement, &&fusedAdd, &&fusedSubtract, &&fusedMultiply,
      &&fusedDivide, &&fusedModulo, &&fusedBitAnd, &&fusedBitOr, &&fusedBitXor, &&fusedShiftLeft,
      &&fusedShiftRight, &&fusedShiftRightUnsigned, &&fusedLess, &&fusedGreater, &&fusedEquals,
      &&fusedGetMember, &&fusedSetMember, &&chainNumbers, &&chainBits, &&chainModulo,
  };
  // clang-format on
  static_assert(std::size(kSteps) == static_cast<size_t>(Kind::ChainModulo) + 1);

#define LIRRA_STEP() goto* kSteps[static_cast<uint8_t>(step->kind)]
#define LIRRA_NEXT_STEP() \
  ++step;                 \
  LIRRA_STEP()
// Two numbers, as the plain loop takes them: integers by integer arithmetic, others as doubles whose result
// the word holds.
#define LIRRA_CALCULATE(operation)                                                                          \
  if (integers()) {                                                                                         \
    result = ScriptValue::FromInt(gc, operation(int64_t{IntegerOf(top[-2])}, int64_t{IntegerOf(top[-1])})); \
  } else if (!numbers() ||                                                                                  \
             !ScriptValue::ImmediateNumber(operation(top[-2].AsNumber(), top[-1].AsNumber()), result)) {    \
    goto plain;                                                                                             \
  }                                                                                                         \
  pop();                                                                                                    \
  top[-1] = result;                                                                                         \
  LIRRA_NEXT_STEP();
#define LIRRA_BITS(operation)                                                       \
  if (!numbers()) goto plain;                                                       \
  result = ScriptValue::FromInt(gc, operation(Int32InTurn(top[-2]), Int32InTurn(top[-1]))); \
  pop();                                                                            \
  top[-1] = result;                                                                 \
  LIRRA_NEXT_STEP();
// NaN is the handlers'.
#define LIRRA_COMPARE(relation)                               \
  if (integers()) {                                           \
    truth = relation(IntegerOf(top[-2]), IntegerOf(top[-1])); \
  } else {                                                    \
    if (!numbers()) goto plain;                               \
    a = top[-2].AsNumber();                                   \
    b = top[-1].AsNumber();                                   \
    if (std::isunordered(a, b)) goto plain;                   \
    truth = relation(a, b);                                   \
  }                                                           \
  LIRRA_COMPARED();
#define LIRRA_COMPARED()                                  \
  pop();                                                  \
  pop();                                                  \
  if (step->pushes) {                                     \
    *top++ = ScriptValue::FromBool(truth != step->flips); \
    LIRRA_NEXT_STEP();                                    \
  }                                                       \
  to = truth ? step->ifTrue : step->ifFalse;              \
  goto moved;

// The same on the operands of a fused step, which puts back what it held when it declines.
#define LIRRA_FUSED_CALCULATE(operation)                                                                 \
  x = *step->a;                                                                                          \
  y = *step->b;                                                                                          \
  if (((x.Word() | y.Word()) & kTagMask) == uint8_t(ValueTag::Int)) {                                   \
    result = ScriptValue::FromInt(gc, operation(int64_t{IntegerOf(x)}, int64_t{IntegerOf(y)}));          \
  } else if (((x.Word() | y.Word()) & kTagMask) > uint8_t(ValueTag::Double) ||                           \
             !ScriptValue::ImmediateNumber(                                                              \
                 operation(x.AsNumber(), step->literalB ? step->bNumber : y.AsNumber()), result)) {      \
    goto handOver;                                                                                       \
  }                                                                                                      \
  *step->dest = result;                                                                                  \
  LIRRA_NEXT_STEP();
#define LIRRA_FUSED_BITS(operation)                                                          \
  x = *step->a;                                                                              \
  y = *step->b;                                                                              \
  if (((x.Word() | y.Word()) & kTagMask) > uint8_t(ValueTag::Double)) goto handOver;         \
  *step->dest = ScriptValue::FromInt(gc, operation(Int32InTurn(x), Int32InTurn(y)));                 \
  LIRRA_NEXT_STEP();
#define LIRRA_FUSED_COMPARE(relation)                                                   \
  x = *step->a;                                                                         \
  y = *step->b;                                                                         \
  if (((x.Word() | y.Word()) & kTagMask) == uint8_t(ValueTag::Int)) {                   \
    truth = relation(IntegerOf(x), IntegerOf(y));                                       \
  } else {                                                                              \
    if (((x.Word() | y.Word()) & kTagMask) > uint8_t(ValueTag::Double)) goto handOver;  \
    a = x.AsNumber();                                                                   \
    b = y.AsNumber();                                                                   \
    if (std::isunordered(a, b)) goto handOver;                                          \
    truth = relation(a, b);                                                             \
  }                                                                                     \
  to = truth ? step->ifTrue : step->ifFalse;                                            \
  goto moved;

turn:
  if (countdown <= body.actions || address(top) < lowestTop || address(top) > highestTop) goto leave;
  step = first;
  LIRRA_STEP();

pushValue:
  *top++ = step->value;
  LIRRA_NEXT_STEP();
pushRegister:
  *top++ = registers[step->reg];
  LIRRA_NEXT_STEP();
discard:
  pop();
  LIRRA_NEXT_STEP();
duplicateTop:
  *top = top[-1];
  ++top;
  LIRRA_NEXT_STEP();
copyToRegister:
  registers[step->reg] = top[-1];
  LIRRA_NEXT_STEP();
copyAndPop:
  registers[step->reg] = pop();
  LIRRA_NEXT_STEP();
negate:
  if (top[-1] != ScriptValue::FromBool(true) && top[-1] != ScriptValue::FromBool(false)) goto plain;
  top[-1] = ScriptValue::FromBool(top[-1] == ScriptValue::FromBool(false));
  LIRRA_NEXT_STEP();
increment:
  if (top[-1].Tag() != ValueTag::Int) goto plain;
  top[-1] = ScriptValue::FromInt(gc, int64_t{IntegerOf(top[-1])} + 1);
  LIRRA_NEXT_STEP();
decrement:
  if (top[-1].Tag() != ValueTag::Int) goto plain;
  top[-1] = ScriptValue::FromInt(gc, int64_t{IntegerOf(top[-1])} - 1);
  LIRRA_NEXT_STEP();
toNumber:
  if (top[-1].Tag() != ValueTag::Int && (top[-1].Tag() != ValueTag::Double || top[-1].IsBoxedDouble()))
    goto plain;
  LIRRA_NEXT_STEP();
add:
  LIRRA_CALCULATE(std::plus())
subtract:
  LIRRA_CALCULATE(std::minus())
multiply:
  LIRRA_CALCULATE(std::multiplies())
divide:
  // Division by zero has rules of its own.
  if (top[-1] == ScriptValue::FromSmallInt(0) || !numbers() ||
      !ScriptValue::ImmediateNumber(top[-2].AsNumber() / top[-1].AsNumber(), result)) {
    goto plain;
  }
  pop();
  top[-1] = result;
  LIRRA_NEXT_STEP();
modulo:
  if (top[-1] == ScriptValue::FromSmallInt(0) || !integers()) goto plain;
  // Two small integers divide in 32 bits, which is quicker.
  result = ScriptValue::FromSmallInt(IntegerOf(top[-2]) % IntegerOf(top[-1]));
  pop();
  top[-1] = result;
  LIRRA_NEXT_STEP();
bitAnd:
  LIRRA_BITS(std::bit_and())
bitOr:
  LIRRA_BITS(std::bit_or())
bitXor:
  LIRRA_BITS(std::bit_xor())
shiftLeft:
  LIRRA_BITS(ShiftLeftBits)
shiftRight:
  LIRRA_BITS(ShiftRightBits)
shiftRightUnsigned:
  LIRRA_BITS(ShiftRightUnsignedBits)
getMember:
  if (!GetMemberOf(player, top[-2], top[-1], exact, step->slot, top[-2])) goto plain;
  pop();
  LIRRA_NEXT_STEP();
setMember:
  if (!SetMemberOf(player, top[-3], top[-2], top[-1], step->slot)) goto plain;
  pop();
  pop();
  pop();
  LIRRA_NEXT_STEP();
less:
  LIRRA_COMPARE(std::less())
greater:
  LIRRA_COMPARE(std::greater())
equals:
  if (step->strict && WordsTellEquality(top[-2], top[-1])) {
    truth = top[-2] == top[-1];
    LIRRA_COMPARED();
  }
  LIRRA_COMPARE(std::equal_to())
jump:
  to = step->ifTrue;
  goto moved;
branchIfTrue:
  if (top[-1] == ScriptValue::FromBool(true)) {
    to = step->ifTrue;
  } else if (top[-1] == ScriptValue::FromBool(false)) {
    to = step->ifFalse;
  } else {
    goto plain;
  }
  pop();
  goto moved;

pushFrom:
  *top++ = *step->a;
  LIRRA_NEXT_STEP();
move:
  *step->dest = *step->a;
  LIRRA_NEXT_STEP();
fusedIncrement:
  x = *step->a;
  if (x.Tag() != ValueTag::Int) goto handOver;
  *step->dest = ScriptValue::FromInt(gc, int64_t{IntegerOf(x)} + 1);
  LIRRA_NEXT_STEP();
fusedDecrement:
  x = *step->a;
  if (x.Tag() != ValueTag::Int) goto handOver;
  *step->dest = ScriptValue::FromInt(gc, int64_t{IntegerOf(x)} - 1);
  LIRRA_NEXT_STEP();
fusedAdd:
  LIRRA_FUSED_CALCULATE(std::plus())
fusedSubtract:
  LIRRA_FUSED_CALCULATE(std::minus())
fusedMultiply:
  LIRRA_FUSED_CALCULATE(std::multiplies())
fusedDivide:
  x = *step->a;
  y = *step->b;
  if (y == ScriptValue::FromSmallInt(0) || ((x.Word() | y.Word()) & kTagMask) > uint8_t(ValueTag::Double) ||
      !ScriptValue::ImmediateNumber(x.AsNumber() / y.AsNumber(), result)) {
    goto handOver;
  }
  *step->dest = result;
  LIRRA_NEXT_STEP();
fusedModulo:
  x = *step->a;
  y = *step->b;
  if (y == ScriptValue::FromSmallInt(0) || ((x.Word() | y.Word()) & kTagMask) != uint8_t(ValueTag::Int))
    goto handOver;
  *step->dest = ScriptValue::FromSmallInt(IntegerOf(x) % IntegerOf(y));
  LIRRA_NEXT_STEP();
fusedBitAnd:
  LIRRA_FUSED_BITS(std::bit_and())
fusedBitOr:
  LIRRA_FUSED_BITS(std::bit_or())
fusedBitXor:
  LIRRA_FUSED_BITS(std::bit_xor())
fusedShiftLeft:
  LIRRA_FUSED_BITS(ShiftLeftBits)
fusedShiftRight:
  LIRRA_FUSED_BITS(ShiftRightBits)
fusedShiftRightUnsigned:
  LIRRA_FUSED_BITS(ShiftRightUnsignedBits)
fusedLess:
  LIRRA_FUSED_COMPARE(std::less())
fusedGreater:
  LIRRA_FUSED_COMPARE(std::greater())
fusedEquals:
  if (step->strict && WordsTellEquality(*step->a, *step->b)) {
    to = *step->a == *step->b ? step->ifTrue : step->ifFalse;
    goto moved;
  }
  LIRRA_FUSED_COMPARE(std::equal_to())
fusedGetMember:
  if (!GetMemberOf(player, *step->a, *step->b, exact, step->slot, *step->dest)) goto handOver;
  LIRRA_NEXT_STEP();
fusedSetMember:
  if (!SetMemberOf(player, *step->a, *step->b, *step->c, step->slot)) goto handOver;
  LIRRA_NEXT_STEP();

// A chained calculation runs as its own step wherever it would decline, and leaves the next step to run
// alone, with the result in its temporary, wherever that one would.
chainNumbers:
  x = *step->a;
  y = *step->b;
  if (((x.Word() | y.Word()) & kTagMask) > uint8_t(ValueTag::Double)) goto* kSteps[static_cast<uint8_t>(step->op)];
  // Integers give the same by either arithmetic: exactly, or rounded once. A division by zero gives a number
  // that needs a cell, so that the step runs alone and leaves it to the handler.
  a = ArithmeticOf(step->op, x.AsNumber(), step->literalB ? step->bNumber : y.AsNumber());
  // The temporary would hold -0 as 0, and a number that needs a cell would not be fused.
  if (a == 0) {
    a = 0;
  } else if (!ScriptValue::ImmediateDouble(a, result)) {
    goto* kSteps[static_cast<uint8_t>(step->op)];
  }
  next = step + 1;
  z = step->chainsIntoB ? *next->a : *next->b;
  if (z.Tag() > ValueTag::Double) goto chainedNumberAlone;
  c = !step->chainsIntoB && next->literalB ? next->bNumber : z.AsNumber();
  if (!ScriptValue::ImmediateNumber(step->chainsIntoB ? ArithmeticOf(next->op, c, a) : ArithmeticOf(next->op, a, c),
                                    result)) {
    goto chainedNumberAlone;
  }
  *next->dest = result;
  step += 2;
  LIRRA_STEP();
chainedNumberAlone:
  ScriptValue::ImmediateNumber(a, *step->dest);
  LIRRA_NEXT_STEP();
chainBits:
  x = *step->a;
  y = *step->b;
  if (((x.Word() | y.Word()) & kTagMask) > uint8_t(ValueTag::Double)) goto* kSteps[static_cast<uint8_t>(step->op)];
  bits = BitsOf(step->op, Int32InTurn(x), Int32InTurn(y));
  next = step + 1;
  z = step->chainsIntoB ? *next->a : *next->b;
  if (z.Tag() > ValueTag::Double) {
    *step->dest = ScriptValue::FromInt(gc, bits);
    LIRRA_NEXT_STEP();
  }
  *next->dest = ScriptValue::FromInt(gc, step->chainsIntoB ? BitsOf(next->op, Int32InTurn(z), bits)
                                                          : BitsOf(next->op, bits, Int32InTurn(z)));
  step += 2;
  LIRRA_STEP();
chainModulo:
  x = *step->a;
  y = *step->b;
  if (((x.Word() | y.Word()) & kTagMask) != uint8_t(ValueTag::Int)) goto* kSteps[static_cast<uint8_t>(step->op)];
  whole = IntegersOf(step->op, IntegerOf(x), IntegerOf(y));
  if (!ScriptValue::FitsInt(whole)) goto* kSteps[static_cast<uint8_t>(step->op)];
  next = step + 1;
  z = *next->b;
  if (z.Tag() != ValueTag::Int || z == ScriptValue::FromSmallInt(0)) {
    *step->dest = ScriptValue::FromSmallInt(static_cast<int32_t>(whole));
    LIRRA_NEXT_STEP();
  }
  *next->dest = ScriptValue::FromSmallInt(static_cast<int32_t>(whole) % IntegerOf(z));
  step += 2;
  LIRRA_STEP();

// A fused step that declines pushes the values that the plain program would have on the stack here, and the
// turn goes on in the plain program at the step's action.
handOver:
  for (int k = 0; k < step->pendingCount; ++k) *top++ = *body.pending[step->pendingStart + k];
  step = plainFirst + step->fallback;
  LIRRA_STEP();

moved:
  if (to == step->follows) {
    LIRRA_NEXT_STEP();
  }
  if (to == body.head) {
    countdown -= step->action + 1;
    position = to;
    wentRound = true;
    goto turn;
  }
  // Forward to a later action of the body: the actions passed over are counted back here, since every count
  // below takes the actions before a step as if none were.
  if (const int into = to == step->ifTrue ? step->trueStep : step->falseStep; into > 0) {
    countdown -= step->action + 1 - step[into].firstAction;
    step += into;
    LIRRA_STEP();
  }
  countdown -= step->action + 1;
  position = to;
  goto leave;
plain:
  position = step->at;
  countdown -= step->action;
leave:
  stack.SetTopPointer(top);
  context.frame->position = static_cast<int32_t>(position);
  context.player.run.actionsUntilTimeCheck = static_cast<uint16_t>(countdown);
  return wentRound;

#undef LIRRA_FUSED_COMPARE
#undef LIRRA_FUSED_BITS
#undef LIRRA_FUSED_CALCULATE
#undef LIRRA_COMPARED
#undef LIRRA_COMPARE
#undef LIRRA_BITS
#undef LIRRA_CALCULATE
#undef LIRRA_NEXT_STEP
#undef LIRRA_STEP
}

// Whether the interpreter would go straight on here, with nothing to look after, if it had left the loop.
bool GoesStraightOn(const ActionContext& context) {
  const Player& player = context.player;
  return !player.abortScripts.load(std::memory_order_relaxed) && !Memory::IsExhausted() &&
         player.run.exception == ExceptionState::None && context.skipCount == 0 &&
         context.flow == Flow::Continue && !player.run.oneActionAtATime && !player.debugger->IsActive() &&
         context.frame->handlers.empty() && !(context.frame->scope && context.frame->scope->HasRange());
}

// Where the countdown ran out, the position may lie in a loop whose turns can run decoded. Takes them up, and
// the plain loop between them, for as long as nothing calls for attention; otherwise returns as the plain
// loop does where the countdown runs out.
Flow TakeUpLoop(ActionContext& context) {
  // A turn that does not go round costs more than the plain loop; the loop is left to that after a few.
  constexpr int kMostMisses = 8;
  if (context.player.run.takingUpLoop || !GoesStraightOn(context)) return Flow::Continue;
  RunFrame* const frame = context.frame;
  const std::span<const uint8_t> bytes = context.bytes;
  auto& refused = context.player.run.refusedLoop;
  if (bytes.data() == refused.code && frame->position >= refused.start && frame->position < refused.end) {
    return Flow::Continue;
  }
  // With no try block and no scope that ends, the window is the whole code.
  const CodeRange window{0, std::min(frame->limit, static_cast<int32_t>(bytes.size()))};
  std::unique_ptr<LoopBody>& kept = context.player.run.loopBody;
  if (!kept) kept = std::make_unique<LoopBody>();
  LoopBody& body = *kept;
  const ConstantTable* const constants = frame->constants;
  if (!DecodeLoopBody(context.player.gc, constants, bytes, frame->position, window, context.Registers(), body) ||
      body.highestRegister >= static_cast<int>(context.Registers().size())) {
    return Flow::Continue;
  }
  context.player.run.takingUpLoop = true;
  struct Done {
    bool& taking;
    ~Done() { taking = false; }
  } done{context.player.run.takingUpLoop};
  // The plain loop comes back when a branch goes to the head, or from before the head past it.
  const CodeRange inside{body.head + 1, window.end};
  const CodeRange before{window.start, body.head + 1};
  for (int misses = 0;;) {
    if (frame->position == body.head && context.lastName == ScriptValue()) {
      misses = RunTurns(context, body) ? 0 : misses + 1;
      if (misses == kMostMisses) {
        refused = {bytes.data(), body.head, body.end};
        return Flow::Continue;
      }
      if (!window.Contains(frame->position)) return Flow::Continue;
    }
    const Flow flow = RunActionsInWindow(context, frame->position >= body.head ? inside : before);
    if (flow != Flow::Continue) return flow;
    if (context.frame != frame || context.bytes.data() != bytes.data() || frame->constants != constants ||
        !window.Contains(frame->position) ||
        !GoesStraightOn(context)) {
      return Flow::Continue;
    }
  }
}

// Where the countdown runs out.
[[gnu::noinline]] Flow PauseAt(ActionContext& context) {
  CheckScriptLimits(context.player);
  return TakeUpLoop(context);
}

}  // namespace

// Each action goes on to the next through a table of its own, so that the processor can learn which
// action follows which. An action that only moves forward is still in the window unless it passed its end.
[[gnu::flatten, gnu::noinline]] Flow RunActionsInWindow(ActionContext& context, CodeRange window) {
  ActionLoop loop(context);
  loop.windowStart_ = window.start;
  loop.windowEnd_ = window.end;
  static constexpr const void* kTargets[] = {
      &&handler,
      &&variableHandler,
      &&switchingHandler,
      &&returning,
      &&push,
      &&pop,
      &&duplicateTop,
      &&copyToRegister,
      &&jump,
      &&branchIfTrue,
      &&negate,
      &&increment,
      &&decrement,
      &&add,
      &&subtract,
      &&multiply,
      &&divide,
      &&modulo,
      &&bitAnd,
      &&bitOr,
      &&bitXor,
      &&shiftLeft,
      &&shiftRight,
      &&shiftRightUnsigned,
      &&less,
      &&greater,
      &&equals,
      &&sameTypeEquals,
      &&getMember,
      &&setMember,
  };
  static_assert(std::size(kTargets) == kRouteCount);
  static constexpr std::array<const void*, 256> kPlaces = PlacesByCode(kTargets);

#define LIRRA_DISPATCH() goto* kPlaces[loop.bytes_[loop.position_]]
#define LIRRA_ON(label, done) \
  label:                      \
  loop.TakeSpare();           \
  if (!(done)) goto handler;  \
  loop.ForgetName();          \
  goto forward;
#define LIRRA_MOVING_OR(label, done, otherwise) \
  label:                                        \
  loop.TakeSpare();                             \
  if (!(done)) goto otherwise;                  \
  loop.ForgetName();                            \
  goto moved;
#define LIRRA_MOVING(label, done) LIRRA_MOVING_OR(label, done, handler)
// A comparison that its own step did not take may still be one of two numbers.
#define LIRRA_COMPARING(label, done) LIRRA_MOVING_OR(label, done, compareNumbers)

  LIRRA_DISPATCH();

push:
  if (!loop.PushValues()) return loop.Leave(Flow::EndOfCode);
  goto forward;
  LIRRA_ON(pop, loop.Discard())
  LIRRA_ON(duplicateTop, loop.DuplicateTop())
  LIRRA_ON(copyToRegister, loop.CopyToRegister())
  LIRRA_MOVING(jump, loop.Branch(true))
  LIRRA_MOVING(branchIfTrue, loop.BranchOnBoolean())
  LIRRA_ON(negate, loop.NegateBoolean())
  LIRRA_ON(increment, loop.StepInteger(1))
  LIRRA_ON(decrement, loop.StepInteger(-1))
  LIRRA_ON(add, loop.Calculate(std::plus()))
  LIRRA_ON(subtract, loop.Calculate(std::minus()))
  LIRRA_ON(multiply, loop.Calculate(std::multiplies()))
  LIRRA_ON(divide, loop.Divide())
  LIRRA_ON(modulo, loop.Modulo())
  LIRRA_ON(bitAnd, loop.CalculateBits(std::bit_and()))
  LIRRA_ON(bitOr, loop.CalculateBits(std::bit_or()))
  LIRRA_ON(bitXor, loop.CalculateBits(std::bit_xor()))
  LIRRA_ON(shiftLeft, loop.CalculateBits(ShiftLeftBits))
  LIRRA_ON(shiftRight, loop.CalculateBits(ShiftRightBits))
  LIRRA_ON(shiftRightUnsigned, loop.CalculateBits(ShiftRightUnsignedBits))
  LIRRA_COMPARING(less, loop.CompareIntegers(std::less()))
  LIRRA_COMPARING(greater, loop.CompareIntegers(std::greater()))
  LIRRA_COMPARING(equals, loop.CompareIntegers(std::equal_to()))
  LIRRA_COMPARING(sameTypeEquals, loop.CompareWords())
getMember:
  loop.TakeSpare();
  if (!loop.GetPlainMember()) goto handler;
  goto forward;
  LIRRA_ON(setMember, loop.OverwritePlainMember())

compareNumbers:
  if (!loop.CompareDoubles()) goto handler;
  loop.ForgetName();
  goto moved;
switchingHandler:
  if (const Flow flow = loop.RunHandler<true>(ActionCode{loop.bytes_[loop.position_]}); flow != Flow::Continue) {
    // The action has been counted, and the position lies in the new window.
    if (!loop.EnterPushedFrame(flow)) return flow;
    LIRRA_DISPATCH();
  }
  goto moved;
returning:
  if (!loop.context_.frame->handlers.empty()) goto switchingHandler;
  if (const Flow flow = loop.Return(); flow != Flow::Continue) return flow;
  LIRRA_DISPATCH();
variableHandler:
  if (const Flow flow = loop.GetVariable(); flow != Flow::Continue) return flow;
  goto moved;
handler:
  if (const Flow flow = loop.RunHandler(ActionCode{loop.bytes_[loop.position_]}); flow != Flow::Continue)
    return flow;
moved:
  if (--loop.countdown_ == 0) [[unlikely]]
    goto pause;
  if (!loop.InWindow(loop.position_)) [[unlikely]]
    return loop.Leave(Flow::Continue);
  LIRRA_DISPATCH();
forward:
  if (--loop.countdown_ == 0) [[unlikely]]
    goto pause;
  if (loop.position_ >= loop.windowEnd_) [[unlikely]]
    return loop.Leave(Flow::Continue);
  LIRRA_DISPATCH();
pause:
  loop.Store();
  return PauseAt(loop.context_);

#undef LIRRA_COMPARING
#undef LIRRA_MOVING
#undef LIRRA_MOVING_OR
#undef LIRRA_ON
#undef LIRRA_DISPATCH
}

Flow SkipAction(ActionContext& context) { return ActionLoop(context).Skip(); }

}  // namespace lirra
