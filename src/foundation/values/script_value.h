// The one-word value of the script world. The three low bits say how to read the rest: 29-bit integers and
// the constants are immediate, everything else points at a collected object. An indirect word carries an
// attached atom beside its real value; every test and read here looks through it.
//
// A double is immediate too when its binary exponent is that of a float's normal range: its word then holds
// the sign and the whole fraction, and the exponent in eight bits whose lowest value is never used, so that
// the word lies far above any address; one rotation and one addition give the double back. The rest, NaN,
// the infinities and the very large and very small, keep a collected cell. NaN needs one: one and the same
// NaN equals itself, and no other NaN.
//
// A ScriptValue is plain data that owns nothing: pass it by value. To keep one in a collected object use
// CountedValue, anywhere else RootedValue. The operations that need the player are defined in script/.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "foundation/gc/gc.h"
#include "foundation/values/script_string.h"

namespace lirra {

class ClipRef;
class DisplayObject;
class Player;
class ScriptObject;

enum class ValueTag : uint8_t { Int, Double, Special, ClipRef, String, Atom, Object, Indirect };

enum class ValueKind : uint8_t {
  Int = 0,
  Double = 1,
  Undefined = 2,
  ClipRef = 3,
  String = 4,
  Atom = 5,
  Object = 6,
  Null = 10,
  Boolean = 18,
};

class ScriptValue {
 public:
  static constexpr int kTagBits = 3;
  static constexpr int32_t kMinInt = -(1 << 28);
  static constexpr int32_t kMaxInt = (1 << 28) - 1;

  // Undefined. Note that zeroed memory reads as the integer 0 instead.
  constexpr ScriptValue() = default;

  static constexpr ScriptValue Undefined() { return {}; }
  static constexpr ScriptValue Null() { return FromWord(kNullWord); }
  static constexpr ScriptValue FromBool(bool flag) { return FromWord(flag ? kTrueWord : kFalseWord); }

  static constexpr bool FitsInt(int64_t n) { return n >= kMinInt && n <= kMaxInt; }
  // `n` must fit.
  static constexpr ScriptValue FromSmallInt(int32_t n) {
    return FromWord(static_cast<uintptr_t>(n) << kTagBits);
  }
  // Any integer outside the small range has an exponent that an immediate double holds, so none needs a cell.
  static ScriptValue FromInt(Gc&, int64_t n) {
    return FitsInt(n) ? FromSmallInt(static_cast<int32_t>(n)) : InWord(static_cast<double>(n));
  }
  // Whether an integer holds `x` exactly; -0 counts as 0.
  static bool IsIntegral(double x) {
    int32_t n;
    return HoldsAsInt(x, n);
  }
  // Whether an integer holds `x` exactly, and which; -0 gives 0. One truncation and the way back tell.
  static bool HoldsAsInt(double x, int32_t& n) {
    n = TruncateOrMinimum(x);
    return static_cast<double>(n) == x && FitsInt(n);
  }
  // An integer whenever one holds `x` exactly; -0 becomes 0.
  static ScriptValue FromNumber(Gc& gc, double x) {
    ScriptValue value;
    return ImmediateNumber(x, value) ? value : Box(gc, x);
  }
  // The same, but a double that needs a cell goes into `spare` in place of a new one. `spare` is a boxed
  // double that nothing but the caller refers to, such as a result that has only just been made.
  static ScriptValue FromNumberInto(ScriptValue spare, double x) {
    ScriptValue value;
    if (ImmediateNumber(x, value)) return value;
    *spare.Pointer<double>() = x;
    return spare;
  }
  // The number as an integer or a double in the word, when it needs no cell.
  static bool ImmediateNumber(double x, ScriptValue& value) {
    int32_t n;
    if (HoldsAsInt(x, n)) {
      value = FromSmallInt(n);
      return true;
    }
    return ImmediateDouble(x, value);
  }
  // A double in the word itself, for any `x` that fits, integral or not.
  static bool ImmediateDouble(double x, ScriptValue& value) {
    const uint64_t bits = std::bit_cast<uint64_t>(x);
    const uint64_t exponent = (bits << 1) >> (kFractionBits + 1);
    if (exponent - kLowestImmediateExponent >= kImmediateExponentSpan) return false;
    value = FromWord(std::rotl(bits - kImmediateExponentOffset, kImmediateRotation));
    return true;
  }

  // A null pointer, as from a string that could not be made, gives undefined throughout.
  static ScriptValue FromString(ScriptString* string) { return Tagged(string, ValueTag::String); }
  static ScriptValue FromAtom(ScriptString* interned) { return Tagged(interned, ValueTag::Atom); }
  static ScriptValue FromCString(Gc& gc, std::string_view text, int version) {
    return FromString(ScriptString::FromCString(gc, text, version));
  }
  static ScriptValue FromUtf16(Gc& gc, std::u16string_view text, int version) {
    return FromString(ScriptString::FromUtf16(gc, text, version));
  }
  static ScriptValue FromClipRef(ClipRef* ref) { return Tagged(ref, ValueTag::ClipRef); }
  // Undefined if the running code may not touch `object`; a clip reference if it stands for a clip.
  static ScriptValue FromObject(ScriptObject* object);
  // For an object that is known to be no clip's, and needs no access check.
  static ScriptValue FromObjectUnchecked(ScriptObject* object) { return Tagged(object, ValueTag::Object); }
  // This value as a copy made for the running code: an object goes through FromObject again.
  ScriptValue Checked() const { return IsObject() ? FromObject(AsObject()) : *this; }

