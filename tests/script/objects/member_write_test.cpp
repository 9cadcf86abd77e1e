#include <gmock/gmock.h>

#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "support/test_player.h"

namespace lirra {
namespace {

// Each call makes the same objects afresh: one of each kind that a write treats apart.
constexpr const char* kMaker = R"(
  function Setter() {}
  Setter.prototype.addProperty("viaSetter", function () { return "got"; },
                               function (value) { _root.setterCalls++; });
  setterCalls = 0;
  function make() {
    var list = [];
    list.plain = {existing: 1, fn: function () {}};
    list.push(list.plain);
    var heir = {}; heir.__proto__ = list.plain; list.push(heir);
    list.push(new Setter());
    var watched = {existing: 1};
    watched.watch("existing", function (name, old, value) { return "watched " + value; });
    watched.watch("notYet", function (name, old, value) { return "watched " + value; });
    list.push(watched);
    var gated = {existing: 1, legacy: 2}; QSSetPropFlags(gated, "existing", 4096); QSSetPropFlags(gated, "legacy", 256);
    list.push(gated);
    var readOnly = {existing: 1}; QSSetPropFlags(readOnly, "existing", 4);
    list.push(readOnly);
    list.push([1, 2, 3]);
    list.push(new String("text"));
    var unlinked = {existing: 1}; QSSetPropFlags(unlinked, "__proto__", 0, 2); delete unlinked.__proto__;
    list.push(unlinked);
    var wide = {existing: 1}; for (var i = 0; i < 16; i++) wide["w" + i] = i;
    delete wide.w3; delete wide.w9;
    list.push(wide);
    return list;
  }
)";

constexpr const char* kNames[] = {"existing",  "fresh",           "viaSetter",  "notYet",
                                  "legacy",    "length",          "3",          "_hidden",
                                  "__PROTO__", "__proto__",       "__resolve",  "onEnterFrame",
                                  "other",     "__constructor__", "constructor"};

// Classes whose instances are linked each in a way of their own: prototypes that bring handlers of clip
// events, one or two links up, and setters for the names of the links.
constexpr const char* kClasses = R"(
  function Plain() {}
  function Handled() {}
  Handled.prototype.onEnterFrame = function () {};
  function Deep() {}
  Deep.prototype = new Handled();
  function Taken() {}
  Taken.prototype.addProperty("__constructor__", function () { return "got"; },
                              function (value) { _root.setterCalls++; });
  Taken.prototype.addProperty("constructor", function () { return "got"; },
                              function (value) { _root.setterCalls++; });
  function TakenDeep() {}
  TakenDeep.prototype = new Taken();
  TakenDeep.prototype.onEnterFrame = function () {};
)";

class MemberWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player.PlayScript(std::string(kMaker) + kClasses, Version());
    scope.Enter(Root().Domain());
  }
  virtual int Version() const { return 8; }
  ScriptObject& Root() { return *player.rootMovie->scriptObject; }
  ScriptObject& Made() { return *player.ValueToObject(player.Invoke(Root(), "make")); }

  // The members in order, each with its value as text and its flags.
  std::vector<std::string> Members(const ScriptObject& object) {
    std::vector<std::string> members;
    object.ForEachSlot([&](const PropertySlot& slot) {
      members.push_back(slot.Name().ToCString() + "=" + player.ValueToText(slot.Value()) + "/" +
                        std::to_string(static_cast<int>(slot.flags)));
    });
    members.push_back("proto " + std::to_string(object.CachedPrototype() != nullptr));
    members.push_back("resolver " + std::to_string(object.HasResolveHandler()));
    return members;
  }

  TestPlayer player;
  SecurityScope scope{player};
};

