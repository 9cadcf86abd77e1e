#include <gmock/gmock.h>

#include <iterator>
#include <string>

#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/lookup/scope_objects.h"
#include "script/objects/native_call.h"
#include "support/test_player.h"

namespace lirra {
namespace {

// Each script reads a variable from inside a function, which files the search, then changes one thing that
// the search rests on and reads it again. A cache that missed the change would give the first answer twice.
struct ChangeCase {
  const char* what;
  const char* script;
  const char* trace;
  int version = 8;
};

const ChangeCase kChanges[] = {
    {"a member added to the timeline, which is searched before the globals",
     "_global.v = 'global'; function look() { return v; } trace(look()); trace(look());"
     "v = 'timeline'; trace(look());",
     "global\nglobal\ntimeline\n"},
    {"a member added to the class of clips",
     "_global.v = 'global'; function look() { return v; } trace(look()); trace(look());"
     "MovieClip.prototype.v = 'clip class'; trace(look());",
     "global\nglobal\nclip class\n"},
    {"a member added to the last prototype",
     "_global.v = 'global'; function look() { return v; } trace(look()); trace(look());"
     "Object.prototype.v = 'object class'; trace(look());",
     "global\nglobal\nobject class\n"},
    {"an inherited member shadowed nearer to the timeline",
     "Object.prototype.v = 'object class'; function look() { return v; } trace(look()); trace(look());"
     "MovieClip.prototype.v = 'clip class'; trace(look()); delete MovieClip.prototype.v; trace(look());",
     "object class\nobject class\nclip class\nobject class\n"},
    {"the value written again",
     "_global.v = 'old'; function look() { return v; } trace(look()); _global.v = 'new'; trace(look());",
     "old\nnew\n"},
    {"the member deleted",
     "_global.v = 'global'; function look() { return typeof v; } trace(look()); trace(look());"
     "delete _global.v; trace(look());",
     "string\nstring\nundefined\n"},
    {"the member deleted and made again after others, in another slot",
     "_global.v = 'first'; function look() { return v; } trace(look()); trace(look());"
     "delete _global.v; _global.w = 1; _global.v = 'again'; trace(look());",
     "first\nfirst\nagain\n"},
    {"a prototype given to the timeline",
     "_global.v = 'global'; function look() { return v; } trace(look()); trace(look());"
     "this.__proto__ = {v: 'own prototype'}; trace(look());",
     "global\nglobal\nown prototype\n"},
    {"a resolver given to the timeline, which is asked before the globals are searched",
     "_global.v = 'global'; function look() { return v; } trace(look()); trace(look());"
     "this.__resolve = function (name) { return 'resolved ' + name; }; trace(look());",
     "global\nglobal\nresolved v\n"},
    {"a getter put on a prototype that is searched first",
     "_global.v = 'stored'; function look() { return v; } trace(look()); trace(look());"
     "MovieClip.prototype.addProperty('v', function () { return 'got'; }, null); trace(look());",
     "stored\nstored\ngot\n"},
    {"a clip placed under the name",
     "_global.v = 'global'; function look() { return typeof v; } trace(look()); trace(look());"
     "createEmptyMovieClip('v', 1); trace(look());",
     "string\nstring\nmovieclip\n"},
    {"a clip renamed to the name",
     "_global.v = 'global'; createEmptyMovieClip('w', 1); function look() { return typeof v; }"
     "trace(look()); trace(look()); w._name = 'v'; trace(look());",
     "string\nstring\nmovieclip\n"},
    {"a clip of the name removed",
     "_global.v = 'global'; createEmptyMovieClip('v', 1); function look() { return typeof v; }"
     "trace(look()); trace(look()); v.removeMovieClip(); trace(look()); trace(look());",
     "movieclip\nmovieclip\nstring\nstring\n"},
    {"a member of a with block's object",
     "_global.v = 'global'; var o = {}; function look() { with (o) { return v; } } trace(look()); trace(look());"
     "o.v = 'with'; trace(look()); o = {v: 'other with'}; trace(look());",
     "global\nglobal\nwith\nother with\n"},
    {"a local of one function and not of another, searched from the same scopes",
     "_global.v = 'global'; var name = 'v'; function global() { var inner = function () {}; return eval(name); }"
     "function local() { var v = 'local'; var inner = function () { return v; }; return eval(name); }"
     "trace(global()); trace(global()); trace(local()); trace(global());",
     "global\nglobal\nlocal\nglobal\n"},
    {"a variable of the timeline read from functions of each timeline",
     "createEmptyMovieClip('a', 1); createEmptyMovieClip('b', 2); a.v = 'a'; b.v = 'b';"
     "a.look = function () { return v; }; _global.v = 'global'; function look() { return v; }"
     "trace([look(), look(), a.look(), a.look()]); delete a.v; trace([a.look(), look()]);",
     "global,global,global,global\nglobal,global\n"},
    {"a member hidden from older content",
     "_global.v = 'open'; function look() { return v; } trace(look()); trace(look());"
     "QSSetPropFlags(_global, 'v', 4096); trace(look());",
     "open\nopen\nundefined\n", 7},
    {"a member before it deleted, so that its slot moves",
     "_global.w = 'before'; _global.v = 'after'; function look() { return v; } trace(look()); trace(look());"
     "delete _global.w; trace(look());",
     "after\nafter\nafter\n"},
    {"a member before it deleted after the holder has gained another, so that its slot moves",
     "_global.w = 'before'; _global.v = 'after'; function look() { return v; } trace(look()); trace(look());"
     "_global.x = 'last'; trace(look()); delete _global.w; trace(look());",
     "after\nafter\nafter\nafter\n"},
    {"a text field bound to the variable, which then leads to the field",
     "var v = 'shown'; createTextField('f', 1, 0, 0, 10, 10); function look() { return v; }"
     "trace(look().scroll); trace(look().scroll); f.variable = 'v'; trace(look().scroll);",
     "undefined\nundefined\n1\n"},
    {"a getter put on the member that answered",
     "_global.v = 'stored'; function look() { return v; } trace(look()); trace(look());"
     "Object.prototype.addProperty.call(_global, 'v', function () { return 'got'; }, null); trace(look());",
     "stored\nstored\ngot\n"},
    {"a chain that ends and is made again, perhaps where it was, around an object that holds the name",
     "_global.v = 'global'; function make(o) { with (o) { return function () { return v; }; } }"
     "var s = ''; for (var i = 0; i < 3000; i++) { var f = make(i % 2 ? {} : {v: 'own'}); "
     "s += f().charAt(0) + f().charAt(0); f = null; } trace(s.split('oogg').join(''));",
     "\n"},
    {"a variable of the enclosing function, written between two reads of a closure",
     "_global.n = 'global'; function make() { var n = 1; return [function () { return n; }, function () { n++; }]; }"
     "var f = make(); trace(f[0]()); trace(f[0]()); f[1](); trace(f[0]());",
     "1\n1\n2\n"},
    {"a parameter of the enclosing function deleted, so that the timeline answers",
     "n = 'timeline'; function make(n) { return function (drop) { if (drop) delete n; return n; }; }"
     "var f = make('own'); trace(f()); trace(f()); trace(f(true)); trace(f());",
     "own\nown\ntimeline\ntimeline\n"},
    {"a with block's object that holds the name and then gains a getter for it",
     "var o = {v: 'own'}; function look() { with (o) { return v; } } trace(look()); trace(look());"
     "o.addProperty('v', function () { return 'got'; }, null); trace(look());",
     "own\nown\ngot\n"},
    {"a with block's array, whose elements answer",
     "var a = [7]; function look() { with (a) { return length; } } trace(look()); a.push(8); trace(look());",
     "1\n2\n"},
    {"a with block's clip that gains a child of the name",
     "_global.v = 'global'; createEmptyMovieClip('c', 1); function look() { with (c) { return typeof v; } }"
     "trace(look()); trace(look()); c.createEmptyMovieClip('v', 1); trace(look());",
     "string\nstring\nmovieclip\n"},
    {"names that differ in case only",
     "_global.v = 'small'; function look() { return v; } trace(look()); trace(look());"
     "V = 'capital'; trace(look());",
     "small\nsmall\nsmall\n"},
};

TEST(VariableCacheTest, FollowsEveryChangeThatMovesTheAnswer) {
  for (const ChangeCase& each : kChanges) {
    EXPECT_EQ(TraceOf(each.script, each.version), each.trace) << each.what;
  }
}

// What the cache answers, the full search answers too, after each of a series of changes.
class CachedLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string script = R"(
      _global.early = "early";
      _global.g = "global";
      var t = "timeline";
      var b = "bound";
      Object.prototype.p = "object class";
      createEmptyMovieClip("kid", 1);
    )";
    script += "function probe(name) { return eval(name); }\n";
    // For the lookups from inside functions without locals of their own.
    script += R"(
      function lookAll() {
        check("g"); check("t"); check("p"); check("kid"); check("fresh"); check("missing");
        check("Math"); check("toString"); check("b");
      }
      var o = {p: "with"};
      function lookWith() { with (o) { check("p"); check("g"); check("t"); } }
      kid.lookAll = lookAll;
      function make(t) { return function () { check("t"); check("g"); check("b"); }; }
      var inner = make("enclosing");
      // A function with locals reads the names after a closure of it has read them from the same chain.
      function withLocals(own) {
        var peek = function () { check("g"); check("t"); check("b"); check("own"); };
        peek(); peek(); check("g"); check("t"); check("b"); check("own");
        delete own; check("own"); peek();
        // A block's function declaration then gives the locals a name that the closure found further out.
        if (peek != null) { function g() {} }
        check("g"); peek();
      }
      // Reads of the variable action itself, from a closure, whose chain begins with the locals of the call that
      // made it, and from a function with locals of its own, each given to see() beside its name.
      var wo = {t: "with"};
      function reader(t, own) {
        var k = "maker";
        return function (drop) {
          see("t", t); see("own", own); see("k", k); see("g", g); see("b", b); see("p", p);
          if (drop) delete t;
          see("t", t);
          with (wo) { see("t", t); }
        };
      }
      var readInner = reader("enclosing", "given");
      function readOwn(own) {
        var k = "local";
        var keep = function () { return k + own; };
        see("own", own); see("k", k); see("g", g); see("t", t); see("missing", missing);
      }
    )";
    for (size_t i = 0; i < std::size(kSteps); ++i)
      script += "function change" + std::to_string(i) + "() { " + kSteps[i] + " }\n";
    player.PlayScript(script, 8);
    scope.Enter(Root().Domain());
  }
  ScriptObject& Root() { return *player.rootMovie->scriptObject; }
  void Change(size_t step) { player.Invoke(Root(), "change" + std::to_string(step)); }

  static constexpr const char* kSteps[] = {
      "_global.later = 1; inner(); delete _global.early; for (var i = 0; i < 300; i++) _global['m' + i] = i;",
      "g = 'shadowed on the timeline';",
      "delete g;",
      "MovieClip.prototype.p = 'clip class';",
      "delete MovieClip.prototype.p; Object.prototype.g = 'inherited';",
      "_global.fresh = 1; delete _global.g; _global.g = 'moved';",
      "kid._name = 'fresh';",
      "fresh.removeMovieClip();",
      "_root.__resolve = function (name) { return 'resolved'; };",
      "delete _root.__resolve; _root.__proto__ = {t: 'prototype', p: 'own'};",
      "Object.prototype.addProperty.call(_global, 'g', function () { return 'got'; }, null);",
      "QSSetPropFlags(_root, 't', 4096);",
      "MovieClip.prototype.createTextField.call(_root, 'field', 5, 0, 0, 10, 10);",
      "_root.field.variable = 'b';",
  };

  // The scope objects of the main timeline, each searched with every rule.
  VariableLookup FullSearch(ScriptValue atom) {
    VariableLookup found;
    VisitScopeObjects(player, nullptr, [&](ScriptObject& object) {
      if (const MemberLookup lookup = player.GetMemberCaseSensitive(object, atom, Resolve::Yes))
        found = {lookup, &object};
      return found.found;
    });
    return found;
  }

  void ExpectAgreement(const char* after) {
    for (const char* name : {"g", "t", "p", "kid", "missing", "toString", "Math", "fresh", "b"}) {
      const ScriptValue atom = player.InternInScope(name);
      const VariableLookup full = FullSearch(atom);
      for (int time = 0; time < 2; ++time) {
        const VariableLookup cached = player.GetVariable(nullptr, atom, Resolve::Yes);
        SCOPED_TRACE(testing::Message() << after << ": " << name << " #" << time);
        ASSERT_EQ(cached.found, full.found);
        EXPECT_EQ(cached.value, full.value);
        EXPECT_EQ(cached.owner, full.owner);
        EXPECT_EQ(cached.holder, full.holder);
        EXPECT_EQ(cached.heir, full.heir);
        // The same search from inside a function, whose locals come first.
        EXPECT_EQ(player.Invoke(Root(), "probe", {atom}), full.found ? full.value : ScriptValue::Undefined());
      }
    }
  }

  TestPlayer player;
  SecurityScope scope{player};
};

