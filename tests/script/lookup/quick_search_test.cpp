#include <gmock/gmock.h>

#include <string>

#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/lookup/plain_members.h"
#include "script/objects/sandbox.h"
#include "support/test_player.h"

namespace lirra {
namespace {

// Every kind of object and member that a variable or a member may be found in, or be missing from.
constexpr const char* kObjects = R"(
  var plain = {a: 1, b: "text", f: function () {}};
  var heir = {c: 3}; heir.__proto__ = plain;
  var grandchild = {}; grandchild.__proto__ = heir;
  var bare = {}; bare.__proto__ = undefined;
  var getter = {}; getter.addProperty("a", function () { return "got"; }, null);
  var heirOfGetter = {}; heirOfGetter.__proto__ = getter;
  var watched = {a: 1}; watched.watch("a", function (name, old, value) { return value; });
  var resolver = {b: 2}; resolver.__resolve = function (name) { return "resolved " + name; };
  var heirOfResolver = {}; heirOfResolver.__proto__ = resolver;
  var gated = {a: 1, b: 2}; QSSetPropFlags(gated, "a", 4096);
  var list = [10, 20, 30];
  var text = new String("abc");
  createEmptyMovieClip("clip", 1);
  clip.a = "on the clip";
  clip.createEmptyMovieClip("b", 1);
  clip.createEmptyMovieClip("_x", 2);
  var fresh = {};
  var loop1 = {}; var loop2 = {}; loop1.__proto__ = loop2; loop2.__proto__ = loop1;
  _global.g = "global";
  var big = {}; for (var i = 0; i < 20; i++) big["m" + i] = i;
  var heirOfBig = {}; heirOfBig.__proto__ = big;
  var more = {m3: "other"}; more.__proto__ = big;
  var longList = []; for (var i = 0; i < 20; i++) longList.push(i * 10);
  longList.m3 = "named";
  var mirrored = {}; for (var i = 19; i >= 0; i--) mirrored["m" + i] = -i;
  var heirOfMirrored = {}; heirOfMirrored.__proto__ = mirrored;
  // A chain of twelve prototypes, each with a member of its own.
  var deep = {}; var link = deep;
  for (var i = 0; i < 12; i++) { link.__proto__ = {}; link = link.__proto__; link["d" + i] = i; }
  // The same names in other slots, and other names in theirs.
  function reshape() {
    for (var i = 0; i < 20; i += 2) delete big["m" + i];
    for (var i = 0; i < 30; i++) big["n" + i] = i;
    big.m0 = "again"; big.m3 = "moved"; delete big.m19; heirOfBig.m19 = "own";
  }
)";

constexpr const char* kHolders[] = {"plain",        "heir",    "grandchild", "bare",           "getter",
                                    "heirOfGetter", "watched", "resolver",   "heirOfResolver", "gated",
                                    "list",         "text",    "clip",       "fresh",          "loop1"};

constexpr const char* kNames[] = {"a",         "b",           "c",        "f",    "g",       "missing",
                                  "length",    "0",           "1",        "_x",   "_parent", "_root",
                                  "__proto__", "constructor", "toString", "Math", "clip",    "plain"};

class QuickSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player.PlayScript(kObjects, 8);
    scope.Enter(Root().Domain());
  }
  ScriptObject& Root() { return *player.rootMovie->scriptObject; }

  TestPlayer player;
  SecurityScope scope{player};
};

// Whatever the quick search answers, the full search answers too: the same value from the same holder.
TEST_F(QuickSearchTest, AgreesWithTheFullSearchWheneverItAnswers) {
  std::vector<ScriptObject*> objects = {&Root(), player.GetGlobalObject()};
  for (const char* holder : kHolders) objects.push_back(player.ValueToObject(Root().Get(holder)));
  objects.push_back(player.ValueToObject(player.GetGlobalObject()->Get("Math")));

  int found = 0, missing = 0, unsure = 0;
  for (ScriptObject* object : objects) {
    ASSERT_NE(object, nullptr);
    for (const char* name : kNames) {
      for (const Resolve resolve : {Resolve::No, Resolve::Yes}) {
        const ScriptValue atom = player.InternInScope(name);
        MemberLookup quick;
        const PlainMembers::Answer answer = PlainMembers::Search(player, *object, atom, resolve, quick);
        const MemberLookup full = player.GetMemberCaseSensitive(*object, atom, resolve);
        SCOPED_TRACE(testing::Message() << object->ClassNameValue().ToCString() << " " << name);
        if (answer == PlainMembers::Answer::Unsure) {
          ++unsure;
          continue;
        }
        ASSERT_EQ(answer == PlainMembers::Answer::Found, full.found);
        if (!full.found) {
          ++missing;
          continue;
        }
        ++found;
        EXPECT_EQ(quick.value, full.value);
        EXPECT_EQ(quick.holder, full.holder);
        EXPECT_EQ(quick.heir, full.heir);
      }
    }
  }
  // Each of the three answers is given somewhere in the table.
  EXPECT_GT(found, 40);
  EXPECT_GT(missing, 40);
  EXPECT_GT(unsure, 40);
}