// A write that forces its way goes the whole way; where no member is read-only, it must end as any write
// does.
TEST_F(MemberWriteTest, EveryWriteEndsAsTheWholeWayEndsIt) {
  ScriptObject& quick = Made();
  ScriptObject& whole = Made();
  const ScriptValue values[] = {ScriptValue::FromSmallInt(7), player.InternInScope("seven"),
                                ScriptValue::FromObject(player.NewObject())};
  for (int32_t i = 0; i < whole.GetLength(); ++i) {
    ScriptObject& quickObject = *quick.ArrayGetAt(i).AsObject();
    ScriptObject& wholeObject = *whole.ArrayGetAt(i).AsObject();
    for (const char* name : kNames) {
      for (const ScriptValue value : values) {
        SCOPED_TRACE(testing::Message() << "object " << i << ", " << name);
        const ScriptValue atom = player.InternInScope(name);
        const bool readOnly =
            wholeObject.FindSlot(atom) && wholeObject.FindSlot(atom)->Has(SlotFlags::ReadOnly);
        if (readOnly) continue;
        const int calls = Root().Get("setterCalls").AsInt();
        const bool wrote = quickObject.SetMember(atom, value) != nullptr;
        const int quickCalls = Root().Get("setterCalls").AsInt() - calls;
        EXPECT_EQ(wholeObject.SetMember(atom, value, SlotFlags::Force) != nullptr, wrote);
        EXPECT_EQ(Root().Get("setterCalls").AsInt() - calls - quickCalls, quickCalls);
        ASSERT_EQ(Members(quickObject), Members(wholeObject));
      }
    }
  }
  EXPECT_GT(Root().Get("setterCalls").AsInt(), 0);
}

// The quick appends for a member that is most likely new must end as the whole write ends, whatever the
// object, the name, the flags asked for and the case rule: they decline whenever anything could tell the two
// apart.
using QuickWrite = PropertySlot* (*)(ScriptObject&, ScriptValue, ScriptValue, SlotFlags);
class NewMemberWriteTest : public MemberWriteTest,
                           public ::testing::WithParamInterface<std::tuple<QuickWrite, int>> {
 protected:
  int Version() const override { return std::get<1>(GetParam()); }
};

PropertySlot* NewMember(ScriptObject& object, ScriptValue name, ScriptValue value, SlotFlags flags) {
  return object.SetNewMember(name, value, flags);
}
PropertySlot* NewClassMember(ScriptObject& object, ScriptValue name, ScriptValue value, SlotFlags flags) {
  return object.SetNewClassMember(name, value, flags);
}
// As the action that writes a member tries it first, for a request without flags.
PropertySlot* MemberIfUnseen(ScriptObject& object, ScriptValue name, ScriptValue value, SlotFlags flags) {
  PropertySlot* slot = flags == SlotFlags::None ? object.AppendIfUnseen(name, value) : nullptr;
  return slot ? slot : object.SetMember(name, value, flags);
}

INSTANTIATE_TEST_SUITE_P(Entries, NewMemberWriteTest,
                         ::testing::Combine(::testing::Values(&NewMember, &NewClassMember, &MemberIfUnseen),
                                            ::testing::Values(6, 8)));

TEST_P(NewMemberWriteTest, EndsAsTheWholeWayEndsIt) {
  ScriptObject& quick = Made();
  ScriptObject& whole = Made();
  // The first write of each name, which makes the member, stores an object.
  const ScriptValue values[] = {ScriptValue::FromObject(player.NewObject()), ScriptValue::FromSmallInt(7)};
  const SlotFlags requests[] = {SlotFlags::None, SlotFlags::Internal,
                                SlotFlags::DontEnum | SlotFlags::NeedsVersion6,
                                SlotFlags::DontEnum | SlotFlags::LegacyOnly};
  for (int32_t i = 0; i < whole.GetLength(); ++i) {
    ScriptObject& quickObject = *quick.ArrayGetAt(i).AsObject();
    ScriptObject& wholeObject = *whole.ArrayGetAt(i).AsObject();
    for (const char* name : kNames) {
      for (const SlotFlags request : requests) {
        const ScriptValue value = values[&request - requests > 0];
        SCOPED_TRACE(testing::Message()
                     << "object " << i << ", " << name << ", " << static_cast<int>(request));
        const ScriptValue atom = player.InternInScope(name);
        const int calls = Root().Get("setterCalls").AsInt();
        const bool wrote = std::get<0>(GetParam())(quickObject, atom, value, request) != nullptr;
        const int quickCalls = Root().Get("setterCalls").AsInt() - calls;
        EXPECT_EQ(wholeObject.SetMember(atom, value, request) != nullptr, wrote);
        EXPECT_EQ(Root().Get("setterCalls").AsInt() - calls - quickCalls, quickCalls);
        ASSERT_EQ(Members(quickObject), Members(wholeObject));
        EXPECT_EQ(quickObject.FindSlot(atom) != nullptr, wholeObject.FindSlot(atom) != nullptr);
        EXPECT_EQ(quickObject.EventMask(), wholeObject.EventMask());
      }
    }
  }
}