TEST_F(CachedLookupTest, AgreesWithTheFullSearchThroughChanges) {
  ExpectAgreement("at first");
  for (size_t step = 0; step < std::size(kSteps); ++step) {
    Change(step);
    ExpectAgreement(kSteps[step]);
  }
}

// The lookups of the running code itself, from functions without locals of their own, which the cache answers
// for the most part without a walk: a native function compares what the cache gives for a name, read twice
// from the calling function's frame, with the full search from the same frame.
class LookupInFunctionTest : public CachedLookupTest {
 protected:
  void SetUp() override {
    CachedLookupTest::SetUp();
    running = this;
    checkFunction = player.NewNativeFunction(&Check, 0);
    player.GetGlobalObject()->Set("check", ScriptValue::FromObject(checkFunction));
    seeFunction = player.NewNativeFunction(&See, 0);
    player.GetGlobalObject()->Set("see", ScriptValue::FromObject(seeFunction));
  }
  void TearDown() override { running = nullptr; }

  // The full search of the name of the first argument from the calling function's frame.
  static VariableLookup FullSearchFromCaller(NativeCall& call) {
    Player& player = call.player;
    const ScriptValue atom = player.InternInScope(call.args[0].ToCString());
    VariableLookup full;
    VisitScopeObjects(player, player.runFrames.Top()->Target(), [&](ScriptObject& object) {
      if (const MemberLookup lookup = player.GetMemberCaseSensitive(object, atom, Resolve::Yes))
        full = {lookup, &object};
      return full.found;
    });
    return full;
  }