  // The raw word, not looked through.
  static constexpr ScriptValue FromWord(uintptr_t word) { return ScriptValue(word); }
  constexpr uintptr_t Word() const { return word_; }
  constexpr ValueTag Tag() const { return static_cast<ValueTag>(word_ & kTagMask); }
  // The collected object behind the raw word, or null for an immediate.
  void* Cell() const {
    return Tag() == ValueTag::Int || Tag() == ValueTag::Special || IsImmediateDouble() ? nullptr
                                                                                       : Pointer<void>();
  }
  // Whether the raw word is a double with a cell of its own.
  bool IsBoxedDouble() const { return Tag() == ValueTag::Double && !IsImmediateDouble(); }
  // Identity of words, which for atoms is equality of names.
  friend constexpr bool operator==(ScriptValue, ScriptValue) = default;

  ValueKind Kind() const {
    const ScriptValue value = Direct();
    return static_cast<ValueKind>(value.word_ & (value.Tag() == ValueTag::Special ? kKindMask : kTagMask));
  }
  bool IsUndefined() const { return Direct().word_ == kUndefinedWord; }
  bool IsNull() const { return Direct().word_ == kNullWord; }
  bool IsNullOrUndefined() const { return IsUndefined() || IsNull(); }
  bool IsBoolean() const { return Kind() == ValueKind::Boolean; }
  bool IsInt() const { return Direct().Tag() == ValueTag::Int; }
  bool IsDouble() const { return Direct().Tag() == ValueTag::Double; }
  bool IsNumber() const { return Direct().Tag() <= ValueTag::Double; }
  bool IsAtom() const { return Direct().Tag() == ValueTag::Atom; }
  // Atoms are strings too.
  bool IsString() const { return Direct().Tag() == ValueTag::String || IsAtom(); }
  bool IsNonEmptyAtom() const { return IsAtom() && !AsString()->IsEmpty(); }
  bool IsObject() const { return Direct().Tag() == ValueTag::Object; }
  bool IsClipRef() const { return Direct().Tag() == ValueTag::ClipRef; }

  // Reads of a value whose kind is known.
  bool AsBool() const { return Direct().word_ == kTrueWord; }
  int32_t AsInt() const { return static_cast<int32_t>(static_cast<intptr_t>(Direct().word_) >> kTagBits); }
  double AsDouble() const {
    const ScriptValue value = Direct();
    if (value.IsImmediateDouble()) [[likely]]
      return value.InWordDouble();
    return *value.Pointer<double>();
  }
  // The immediate kinds are read from the word as it is; only a cell or an attached atom costs a load.
  double AsNumber() const {
    if (Tag() == ValueTag::Int) return static_cast<int32_t>(static_cast<intptr_t>(word_) >> kTagBits);
    if (IsImmediateDouble()) [[likely]]
      return InWordDouble();
    const ScriptValue value = Direct();
    return value.IsInt() ? value.AsInt() : value.AsDouble();
  }
  // The double that the raw word holds in itself, if it holds one.
  bool InWordDoubleValue(double& x) const {
    if (!IsImmediateDouble()) return false;
    x = InWordDouble();
    return true;
  }
  ScriptString* AsString() const { return Direct().Pointer<ScriptString>(); }
  ScriptObject* AsObject() const { return Direct().Pointer<ScriptObject>(); }
  ClipRef* AsClipRef() const { return Direct().Pointer<ClipRef>(); }

  // Reads that are safe on any kind, and give null or empty text for the wrong one.
  ScriptString* StringOrNull() const { return IsString() ? AsString() : nullptr; }
  ScriptObject* ObjectOrNull() const { return IsObject() ? AsObject() : nullptr; }
  std::u16string_view Chars() const { return IsString() ? AsString()->Units() : std::u16string_view(u""); }
  std::string ToCString() const { return IsString() ? AsString()->ToCString() : std::string(); }
  std::string ToUtf8() const { return IsString() ? std::string(AsString()->Utf8()) : std::string(); }
  DisplayObject* ToDisplayObject() const;

  // Conversions; they may run a script.
  double ToNumber(Player& player) const { return IsNumber() ? AsNumber() : ConvertToNumber(player); }
  // Modulo 2^32; NaN and the infinities give 0.
  int32_t ToInt32(Player& player) const { return IsInt() ? AsInt() : ConvertToInt32(player); }

  // Integers and doubles are one type, as are strings and atoms.
  static bool SameType(ScriptValue a, ScriptValue b) {
    return a.Kind() == b.Kind() || (a.IsNumber() && b.IsNumber()) || (a.IsString() && b.IsString());
  }