// The links that `new` gives a new object must end as the whole writes of its prototype and constructor end:
// the members with their flags, the setters called, the event masks marked stale.
class InstanceLinkTest : public MemberWriteTest, public ::testing::WithParamInterface<int> {
 protected:
  int Version() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Versions, InstanceLinkTest, ::testing::Values(5, 6, 7, 8));

TEST_P(InstanceLinkTest, EndsAsTheWholeWritesEnd) {
  bool& stale = player.frame.eventMasksDirty;
  const bool caseSensitive = player.scopeMovie->caseSensitive;
  int setterCalls = 0;
  int staleLinks = 0;
  for (const char* name : {"Plain", "Handled", "Deep", "Taken", "TakenDeep"}) {
    SCOPED_TRACE(name);
    ScriptObject& function = *player.ValueToObject(Root().Get(name));
    const ScriptValue prototype = function.Get("prototype");
    const ScriptValue constructor = ScriptValue::FromObject(&function);
    ScriptObject& quick = *player.NewObject();
    ScriptObject& whole = *player.NewObject();

    stale = false;
    int calls = Root().Get("setterCalls").AsInt();
    EXPECT_TRUE(quick.LinkInstanceUnseen(prototype, constructor));
    const bool quickStale = stale;
    const int quickCalls = Root().Get("setterCalls").AsInt() - calls;

    stale = false;
    calls = Root().Get("setterCalls").AsInt();
    whole.SetMember(player.names.proto, prototype, SlotFlags::Internal);
    if (!caseSensitive)
      whole.SetMember(player.names.constructor, constructor, SlotFlags::DontEnum | SlotFlags::LegacyOnly);
    whole.SetMember(player.names.hiddenConstructor, constructor,
                    SlotFlags::DontEnum | SlotFlags::NeedsVersion6);
    EXPECT_EQ(Root().Get("setterCalls").AsInt() - calls, quickCalls);
    EXPECT_EQ(stale, quickStale);
    EXPECT_EQ(Members(quick), Members(whole));
    EXPECT_EQ(quick.EventMask(), whole.EventMask());
    setterCalls += quickCalls;
    staleLinks += quickStale;

    // An object that has members already is left as it is.
    ScriptObject& used = *player.NewObject();
    used.SetMember(player.InternInScope("a"), ScriptValue::FromSmallInt(1));
    const std::vector<std::string> before = Members(used);
    EXPECT_FALSE(used.LinkInstanceUnseen(prototype, constructor));
    EXPECT_EQ(Members(used), before);
  }
  // Setters need version 6.
  EXPECT_EQ(setterCalls > 0, GetParam() >= 6);
  EXPECT_EQ(staleLinks, 3);
}

// The entry of a call writes into its new activation "this", perhaps the accessor of "arguments", and then
// the parameters in turn: each must end as the whole write ends, whatever the names and the case rule.
class LocalWriteTest : public MemberWriteTest, public ::testing::WithParamInterface<int> {
 protected:
  int Version() const override { return GetParam(); }