  // The value that the caller read of the name must be the one that the full search finds.
  static void See(NativeCall& call) {
    ++running->seen;
    const VariableLookup full = FullSearchFromCaller(call);
    EXPECT_EQ(call.args[1], full.found ? full.value : ScriptValue::Undefined())
        << running->after << ": " << call.args[0].ToCString();
  }

  static void Check(NativeCall& call) {
    LookupInFunctionTest& test = *running;
    Player& player = call.player;
    const RunFrame* frame = player.runFrames.Top();
    ASSERT_TRUE(frame && frame->scope);
    ++test.checksMade;
    if (!frame->activation) ++test.withoutLocals;
    Timeline* target = frame->Target();
    const ScriptValue atom = player.InternInScope(call.args[0].ToCString());
    const VariableLookup full = FullSearchFromCaller(call);
    for (int time = 0; time < 2; ++time) {
      const VariableLookup cached = player.GetVariable(target, atom, Resolve::Yes);
      SCOPED_TRACE(testing::Message() << test.after << ": " << atom.ToCString() << " #" << time);
      ASSERT_EQ(cached.found, full.found);
      EXPECT_EQ(cached.value, full.value);
      EXPECT_EQ(cached.owner, full.owner);
      EXPECT_EQ(cached.holder, full.holder);
      EXPECT_EQ(cached.heir, full.heir);
    }
  }