// Whatever the exact search answers from a stored value, its whole search answers too, also where the slot
// that it remembered from the first round holds another member in the second, or where objects made
// otherwise keep the same name in other slots. The exact search as a whole answers as its whole search.
TEST_F(QuickSearchTest, StoredMembersAgreeWithTheWholeSearch) {
  std::vector<ScriptObject*> objects = {&Root(), player.GetGlobalObject()};
  for (const char* holder : kHolders) objects.push_back(player.ValueToObject(Root().Get(holder)));
  objects.push_back(player.ValueToObject(player.GetGlobalObject()->Get("Math")));
  for (const char* holder : {"big", "heirOfBig", "more", "mirrored", "heirOfMirrored", "deep", "longList"})
    objects.push_back(player.ValueToObject(Root().Get(holder)));
  std::vector<ScriptValue> names;
  for (const char* name : kNames) names.push_back(player.InternInScope(name));
  for (const char* name : {"m0", "m3", "m19", "floor", "PI", "Math", "d0", "d1", "d6", "d7", "d11", "push", "12"})
    names.push_back(player.InternInScope(name));

  int answered = 0, inherited = 0, deepest = 0, opened = 0;
  const auto compare = [&](ScriptObject& object, ScriptValue atom) {
    SCOPED_TRACE(testing::Message() << object.ClassNameValue().ToCString() << " " << atom.ToCString());
    const MemberLookup whole = PlainMembers::SearchExactly(player, object, atom, Resolve::Yes);
    const auto expectWhole = [&](const MemberLookup& lookup) {
      EXPECT_EQ(lookup.found, whole.found);
      // A value made by the search, such as a clip's property, is made anew each time.
      if (lookup.value.IsString() && whole.value.IsString()) {
        EXPECT_EQ(lookup.value.ToCString(), whole.value.ToCString());
      } else {
        EXPECT_EQ(lookup.value, whole.value);
      }
      EXPECT_EQ(lookup.holder, whole.holder);
      EXPECT_EQ(lookup.heir, whole.heir);
    };
    expectWhole(player.GetMemberCaseSensitive(object, atom, Resolve::Yes));
    // The same search where the object is known to be open to the running code, as a method call finds it.
    if (Sandbox::IsInCurrentDomain(player, object)) {
      expectWhole(PlainMembers::GetOpenMember(player, object, atom, Resolve::Yes));
      ++opened;
    }
    MemberLookup stored;
    if (!PlainMembers::FindStored(player, object, atom, stored)) return;
    ASSERT_TRUE(whole.found);
    EXPECT_EQ(stored.value, whole.value);
    EXPECT_EQ(stored.holder, whole.holder);
    EXPECT_EQ(stored.heir, whole.heir);
    ++answered;
    inherited += stored.holder != nullptr;
    deepest += atom.ToCString() == "d6";
  };
  for (int round = 0; round < 2; ++round) {
    for (ScriptObject* object : objects) {
      ASSERT_NE(object, nullptr);
      for (const ScriptValue atom : names) compare(*object, atom);
    }
    player.Invoke(Root(), "reshape");
  }
  EXPECT_GT(answered, 60);
  EXPECT_GT(inherited, 10);
  EXPECT_GT(opened, 300);
  // Seven links up, in both rounds.
  EXPECT_EQ(deepest, 2);
}

// Where a script could tell the difference, the quick search leaves the answer to the full one.
TEST_F(QuickSearchTest, LeavesGettersResolversClipsAndGatesToTheFullSearch) {
  using enum PlainMembers::Answer;
  const struct {
    const char* holder;
    const char* name;
    Resolve resolve;
    PlainMembers::Answer answer;
  } cases[] = {
      {"plain", "a", Resolve::Yes, Found},
      {"grandchild", "b", Resolve::Yes, Found},
      {"grandchild", "missing", Resolve::Yes, Missing},
      {"getter", "a", Resolve::Yes, Unsure},
      {"heirOfGetter", "a", Resolve::Yes, Unsure},
      {"watched", "a", Resolve::Yes, Unsure},
      {"heirOfResolver", "missing", Resolve::Yes, Unsure},
      {"heirOfResolver", "missing", Resolve::No, Missing},
      {"heirOfResolver", "b", Resolve::Yes, Found},
      {"gated", "a", Resolve::Yes, Unsure},
      {"gated", "b", Resolve::Yes, Found},
      {"list", "0", Resolve::Yes, Unsure},
      {"clip", "a", Resolve::Yes, Found},
      {"clip", "b", Resolve::Yes, Unsure},
      {"clip", "_x", Resolve::Yes, Unsure},
      {"clip", "missing", Resolve::Yes, Missing},
      {"loop1", "missing", Resolve::Yes, Unsure},
  };
  for (const auto& each : cases) {
    MemberLookup lookup;
    EXPECT_EQ(PlainMembers::Search(player, *player.ValueToObject(Root().Get(each.holder)),
                                   player.InternInScope(each.name), each.resolve, lookup),
              each.answer)
        << each.holder << "." << each.name;
  }
}

// The variables of a script, looked up through each kind of scope: a function's locals, a with block, the
// timeline and the globals, with the names that the quick search declines among them.
TEST(QuickVariableSearchTest, FindsVariablesThroughEveryKindOfScope) {
  EXPECT_EQ(TraceOf(R"(
    var onTimeline = "timeline";
    _global.shared = "global";
    _global.hidden = "global hidden";
    var hidden = "timeline hides it";
    var holder = {inWith: "with", hidden: "with hides it"};
    holder.addProperty("gotten", function () { return "getter"; }, null);
    var resolving = {}; resolving.__resolve = function (name) { return "resolved " + name; };
    createEmptyMovieClip("kid", 1);
    function outer(parameter) {
      var local = "local";
      function inner() { return [parameter, local, onTimeline, shared, hidden, typeof Math, kid._name]; }
      return inner();
    }
    trace(outer("parameter"));
    with (holder) { trace([inWith, hidden, gotten, onTimeline, shared]); }
    with (resolving) { trace([onTimeline, undeclared]); }
    trace([_root.onTimeline, _global.shared, typeof undeclared]);
  )"),
            "parameter,local,timeline,global,timeline hides it,object,kid\n"
            "with,with hides it,getter,timeline,global\n"
            "resolved onTimeline,resolved undeclared\n"
            "timeline,global,undefined\n");
}

}  // namespace
}  // namespace lirra