  // Two activations as the entry starts them: "this", then perhaps the accessor of "arguments"; the first
  // by the entry's own write, the second by the whole one.
  std::pair<ScriptObject*, ScriptObject*> Twins(bool withArguments) {
    ScriptObject& quick = *player.NewObject();
    ScriptObject& whole = *player.NewObject();
    const ScriptValue self = ScriptValue::FromObject(&Root());
    quick.SetLocal(player.names.thisName, self, SlotFlags::Internal);
    whole.SetMember(player.names.thisName, self, SlotFlags::Internal);
    if (withArguments) {
      quick.DefineArgumentsAccessor();
      whole.DefineArgumentsAccessor();
    }
    return {&quick, &whole};
  }
  // The value of the nth write: objects and numbers in turn.
  ScriptValue ValueOfWrite(int n) {
    return n % 2 ? ScriptValue::FromSmallInt(n) : ScriptValue::FromObject(player.NewObject());
  }
};

INSTANTIATE_TEST_SUITE_P(Versions, LocalWriteTest, ::testing::Values(6, 8));

TEST_P(LocalWriteTest, EndsAsTheWholeWriteEnds) {
  bool& stale = player.frame.eventMasksDirty;
  const char* const names[] = {"x",         "X",         "x",    "arguments", "ARGUMENTS",    "this",
                               "__proto__", "__resolve", "3",    "",          "onEnterFrame", "y",
                               "z",         "w",         "Other"};
  for (const bool withArguments : {false, true}) {
    const auto [quickObject, wholeObject] = Twins(withArguments);
    ScriptObject &quick = *quickObject, &whole = *wholeObject;
    int written = 0;
    for (const char* name : names) {
      SCOPED_TRACE(testing::Message() << name << (withArguments ? ", with arguments" : ""));
      const ScriptValue atom = player.InternInScope(name);
      const ScriptValue value = ValueOfWrite(written++);
      stale = false;
      const bool wrote = quick.SetLocal(atom, value, SlotFlags::None) != nullptr;
      const bool quickStale = stale;
      stale = false;
      EXPECT_EQ(whole.SetMember(atom, value) != nullptr, wrote);
      EXPECT_EQ(stale, quickStale);
      ASSERT_EQ(Members(quick), Members(whole));
      EXPECT_EQ(quick.EventMask(), whole.EventMask());
    }
  }
}

// The named parameters that a call's code lets go straight into its new activation end there as the whole
// write would leave them, whether the table has room for them or not.
TEST_P(LocalWriteTest, PlainParametersEndAsTheWholeWriteEnds) {
  const char* const names[] = {"a", "b", "Zed", "x1", "n", "m", "q"};
  for (const bool withArguments : {false, true}) {
    const auto [quickObject, wholeObject] = Twins(withArguments);
    ScriptObject &quick = *quickObject, &whole = *wholeObject;
    ASSERT_TRUE(quick.TakesPlainLocals());
    int written = 0;
    for (const char* name : names) {
      SCOPED_TRACE(testing::Message() << name << (withArguments ? ", with arguments" : ""));
      const ScriptValue atom = player.InternInScope(name);
      const ScriptValue value = ValueOfWrite(written++);
      if (!quick.AppendPlainLocal(atom, value)) {
        ASSERT_NE(quick.SetLocal(atom, value, SlotFlags::None), nullptr);
      }
      ASSERT_NE(whole.SetMember(atom, value), nullptr);
      ASSERT_EQ(Members(quick), Members(whole));
      EXPECT_EQ(quick.EventMask(), whole.EventMask());
      for (const char* earlier : names) {
        const ScriptValue key = player.InternInScope(earlier);
        const MemberLookup a = player.GetMemberForRules(quick, key, Version() >= 7);
        const MemberLookup b = player.GetMemberForRules(whole, key, Version() >= 7);
        EXPECT_EQ(a.found, b.found) << earlier;
        EXPECT_EQ(player.ValueToText(a.value), player.ValueToText(b.value)) << earlier;
      }
    }
  }
}

