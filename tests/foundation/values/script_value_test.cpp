#include "foundation/values/script_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "foundation/gc/fresh_stack.h"
#include "foundation/gc/gc_page_map.h"
#include "foundation/numbers/num.h"
#include "foundation/values/atom_table.h"
#include "foundation/values/counted_value.h"
#include "foundation/values/rooted_value.h"
#include "foundation/values/script_stack.h"

namespace lirra {
namespace {

struct Holder : CountedObject {
  ScriptValue AsValue() { return ScriptValue::FromObjectUnchecked(reinterpret_cast<ScriptObject*>(this)); }

  CountedValue slot;
};

class ScriptValueTest : public testing::Test {
 protected:
  ScriptValue Name(std::u16string_view text, int version = 8) { return atoms.InternWide(text, version); }
  void Collect() {
    OnFreshStack([&] { gc.Collect(); });
  }

  Gc gc;
  AtomTable atoms{gc};
};

TEST_F(ScriptValueTest, NumbersAreImmediateExactlyWhenTheyFit29Bits) {
  for (double x : {3.0, -0.0, 268435455.0, -268435456.0}) {
    const ScriptValue value = ScriptValue::FromNumber(gc, x);
    EXPECT_TRUE(value.IsInt() && value.AsInt() == x) << x;
  }
  for (double x : {0.5, 268435456.0, -268435457.0, 1e300, kInfinity}) {
    const ScriptValue value = ScriptValue::FromNumber(gc, x);
    EXPECT_TRUE(value.IsDouble() && value.AsNumber() == x) << x;
  }
  EXPECT_TRUE(std::isnan(ScriptValue::FromNumber(gc, kNaN).AsDouble()));
  EXPECT_TRUE(ScriptValue::FromInt(gc, -268435457).IsDouble());
}

// Doubles of a float's normal range live in the word, the rest in cells; either way every bit comes back.
TEST_F(ScriptValueTest, DoublesKeepEveryBitInTheWordOrInACell) {
  const double smallestInWord = std::ldexp(1.0, -126);
  const double largestInWord = std::nextafter(std::ldexp(1.0, 129), 0.0);
  const struct {
    double x;
    bool inWord;
  } cases[] = {{0.5, true},
               {-0.1, true},
               {268435456.0, true},
               {-268435457.0, true},
               {4294967295.0, true},
               {1e38, true},
               {smallestInWord, true},
               {-smallestInWord, true},
               {largestInWord, true},
               {-largestInWord, true},
               {std::nextafter(smallestInWord, 0.0), false},
               {std::ldexp(1.0, 129), false},
               {-std::ldexp(1.0, 129), false},
               {1e300, false},
               {5e-324, false},
               {kInfinity, false},
               {-kInfinity, false}};
  for (const auto& c : cases) {
    const ScriptValue value = ScriptValue::FromNumber(gc, c.x);
    EXPECT_TRUE(value.IsDouble() && value.Kind() == ValueKind::Double) << c.x;
    EXPECT_EQ(std::bit_cast<uint64_t>(value.AsDouble()), std::bit_cast<uint64_t>(c.x)) << c.x;
    EXPECT_EQ(value.IsBoxedDouble(), !c.inWord) << c.x;
    EXPECT_EQ(value.Cell() == nullptr, c.inWord) << c.x;
    if (!c.inWord) continue;
    // Nothing that the collector could take for one of its cells, and the same word for the same number.
    EXPECT_FALSE(GcPageMap::Referent(&gc, value.Word())) << c.x;
    EXPECT_EQ(ScriptValue::FromNumber(gc, c.x), value) << c.x;
  }
  // No integer needs a cell.
  for (const int64_t n :
       {INT64_MIN, INT64_MAX, int64_t{1} << 28, -(int64_t{1} << 28) - 1, (int64_t{1} << 53) + 1}) {
    const ScriptValue value = ScriptValue::FromInt(gc, n);
    EXPECT_TRUE(value.IsDouble() && !value.IsBoxedDouble() && value.AsDouble() == static_cast<double>(n))
        << n;
  }
  // The spare cell takes only what the word cannot hold.
  const ScriptValue spare = ScriptValue::FromNumber(gc, 1e300);
  EXPECT_EQ(ScriptValue::FromNumberInto(spare, 2.5), ScriptValue::FromNumber(gc, 2.5));
  EXPECT_EQ(spare.AsDouble(), 1e300);
  EXPECT_EQ(ScriptValue::FromNumberInto(spare, 1e301), spare);
  EXPECT_EQ(spare.AsDouble(), 1e301);
  // Each NaN keeps a cell, so that it equals itself and no other.
  const ScriptValue nan = ScriptValue::FromNumber(gc, kNaN);
  EXPECT_TRUE(nan.IsBoxedDouble());
  EXPECT_NE(nan, ScriptValue::FromNumber(gc, kNaN));
}

// Where the word's layout has its edges: every bit of every double comes back, an integer exactly when one
// holds the number, and the results of arithmetic on them as well.
TEST_F(ScriptValueTest, HardNumbersComeBackAsTheyWent) {
  const auto bits = [](uint64_t pattern) { return std::bit_cast<double>(pattern); };
  const double smallestInWord = std::ldexp(1.0, -126);
  const double largestInWord = std::nextafter(std::ldexp(1.0, 129), 0.0);
  std::vector<double> hard = {0.0,
                              -0.0,
                              1.0,
                              -1.0,
                              0.5,
                              1.9999999999999998,
                              268435455.0,
                              268435455.5,
                              268435456.0,
                              -268435456.0,
                              -268435456.5,
                              -268435457.0,
                              2147483647.0,
                              -2147483648.0,
                              2147483648.0,
                              4294967296.0,
                              9007199254740993.0,
                              smallestInWord,
                              std::nextafter(smallestInWord, 1.0),
                              std::nextafter(smallestInWord, 0.0),
                              std::ldexp(1.0, -127),
                              largestInWord,
                              std::ldexp(1.0, 129),
                              std::ldexp(1.0, 128),
                              std::nextafter(std::ldexp(1.0, 128), 0.0),
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::min(),
                              std::numeric_limits<double>::max(),
                              kInfinity,
                              kNaN,
                              bits(0x7FF0000000000001),
                              bits(0xFFF8000000000123),
                              bits(0x7FFFFFFFFFFFFFFF)};
  for (size_t i = 0, count = hard.size(); i < count; ++i) hard.push_back(-hard[i]);
  const auto expectSame = [&](double x, const char* what) {
    const ScriptValue value = ScriptValue::FromNumber(gc, x);
    const bool integral = std::trunc(x) == x && x >= ScriptValue::kMinInt && x <= ScriptValue::kMaxInt;
    const int exponent = static_cast<int>(std::bit_cast<uint64_t>(x) >> 52 & 0x7FF);
    EXPECT_EQ(ScriptValue::IsIntegral(x), integral) << what << " " << x;
    EXPECT_EQ(value.IsInt(), integral) << what << " " << x;
    if (integral) {
      EXPECT_EQ(value.AsInt(), x) << what;
      return;
    }
    EXPECT_EQ(std::bit_cast<uint64_t>(value.AsDouble()), std::bit_cast<uint64_t>(x)) << what << " " << x;
    EXPECT_EQ(std::bit_cast<uint64_t>(value.AsNumber()), std::bit_cast<uint64_t>(x)) << what << " " << x;
    EXPECT_EQ(value.IsBoxedDouble(), exponent < 1023 - 126 || exponent > 1023 + 128) << what << " " << x;
    if (!value.IsBoxedDouble()) {
      EXPECT_FALSE(GcPageMap::Referent(&gc, value.Word())) << what << " " << x;
    }
  };
  for (double a : hard) {
    expectSame(a, "value");
    for (double b : hard) {
      expectSame(a + b, "sum");
      expectSame(a * b, "product");
      expectSame(a / b, "quotient");
    }
  }
  // Patterns from all over the line, exponents of every kind included.
  uint64_t state = 0x9E3779B97F4A7C15;
  for (int i = 0; i < 20000; ++i) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    expectSame(bits(state), "pattern");
  }
}

TEST_F(ScriptValueTest, AnAttachedAtomIsInvisibleToReaders) {
  const ScriptValue path = Name(u"path");
  for (auto [value, kind] : {std::pair{ScriptValue::FromBool(true), ValueKind::Boolean},
                             {ScriptValue::Null(), ValueKind::Null},
                             {ScriptValue::Undefined(), ValueKind::Undefined},
                             {ScriptValue::FromSmallInt(-1), ValueKind::Int},
                             {Name(u"text"), ValueKind::Atom}}) {
    const ScriptValue attached = value.WithAttachedAtom(gc, Name(u"other")).WithAttachedAtom(gc, path);
    EXPECT_EQ(attached.Kind(), kind);
    EXPECT_EQ(attached.AttachedAtom(), path);
    EXPECT_EQ(attached.WithAttachedAtom(gc, ScriptValue::Undefined()), value);
  }
}

TEST_F(ScriptValueTest, EveryHolderOwnsOneCount) {
  Holder* object = gc.New<Holder>();
  Holder* owner = gc.New<Holder>();
  owner->slot = object->AsValue();
  owner->slot = owner->slot.Get();
  owner->slot.SetAttachedAtom(gc, Name(u"path"));
  EXPECT_EQ(object->RefCount(), 1);
  EXPECT_FALSE(object->IsInZeroCountTable());
  {
    const std::vector<RootedValue> copies(2, owner->slot.Get());
    RootedValueVector values;
    ASSERT_TRUE(values.Resize(2) && values.Push(copies[0]));
    values.Set(0, copies[1]);
    const RootedValueVector moved = std::move(values);
    EXPECT_EQ(object->RefCount(), 5);
  }
  owner->slot.Clear();
  EXPECT_EQ(object->RefCount(), 0);
  EXPECT_TRUE(object->IsInZeroCountTable());
}

TEST_F(ScriptValueTest, StackAndVectorKeepTheirValuesAsTheyGrow) {
  gc.SetStress(GcStress::CollectAlways);
  ScriptStack stack(gc);
  RootedValueVector values;
  for (int i = 0; i < 129; ++i) {
    stack.Push(ScriptValue::FromNumber(gc, i + 0.5));
    ASSERT_TRUE(values.Push(ScriptValue::FromNumber(gc, i + 0.25)));
  }
  EXPECT_EQ(stack.Capacity(), 256);
  for (int i = 128; i >= 0; --i) {
    EXPECT_EQ(stack.Pop().AsNumber(), i + 0.5);
    EXPECT_EQ(values[i].AsNumber(), i + 0.25);
  }
  EXPECT_TRUE(stack.Pop().IsUndefined());
}

TEST_F(ScriptValueTest, ReleasePassSparesObjectsOnTheScriptStack) {
  ScriptStack stack(gc);
  WeakPtr<Holder> weak;
  OnFreshStack([&] {
    weak = gc.New<Holder>();
    stack.Push(RootedValue(weak.Get()->AsValue()));
  });
  OnFreshStack([&] { stack.RunReleasePass(); });
  EXPECT_TRUE(weak);
  stack.Clear();
  OnFreshStack([&] { stack.RunReleasePass(); });
  EXPECT_FALSE(weak);
}

TEST_F(ScriptValueTest, NamesAreOneAtomUnlessTheirTextRulesMatter) {
  gc.SetStress(GcStress::CollectAlways);
  EXPECT_EQ(Name(u"length", 5), atoms.InternCString("length", 6, 6));
  EXPECT_NE(Name(u"\u00E9", 5), Name(u"\u00E9", 6));
  EXPECT_EQ(atoms.InternCString("\xC3\xA9", 6, 5), Name(u"\u00E9", 5));
  EXPECT_EQ(atoms.InternCString("\xC0\x80", 6, 6), atoms.EmptyAtom());

  ScriptString* joined = ScriptString::Concat(Name(u"Na").AsString(), Name(u"me\u00C9").AsString());
  const ScriptValue name = atoms.InternStringObject(joined, 8);
  EXPECT_EQ(name.AsString(), joined);
  EXPECT_EQ(joined->LowerTwin(), Name(u"name\u00E9").AsString());
  EXPECT_TRUE(ScriptValue::NamesEqual(name, Name(u"NAME\u00E9"), false));
  EXPECT_FALSE(ScriptValue::NamesEqual(name, Name(u"NAME\u00E9"), true));
}

TEST_F(ScriptValueTest, NumbersBecomeNames) {
  for (auto [n, capacity] : {std::pair{-1, 100}, {200, 100}, {100, 125}, {1000000, 125}}) {
    const ScriptValue atom = atoms.IntToAtom(n, 8);
    EXPECT_EQ(atom, atoms.InternCString(std::to_string(n), 8, 8));
    EXPECT_EQ(atom.AsString()->CachedInt(), n);
    EXPECT_EQ(atoms.IntCacheCapacity(), capacity);
  }
  EXPECT_FALSE(Name(u"3abc").AsString()->CachedInt());
  EXPECT_EQ(atoms.DoubleToAtom(kNaN, 8, 8), Name(u"NaN"));
  EXPECT_EQ(atoms.DoubleToAtom(kNaN, 7, 8), Name(u"0"));
}

TEST_F(ScriptValueTest, AtomsAreWeakAndTheSurvivorsAreStillFound) {
  RootedValueVector kept;
  for (int round = 0; round < 3; ++round) {
    OnFreshStack([&] {
      kept.Clear();
      for (int n = 0; n < 3000; ++n) {
        const ScriptValue atom = atoms.IntToAtom(round * 1000 + n, 8);
        ASSERT_TRUE(n % 3 != 0 || kept.Push(atom));
      }
    });
    Collect();
    EXPECT_EQ(atoms.Count(), 1000);
    EXPECT_TRUE(atoms.CachedIntAtom(round * 1000 + 1).IsUndefined());
    OnFreshStack([&] {
      for (ScriptValue atom : kept) ASSERT_EQ(Name(atom.Chars()), atom);
    });
  }
  EXPECT_LE(atoms.Capacity(), 8192);
}

TEST_F(ScriptValueTest, InterningSurvivesAFailureOfAnyAllocation) {
  for (int n = 1; n <= 4; ++n) {
    const std::u16string text(n, 'Q');
    Memory::FailNthAllocation(n);
    const ScriptValue atom = Name(text);
    EXPECT_TRUE(atom == atoms.EmptyAtom() || atom.Chars() == text);
    EXPECT_TRUE(atom.AsString()->LowerTwin() && Memory::IsExhausted());
    Memory::SetExhausted(false);
    EXPECT_EQ(Name(text).Chars(), text);
  }
}

}  // namespace
}  // namespace lirra