  // Each call of `check` that the full search finds must be made: one that the cache misdirected would
  // otherwise go unseen.
  void Look(ScriptObject& on, const char* function, int checks) {
    const int before = checksMade;
    player.Invoke(on, function);
    if (FullSearch(player.InternInScope("check")).value != ScriptValue::FromObject(checkFunction)) checks = 0;
    EXPECT_EQ(checksMade - before, checks) << after << ": " << function;
  }

  void LookEverywhere(const char* after) {
    this->after = after;
    for (int time = 0; time < 2; ++time) {
      // First the closure, whose chain lives on: its answers may hold from the last look, with no end of a
      // chain since to move the count of changes.
      Look(Root(), "inner", 3);
      Look(Root(), "lookAll", 9);
      Look(Root(), "lookWith", 3);
      Look(Root(), "withLocals", 22);
      // The clip is renamed and then removed by the changes.
      for (const char* clip : {"kid", "fresh"}) {
        ScriptObject* object = player.ValueToObject(Root().Get(clip));
        if (object && object->GetTimeline()) Look(*object, "lookAll", 9);
      }
      Look(Root(), "inner", 3);
      // Unless a change has hidden see() itself.
      const bool seeable = FullSearch(player.InternInScope("see")).value == ScriptValue::FromObject(seeFunction);
      for (const char* function : {"readInner", "readOwn", "readInner"}) {
        const int before = seen;
        player.Invoke(Root(), function, {player.InternInScope("own")});
        const int reads = std::string_view(function) == "readOwn" ? 5 : 8;
        EXPECT_EQ(seen - before, seeable ? reads : 0) << after << ": " << function;
      }
      player.TakeWarnings();
    }
  }


  static inline LookupInFunctionTest* running = nullptr;
  const char* after = "";
  int withoutLocals = 0;
  int checksMade = 0;
  int seen = 0;
  ScriptObject* checkFunction = nullptr;
  ScriptObject* seeFunction = nullptr;
};

TEST_F(LookupInFunctionTest, AgreesWithTheFullSearchThroughChanges) {
  LookEverywhere("at first");
  for (size_t step = 0; step < std::size(kSteps); ++step) {
    Change(step);
    LookEverywhere(kSteps[step]);
  }
  EXPECT_GT(withoutLocals, 0);
}

}  // namespace
}  // namespace lirra