  // Whether two atoms name the same member.
  static bool NamesEqual(ScriptValue a, ScriptValue b, bool caseSensitive) {
    if (a.Direct() == b.Direct()) return true;
    return !caseSensitive && a.IsAtom() && b.IsAtom() &&
           a.AsString()->LowerTwin() == b.AsString()->LowerTwin();
  }

  bool IsIndirect() const { return Tag() == ValueTag::Indirect; }
  // The value without its attached atom.
  ScriptValue Direct() const {
    if (IsIndirect()) [[unlikely]]
      return FromWord(Pointer<IndirectCell>()->value);
    return *this;
  }
  // Undefined if there is none.
  ScriptValue AttachedAtom() const {
    return IsIndirect() ? FromWord(Pointer<IndirectCell>()->atom) : Undefined();
  }
  // The same value with `atom` attached, or with nothing attached if `atom` is no atom.
  ScriptValue WithAttachedAtom(Gc& gc, ScriptValue atom) const {
    if (!atom.IsAtom()) return Direct();
    return Tagged(gc.New<IndirectCell>(IndirectCell{atom.Direct().word_, Direct().word_}),
                  ValueTag::Indirect);
  }

  // For the holders that own a count; nothing happens unless the value is an object.
  void AddRef() const {
    if (IsObject()) Direct().Pointer<CountedObject>()->AddRef();
  }
  void Release() const {
    if (IsObject()) Direct().Pointer<CountedObject>()->Release();
  }

 private:
  // Never changed once made, so that any number of slots may share one; each of them owns its own count.
  struct IndirectCell {
    uintptr_t atom;
    uintptr_t value;
  };

  // An immediate double: the bits of the double less an offset from the exponent, turned left by four, so
  // that the sign and the exponent's three top bits come last. The exponents that fit are the 255 from
  // kLowestImmediateExponent on: less the offset, their three top bits read as the tag of a double, and their
  // eight low bits, now the word's highest, are never all 0.
  static constexpr uint64_t kLowestImmediateExponent = 1023 - 126;
  static constexpr uint64_t kImmediateExponentSpan = 255;
  static constexpr int kFractionBits = 52;
  static constexpr uint64_t kImmediateExponentOffset = (kLowestImmediateExponent - 257) << kFractionBits;
  static constexpr int kImmediateRotation = 4;
  // Every immediate double's word is at least this; every cell's address is far below it.
  static constexpr uintptr_t kLowestImmediateWord = uintptr_t{1} << (kFractionBits + kImmediateRotation);
  static_assert(((kLowestImmediateExponent - (kImmediateExponentOffset >> kFractionBits)) >> 8) ==
                    static_cast<uint64_t>(ValueTag::Double) &&
                ((kLowestImmediateExponent + kImmediateExponentSpan - 1 - (kImmediateExponentOffset >> kFractionBits)) >>
                 8) == static_cast<uint64_t>(ValueTag::Double));

  bool IsImmediateDouble() const { return Tag() == ValueTag::Double && word_ >= kLowestImmediateWord; }
  double InWordDouble() const {
    return std::bit_cast<double>(std::rotr(uint64_t{word_}, kImmediateRotation) + kImmediateExponentOffset);
  }
  // Any int32 where no integer holds `x`, as the processor's truncation gives one.
  static int32_t TruncateOrMinimum(double x) {
#ifdef __SSE2__
    return _mm_cvttsd_si32(_mm_set_sd(x));
#else
    return x > -2147483649.0 && x < 2147483648.0 ? static_cast<int32_t>(x) : INT32_MIN;
#endif
  }

  static constexpr uintptr_t kTagMask = (1 << kTagBits) - 1;
  static constexpr uintptr_t kKindMask = 0x1F;
  static constexpr uintptr_t kUndefinedWord = 0x02;
  static constexpr uintptr_t kNullWord = 0x0A;
  static constexpr uintptr_t kFalseWord = 0x12;
  static constexpr uintptr_t kTrueWord = 0x32;

  constexpr explicit ScriptValue(uintptr_t word) : word_(word) {}

  static ScriptValue Tagged(const void* cell, ValueTag tag) {
    return cell ? FromWord(reinterpret_cast<uintptr_t>(cell) | static_cast<uintptr_t>(tag)) : Undefined();
  }
  // For `x` whose exponent is known to fit.
  static ScriptValue InWord(double x) {
    return FromWord(std::rotl(std::bit_cast<uint64_t>(x) - kImmediateExponentOffset, kImmediateRotation));
  }
  // Rare now, and kept out of the interpreter's loop.
  [[gnu::noinline]] static ScriptValue Box(Gc& gc, double x) {
    return Tagged(gc.NewData(x), ValueTag::Double);
  }
  template <typename T>
  T* Pointer() const {
    return reinterpret_cast<T*>(word_ & ~kTagMask);
  }

  double ConvertToNumber(Player& player) const;
  int32_t ConvertToInt32(Player& player) const;

  uintptr_t word_ = kUndefinedWord;
};

}  // namespace lirra