// A literal's members, the last pair on top, as the action that makes a literal finds them.
std::vector<ScriptValue> Pairs(TestPlayer& player, std::initializer_list<const char*> names) {
  std::vector<ScriptValue> pairs;
  int value = 0;
  for (const char* name : names) {
    pairs.push_back(player.InternInScope(name));
    pairs.push_back(ScriptValue::FromSmallInt(++value));
  }
  return pairs;
}

// A new object linked to its class, with the members added one by one from the top as a literal's are.
ScriptObject& Literal(TestPlayer& player, const std::vector<ScriptValue>& pairs) {
  ScriptObject& object = *player.NewObject(static_cast<uint32_t>(pairs.size() / 2 + 2));
  player.AttachClassPrototype(object, player.names.objectClass);
  for (size_t i = pairs.size(); i > 0; i -= 2) {
    if (!object.AppendUnseen(pairs[i - 2], pairs[i - 1])) object.SetMember(pairs[i - 2], pairs[i - 1]);
  }
  return object;
}

// A layout is taken only by a new object that begins as the one that it was recorded from, for the same
// names under the same case rule, and ends as the plain writes end; it is forgotten before a sweep.
TEST_F(MemberWriteTest, LiteralLayoutIsTakenOnlyWhereThePlainWritesEndAsItDoes) {
  struct Case {
    const char* what;
    std::vector<ScriptValue> pairs;
    bool bareObject;
    bool otherCaseRule;
    bool taken;
  };
  for (const bool wide : {false, true}) {
    const std::vector<ScriptValue> recorded =
        wide ? Pairs(player, {"a", "b", "c", "d", "e", "f", "g", "h", "A"}) : Pairs(player, {"x", "y", "X"});
    const std::vector<ScriptValue> others =
        wide ? Pairs(player, {"a", "b", "c", "d", "e", "f", "g", "i", "A"}) : Pairs(player, {"x", "z", "X"});
    const Case cases[] = {
        {"the same names", recorded, false, false, true},
        {"other names", others, false, false, false},
        {"fewer pairs", {recorded.begin() + 2, recorded.end()}, false, false, false},
        {"no class link", recorded, true, false, false},
        {"the other case rule", recorded, false, true, false},
    };
    SlotLayout layout;
    Literal(player, recorded).RecordLiteral(layout, static_cast<uint32_t>(recorded.size() / 2));
    ASSERT_EQ(layout.count, recorded.size() / 2 + 2);
    for (const Case& test : cases) {
      SCOPED_TRACE(testing::Message() << test.what << (wide ? ", with an index" : ""));
      bool& caseSensitive = player.scopeMovie->caseSensitive;
      if (test.otherCaseRule) caseSensitive = !caseSensitive;
      ScriptObject& quick = *player.NewObject(static_cast<uint32_t>(test.pairs.size() / 2 + 2));
      if (!test.bareObject) player.AttachClassPrototype(quick, player.names.objectClass);
      const std::vector<std::string> before = Members(quick);
      const bool taken = quick.AppendLiteral(layout, test.pairs);
      EXPECT_EQ(taken, test.taken);
      if (taken) {
        EXPECT_EQ(Members(quick), Members(Literal(player, test.pairs)));
        for (size_t i = 0; i < test.pairs.size(); i += 2)
          EXPECT_TRUE(quick.FindSlot(test.pairs[i])) << player.ValueToText(test.pairs[i]);
      } else {
        EXPECT_EQ(Members(quick), before);
      }
      if (test.otherCaseRule) caseSensitive = !caseSensitive;
    }
  }
  SlotLayout& kept = player.literalLayouts.For(player.InternInScope("k").AsString(), 1);
  Literal(player, Pairs(player, {"k"})).RecordLiteral(kept, 1);
  ASSERT_NE(kept.count, 0u);
  player.gc.Collect();
  EXPECT_EQ(kept.count, 0u);
}

}  // namespace
}  // namespace lirra
