#include <gmock/gmock.h>

#include <algorithm>
#include <random>
#include <utility>

#include "foundation/gc/fresh_stack.h"
#include "foundation/geometry/matrix.h"
#include "foundation/memory.h"
#include "net/security/security_manager.h"
#include "net/security/security_scope.h"
#include "player/input/context_menu.h"
#include "player/movie/movie.h"
#include "script/objects/atom_map.h"
#include "script/objects/clip_ref.h"
#include "script/objects/function_object.h"
#include "script/objects/native_call.h"
#include "script/objects/sandbox.h"
#include "support/test_player.h"

namespace lirra {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ObjectModelTest : public ::testing::Test {
 protected:
  // The test then has the rights of the movie.
  void Play(const std::string& source) {
    player.PlayScript(source, 8);
    scope.Enter(Root().Domain());
  }
  ScriptObject& Root() { return *player.rootMovie->scriptObject; }
  ScriptObject& Variable(std::string_view name) { return *player.ValueToObject(Root().Get(name)); }

  TestPlayer player;
  SecurityScope scope{player};
};

TEST_F(ObjectModelTest, MembersMatchAnOrderedListThroughRandomChanges) {
  Play("");
  ScriptObject& object = *player.NewObject();
  AtomMap& map = *player.gc.New<AtomMap>();
  std::vector<std::pair<std::string, int>> model;
  std::mt19937 random(7);
  for (int step = 0; step < 6000; ++step) {
    const std::string name = (random() % 2 ? "m" : "") + std::to_string(random() % (2 + step / 50));
    const ScriptValue atom = player.InternInScope(name);
    const auto known =
        std::find_if(model.begin(), model.end(), [&](auto& member) { return member.first == name; });
    const int expected = known == model.end() ? -1 : known->second;
    ASSERT_EQ(object.GetOwn(atom).value_or(ScriptValue::FromSmallInt(-1)).AsInt(), expected);
    ASSERT_EQ(map.Find(atom, true) ? map.Find(atom, true)->Get().AsInt() : -1, expected);
    if (random() % 2) {
      ASSERT_EQ(object.DeleteMember(atom), known != model.end());
      ASSERT_EQ(map.Remove(atom, true), known != model.end());
      if (known != model.end()) model.erase(known);
    } else {
      ASSERT_TRUE(object.Set(name, step) && map.Insert(atom, ScriptValue::FromSmallInt(step), true));
      (known == model.end() ? model.emplace_back(name, 0) : *known).second = step;
    }
  }
  std::vector<std::pair<std::string, int>> members;
  object.ForEachSlot(
      [&](PropertySlot& slot) { members.emplace_back(slot.Name().ToCString(), slot.Value().AsInt()); });
  EXPECT_EQ(members, model);
  EXPECT_EQ(map.Count(), model.size());
}

struct FirstTestPeer : NativePeer {
  explicit FirstTestPeer(int& liveCount) : NativePeer(NativeKind::Date), live(++liveCount) {}
  ~FirstTestPeer() override { --live; }
  int& live;
};
struct SecondTestPeer : NativePeer {};

TEST(NativePeerTest, IsTypedAndFinalizedExactlyOnce) {
  int live = 0;
  {
    TestPlayer player;
    ScriptObject& object = *player.NewObject();
    const FirstTestPeer& first = object.NewPeer<FirstTestPeer>(live);
    EXPECT_TRUE(object.Is(NativeKind::Date));
    EXPECT_EQ(object.PeerAs<FirstTestPeer>(), &first);
    EXPECT_EQ(object.PeerAs<SecondTestPeer>(), nullptr);

    // A method that holds the peer may go on with it after a script has replaced it.
    object.NewPeer<SecondTestPeer>();
    player.gc.Collect();
    EXPECT_EQ(live, 1);
    EXPECT_EQ(first.Owner(), nullptr);
    EXPECT_EQ(object.PeerAs<FirstTestPeer>(), nullptr);
    object.NewPeer<FirstTestPeer>(live);
  }
  EXPECT_EQ(live, 0);
}

TEST_F(ObjectModelTest, AnotherSiteCanNeitherReadNorChangeAnObject) {
  Play("var secret = {code: 1}; var hook = function () {};");
  ScriptObject& secret = Variable("secret");
  const ScriptValue code = player.InternInScope("code");
  const ScriptValue hook = Root().Get("hook");
  ScriptObject* ownGlobal = player.GetGlobalObject();
  {
    const SecurityScope other(player, player.security->ContextForUrlVersion(Url("http://other.example/a.lrm"),
                                                                            8, ContextMode::Network));
    EXPECT_TRUE(ScriptValue::FromObject(&secret).IsUndefined());
    EXPECT_TRUE(player.CheckedArgument(ScriptValue::FromObjectUnchecked(&secret)).IsNull());
    EXPECT_EQ(secret.FindSlot(code), nullptr);
    EXPECT_EQ(player.TakeWarnings(), "");

    EXPECT_FALSE(player.GetMember(secret, code));
    EXPECT_FALSE(player.GetMemberCaseSensitive(secret, code));
    EXPECT_FALSE(secret.Set("code", 2));
    EXPECT_FALSE(secret.DeleteMember(code));
    EXPECT_FALSE(secret.Watch(code, hook, {}));
    EXPECT_FALSE(secret.DefineAccessor(code, hook, hook));
    EXPECT_THAT(player.TakeWarnings(), HasSubstr("other.example"));

    // A main timeline can be named and asked where it is, but keeps its variables.
    EXPECT_EQ(player.FindTarget(nullptr, "_level0"), player.rootMovie);
    EXPECT_EQ(player.FindTargetChecked(nullptr, "_level0"), nullptr);
    EXPECT_TRUE(player.GetMemberByName(Root(), "_x"));
    EXPECT_EQ(player.LookupPath(&Root(), "secret"), nullptr);
    EXPECT_NE(player.GetGlobalObject(), ownGlobal);
  }
  EXPECT_EQ(secret.Get("code").AsInt(), 1);
}

// Code of an old movie that runs with the rights of a newer one still sees the clips of old movies as open.
TEST_F(ObjectModelTest, OldCodeReachesTheClipsOfOldMoviesWhateverItsRights) {
  player.PlayScript("var secret = 1;", 5);
  const ScriptValue secret = player.InternInScope("secret");
  const SecurityScope newer(player, player.security->ContextForUrlVersion(Url("http://other.example/a.lrm"),
                                                                          8, ContextMode::Network));
  for (const int version : {5, 8}) {
    SCOPED_TRACE(version);
    const int depth = player.runFrames.Depth();
    player.PushRunFrame().version = static_cast<uint8_t>(version);
    EXPECT_EQ(Root().FindSlot(secret) != nullptr, version == 5);
    EXPECT_EQ(Root().Set("secret", 2), version == 5);
    EXPECT_EQ(Sandbox::CanAccessMovie(player, player.rootMovie), version == 5);
    player.PopRunFrames(depth);
  }
  player.TakeWarnings();
}

TEST_F(ObjectModelTest, HandlersOfPrototypesShowInTheEventMask) {
  Play(R"(
    #sprite Leaf
    #end
    #place 1 Leaf as leaf
    leaf.__proto__ = {onEnterFrame: function () {}};
    leaf.onEnterFrame = leaf.onPress = leaf.onOther = function () {};
  )");
  player.RunFrames();
  ScriptObject& leaf = Variable("leaf");
  EXPECT_EQ(leaf.EventMask(), EventBits(ClipEvent::EnterFrame, ClipEvent::Press));
  leaf.DeleteMember(player.InternInScope("onEnterFrame"));
  leaf.DeleteMember(player.InternInScope("onPress"));
  EXPECT_EQ(leaf.EventMask(), EventBits(ClipEvent::EnterFrame));
}

TEST_F(ObjectModelTest, GeometryIsReadFromOwnMembersUpToTheFirstMissing) {
  Play(R"(
    var partial = {x: 10.9, y: "20", width: 5.2};
    partial.__proto__ = {height: 1};
    var matrix = {a: 2, b: 0, c: 0, d: 0.5, tx: 1.53, ty: -1.53};
  )");
  Rect rect{};
  EXPECT_FALSE(player.ValueToRect(Root().Get("partial"), rect));
  EXPECT_THAT((std::array{rect.xmin, rect.xmax, rect.ymin, rect.ymax}), ElementsAre(10, 16, 20, 0));
  Matrix matrix;
  EXPECT_TRUE(player.ValueToMatrix(Root().Get("matrix"), matrix));
  EXPECT_EQ(matrix, Matrix::FromFloat(2, 0, 0, 0.5, 30, -30));
}

TEST_F(ObjectModelTest, TargetsOfVariablesAndFrames) {
  Play(R"(
    #sprite Leaf
      #frame
      #label second
    #end
    #place 1 Leaf as leaf
  )");
  Timeline* leaf = Variable("leaf").GetTimeline();
  EXPECT_EQ(player.AbsoluteVariablePath(leaf, "x"), "_level0/leaf:x");
  EXPECT_EQ(player.AbsoluteVariablePath(leaf, "_parent.x"), "_level0/:x");
  EXPECT_EQ(player.AbsoluteVariablePath(leaf, "../absent:x"), "_level0/absent:x");

  const auto frameOf = [&](std::string_view text) {
    const std::optional<FrameTarget> target = player.ResolveFrameTarget(text, player.rootMovie);
    return target
               ? player.GetTargetPath(target->clip, PathSyntax::Slash) + " " + std::to_string(target->frame)
               : "none";
  };
  EXPECT_EQ(frameOf("3"), "/ 2");
  EXPECT_EQ(frameOf("leaf:second"), "/leaf 1");
  EXPECT_EQ(frameOf("/leaf:1"), "/leaf 0");
  for (const char* text : {"0", "2.5", "absent:1", "leaf:third"}) EXPECT_EQ(frameOf(text), "none") << text;

  // A name is cut after 127 characters, and the rest is the next name.
  const std::string longName(TargetPath::kMaxNameLength, 'n');
  Root().Set(longName, &Root());
  EXPECT_EQ(player.FindTarget(nullptr, longName + "leaf"), leaf);
}

TEST_F(ObjectModelTest, ContextMenuKeepsTheFirstValidItems) {
  Play(R"(
    var menu = new ContextMenu(function (owner, menu) { menu.builtInItems.zoom = owner != _root; });
    menu.builtInItems.quality = menu.builtInItems.play = false;
    menu.customItems.push(new ContextMenuItem("Settings", function () {}), new ContextMenuItem("No handler"));
    for (var i = 0; i < 20; i++) menu.customItems.push(new ContextMenuItem("Item " + i, function () {}, i == 1));
    menu.customItems.length = 2000000000;
  )");
  ContextMenuTable table;
  const auto items = player.ContextMenuObject(Root(), Variable("menu"), table, false, MenuKind::Full, true);
  ASSERT_EQ(items.size(), 15u);
  EXPECT_EQ(items[14].caption, "Item 14");
  EXPECT_TRUE(items[1].separatorBefore && items[1].enabled && !items[0].separatorBefore);
  using enum MenuEntry;
  for (const MenuEntry entry : {ZoomIn, AfterZoom, QualityLow, AfterQuality, Play})
    EXPECT_FALSE(table[entry].shown);
  for (const MenuEntry entry : {Loop, AfterLoop, Rewind, BeforeSettings, Print})
    EXPECT_TRUE(table[entry].shown);
}

TEST_F(ObjectModelTest, OnlyFunctionsWithNamesNeedAnActivation) {
  Play("");
  // No name, one parameter, two registers, the flags, the parameter's register and name, the body's length.
  const auto parse = [&](uint8_t flags, uint8_t parameterRegister, std::vector<uint8_t> body) {
    std::vector<uint8_t> bytes = {0, 1, 0, 2, flags, 0, parameterRegister, 'p', 0, 200, 0};
    const auto payloadEnd = static_cast<int32_t>(bytes.size());
    bytes.insert(bytes.end(), body.begin(), body.end());
    return FunctionCode::Parse(player, {MovieBuffer::CopyOf(bytes), 0, payloadEnd}, true);
  };
  constexpr uint8_t kAllSuppressed = 0x2A;
  constexpr uint8_t kDeclareLocal = 0x41;
  EXPECT_FALSE(parse(kAllSuppressed, 1, {0x96, 1, 0, kDeclareLocal, 0x17})->needsActivation);
  EXPECT_FALSE(parse(kAllSuppressed, 1, {0x96, 0xFF, 0xFF})->needsActivation);
  EXPECT_TRUE(parse(kAllSuppressed, 1, {0x17, kDeclareLocal})->needsActivation);
  EXPECT_TRUE(parse(kAllSuppressed, 0, {})->needsActivation);
  EXPECT_TRUE(parse(0x0A, 1, {})->needsActivation);
  EXPECT_EQ(parse(kAllSuppressed, 1, {0x17})->body.Bytes().size(), 1u);
}

// Only parameters that a write would add as bare slots, one after the other, may skip the write.
TEST_F(ObjectModelTest, OnlyPlainNamedParametersGoStraightIntoTheActivation) {
  Play("");
  // Each parameter as its register, 0 for a named one, and its name.
  const auto plain = [&](std::vector<std::pair<uint8_t, std::string>> parameters) {
    std::vector<uint8_t> bytes = {0, static_cast<uint8_t>(parameters.size()), 0, 4, 0x2A, 0};
    for (const auto& [number, name] : parameters) {
      bytes.push_back(number);
      bytes.insert(bytes.end(), name.begin(), name.end());
      bytes.push_back(0);
    }
    bytes.insert(bytes.end(), {1, 0});
    const auto payloadEnd = static_cast<int32_t>(bytes.size());
    bytes.push_back(0);
    return FunctionCode::Parse(player, {MovieBuffer::CopyOf(bytes), 0, payloadEnd}, true)->namesPlainLocals;
  };
  EXPECT_TRUE(plain({}));
  EXPECT_TRUE(plain({{0, "a"}, {0, "b"}, {1, "A"}, {2, "a"}}));
  // Each after "a": the same name under one case rule or the other, a name of the engine's or one that spells
  // a number.
  for (const std::string second : {"a", "A", "this", "Arguments", "_b", "onLoad", "Other", "3", ""}) {
    EXPECT_FALSE(plain({{0, "a"}, {0, second}})) << second;
  }
}

// A new function takes the links that its class and then an object of its own would give it one write after
// the other, and a new plain object those of Object, whatever the scripts have done to the two classes.
TEST(ObjectMakingTest, NewFunctionsAndObjectsAreLinkedAsTheirClassesLinkThem) {
  const char* const changes[] = {
      "",
      "Function.prototype.addProperty('prototype', function () { return 1; }, function (v) { seen = v; });",
      "Object.prototype.addProperty('constructor', function () { return 1; }, function (v) { seen = v; });",
      "Object.prototype = 5;",
      "delete Object.prototype;",
      "_global.Object = 5;",
      "Function.prototype = {own: 1};",
      "delete Function.prototype;",
      "_global.Function = undefined;",
      "Function.prototype.onEnterFrame = function () {};",
      "Object.prototype.onPress = function () {};",
      "Object.prototype.onPress = function () {};"
      " Function.prototype.addProperty('prototype', function () { return 1; }, function (v) { seen = v; });",
      // Longer than a walk along prototypes may go.
      "var p = Object.prototype; for (var i = 0; i < 300; i++) { var q = {}; q.__proto__ = p; p = q; }"
      " Function.prototype.__proto__ = p;",
  };
  for (const int version : {5, 8}) {
    for (const char* change : changes) {
      SCOPED_TRACE(testing::Message() << "version " << version << ": " << change);
      TestPlayer player;
      player.PlayScript(std::string("function f() {} seen = 0; ") + change, version);
      ScriptObject& root = *player.rootMovie->scriptObject;
      const SecurityScope scope(player, root.Domain());
      const auto members = [&](const ScriptObject& object) {
        std::vector<std::string> list;
        object.ForEachSlot([&](const PropertySlot& slot) {
          const ScriptValue value = slot.Value();
          list.push_back(
              slot.Name().ToCString() + "=" +
              (value.IsObject() ? player.DebugClassName(*value.AsObject()) : player.ValueToText(value)) +
              "/" + std::to_string(static_cast<int>(slot.flags)));
        });
        return list;
      };
      const std::optional<ScriptValue> objectClass = player.GetGlobalObject()->GetOwn(player.names.objectClass);
      const std::optional<ScriptValue> objectPrototype =
          objectClass && objectClass->IsObject() ? objectClass->AsObject()->GetOwn(player.names.prototype)
                                                 : std::nullopt;
      // Inline slots, slots made with the object, and slots with an index.
      for (const uint32_t capacity : {0u, 5u, 12u}) {
        bool& stale = player.frame.eventMasksDirty;
        stale = false;
        ScriptObject& plain = *player.NewPlainObject(capacity);
        const bool plainStale = std::exchange(stale, false);
        ScriptObject& attached = *player.NewObject(capacity);
        player.AttachClassPrototype(attached, player.names.objectClass);
        EXPECT_EQ(members(plain), members(attached));
        EXPECT_EQ(plain.CachedPrototype(), attached.CachedPrototype());
        // And as the two whole writes leave an object.
        stale = false;
        ScriptObject& written = *player.NewObject(capacity);
        if (objectPrototype) {
          written.SetMember(player.names.constructor, *objectClass, SlotFlags::Internal);
          written.SetMember(player.names.proto, *objectPrototype, SlotFlags::Internal);
        }
        EXPECT_EQ(members(plain), members(written));
        EXPECT_EQ(plain.CachedPrototype(), written.CachedPrototype());
        EXPECT_EQ(plainStale, std::exchange(stale, false));
      }
      const FunctionCode& code = *player.ValueToObject(root.Get("f"))->AsFunction()->code;
      // Prototypes with handlers leave the clips' event masks to be worked out again.
      bool& stale = player.frame.eventMasksDirty;
      stale = false;
      FunctionObject& made = *player.NewFunctionObject(code);
      const std::string madeSeen = player.ValueToText(root.Get("seen"));
      const bool madeStale = std::exchange(stale, false);
      root.Set("seen", 0);
      FunctionObject& linked = *player.gc.New<FunctionObject>(player, code);
      player.AttachClassPrototype(linked, player.names.functionClass, true);
      player.AddPrototypeObject(linked);
      EXPECT_EQ(madeSeen, player.ValueToText(root.Get("seen")));
      EXPECT_EQ(madeStale, stale);
      EXPECT_EQ(members(made), members(linked));
      EXPECT_EQ(made.CachedPrototype(), linked.CachedPrototype());
      const std::optional<ScriptValue> madePrototype = made.GetOwn(player.names.prototype);
      const std::optional<ScriptValue> linkedPrototype = linked.GetOwn(player.names.prototype);
      ASSERT_EQ(madePrototype.has_value(), linkedPrototype.has_value());
      if (!madePrototype || !madePrototype->IsObject()) continue;
      ScriptObject& ownPrototype = *madePrototype->AsObject();
      EXPECT_EQ(members(ownPrototype), members(*linkedPrototype->AsObject()));
      EXPECT_EQ(ownPrototype.CachedPrototype(), linkedPrototype->AsObject()->CachedPrototype());
      const std::optional<ScriptValue> constructor = ownPrototype.GetOwn(player.names.constructor);
      EXPECT_TRUE(constructor && constructor->ObjectOrNull() == &made);
    }
  }
}

// A new function is made without its prototype object, which it makes when something first reaches its
// members. Whatever reaches them first, and whatever the scripts did to Object and Function between the
// making and then, the function and that object are what they would have been had the object been made with
// it.
TEST(ObjectMakingTest, AFunctionMakesItsPrototypeObjectAsItWouldHaveBeenMadeWithIt) {
  // Each gets the function, and `old` is the prototype of Object from before the change; it tells what it
  // sees.
  const char* const accesses[] = {
      "return typeof f.prototype + (f.prototype.constructor == f) + (f.prototype.__proto__ == old);",
      "return typeof f.PROTOTYPE + typeof f.Prototype;",
      "f.prototype = 5; return f.prototype;",
      "return (delete f.prototype) + typeof f.prototype;",
      "var o = new f(); return (o.__proto__ == f.prototype) + ',' + (o.constructor == f) + (o instanceof f);",
      "return ({}) instanceof f;",
      "var s = ''; for (var k in f) s += k + ','; return s;",
      "QSSetPropFlags(f, null, 0, 1); var s = ''; for (var k in f) s += k + '=' + typeof f[k] + ','; return "
      "s;",
      "f.x = 1; QSSetPropFlags(f, null, 0, 1); var s = ''; for (var k in f) s += k + ','; return s;",
      "QSSetPropFlags(f, 'constructor', 0, 3); delete f.constructor; QSSetPropFlags(f, null, 0, 1);"
      " var s = ''; for (var k in f) s += k + ','; return s;",
      "return f.hasOwnProperty('prototype') + ',' + f.isPropertyEnumerable('prototype');",
      "QSSetPropFlags(f, 'prototype', 0, 1); return f.isPropertyEnumerable('prototype');",
      "var s = ''; f.watch('prototype', function (n, o, v) { s += typeof o; return v; }); f.prototype = 1;"
      " return s + f.prototype;",
      "f.addProperty('prototype', function () { return 'got'; }, null); return f.prototype;",
      "return (f.__proto__ == Function.prototype) + typeof f.prototype;",
      "with (f) { return typeof prototype + (prototype == f.prototype); }",
      "var o = {}; o.__proto__ = f; return typeof o.prototype + (o.prototype == f.prototype);",
      "f.prototype.m = 3; return (new f()).m + typeof f.prototype.hasOwnProperty;",
      "return f.prototype.isPrototypeOf(new f()) + ',' + old.isPrototypeOf(f.prototype);",
      "var p = f.prototype; p.__proto__ = null; return typeof p.toString + typeof f.prototype.toString;",
      "f.prototype.constructor = 1; return f.prototype.constructor + typeof (new f()).constructor;",
  };
  // Each ends by telling whether it took.
  const char* const changes[] = {
      "return true;",
      "QSSetPropFlags(Object, 'prototype', 0, 7); Object.prototype = {replaced: 1};"
      " return Object.prototype.replaced == 1;",
      "QSSetPropFlags(Object, 'prototype', 0, 7); delete Object.prototype;"
      " var deleted = Object.prototype == undefined; _global.Object = 5; return deleted;",
      "Object.prototype.addProperty('constructor', function () { return 'c'; }, function (v) {});"
      " return version < 6 || Object.prototype.constructor == 'c';",
      "Object.prototype.prototype = 'inherited'; return ({}).prototype == 'inherited';",
      "QSSetPropFlags(Function, 'prototype', 0, 7); Function.prototype = {own: 1};"
      " return version < 6 || Function.prototype.own == 1;",
      "Function.prototype.addProperty('prototype', function () { return 'p'; }, function (v) {});"
      " return version < 6 || g.__proto__.prototype == 'p';",
  };
  for (const int version : {5, 6, 7, 8}) {
    for (const char* change : changes) {
      SCOPED_TRACE(testing::Message() << "version " << version << ": " << change);
      TestPlayer player;
      std::string source =
          "function g() {} var old = Object.prototype; var version = " + std::to_string(version) +
          "; function change() {" + change + "} var accesses = [";
      for (const char* access : accesses) source += "function (f) {" + std::string(access) + "},";
      player.PlayScript(source + "];", version);
      ScriptObject& root = *player.rootMovie->scriptObject;
      const SecurityScope scope(player, root.Domain());
      FunctionObject& defined = *player.ValueToObject(root.Get("g"))->AsFunction();
      ScriptObject& accessList = *player.ValueToObject(root.Get("accesses"));
      const ScriptObject* old = player.ValueToObject(root.Get("old"));
      // For each access a function made now and one made with its prototype object, by the plain steps.
      std::vector<std::pair<RootedObject<FunctionObject>, RootedObject<FunctionObject>>> made;
      made.reserve(std::size(accesses));
      for (size_t i = 0; i < std::size(accesses); ++i) {
        FunctionObject* later = player.NewFunctionObject(*defined.code);
        FunctionObject* withIt = player.gc.New<FunctionObject>(player, *defined.code);
        player.AttachClassPrototype(*withIt, player.names.functionClass, true);
        player.AddPrototypeObject(*withIt);
        for (FunctionObject* function : {later, withIt}) {
          function->scope = defined.scope;
          function->definingClip = defined.definingClip;
          function->movie = defined.movie;
        }
        made.emplace_back(later, withIt);
      }
      ASSERT_TRUE(player.InvokeFunction(*player.ValueToObject(root.Get("change")), &root).AsBool());
      // The members as the scripts could see them, the function and its prototype object named as such.
      const auto members = [&](ScriptObject& function) {
        const std::optional<ScriptValue> own = function.GetOwn(player.names.prototype);
        std::string list;
        for (ScriptObject* object : {&function, own && own->IsObject() ? own->AsObject() : nullptr}) {
          if (!object) continue;
          object->ForEachSlot([&](const PropertySlot& slot) {
            const ScriptValue value = slot.Value();
            const std::string shown = !value.IsObject()               ? player.ValueToText(value)
                                      : value.AsObject() == &function ? "function"
                                      : own && value == *own          ? "own"
                                      : value.AsObject() == old       ? "old"
                                                                : player.DebugClassName(*value.AsObject());
            list += slot.Name().ToCString() + "=" + shown + "/" +
                    std::to_string(static_cast<int>(slot.flags)) + " ";
          });
          list += object->CachedPrototype() == old ? "(old) | " : "| ";
        }
        return list;
      };
      for (size_t i = 0; i < std::size(accesses); ++i) {
        SCOPED_TRACE(accesses[i]);
        ScriptObject& access = *player.ValueToObject(accessList.GetIndexed(static_cast<int32_t>(i)));
        std::string seen[2];
        std::string after[2];
        for (int kind = 0; kind < 2; ++kind) {
          FunctionObject& function = kind == 0 ? *made[i].first : *made[i].second;
          const ScriptValue argument = ScriptValue::FromObjectUnchecked(&function);
          seen[kind] = player.ValueToText(player.InvokeFunction(access, &root, {argument}));
          after[kind] = members(function);
        }
        EXPECT_EQ(seen[0], seen[1]);
        EXPECT_EQ(after[0], after[1]);
      }
      player.TakeWarnings();
    }
  }
}

// An array made by pushes keeps its elements as bare values while scripts read them, overwrite them and sort
// them, rather than giving each a slot and a name.
TEST_F(ObjectModelTest, ElementsStayWithoutSlotsThroughReadsWritesAndSorts) {
  Play(R"(
    var a = [], sorted = [];
    for (var i = 0; i < 100; i++) {
      a.push(i);
      sorted.push(99 - i);
    }
    function touch() {
      a[7] = "seven";
      return a[5] + a[99];
    }
    var read = touch() + a[5] + a[99];
    a[7] = "seven";
    sorted.sort(function (x, y) { return x - y; });
  )");
  EXPECT_EQ(Root().Get("read").AsInt(), 208);
  for (const char* name : {"a", "sorted"}) {
    EXPECT_EQ(Variable(name).Elements().size(), 100u) << name;
  }
  EXPECT_EQ(player.ValueToText(Variable("a").GetIndexed(7)), "seven");
  EXPECT_EQ(Variable("sorted").GetIndexed(0).AsInt(), 0);
  EXPECT_EQ(Variable("sorted").GetIndexed(99).AsInt(), 99);
}

// An object that dies releases the counts that its members hold, however its table was laid out: inline, in
// the room it was made with, moved out, with holes, closed up, emptied, or with bare elements.
TEST_F(ObjectModelTest, ADeadObjectReleasesWhatItsMembersHold) {
  Play("");
  std::vector<RootedObject<ScriptObject>> targets;
  // Every member has a name of its own; the first members that this call makes every other one are deleted.
  const auto holding = [&](ScriptObject* holder, size_t members, size_t deleted = 0) {
    const size_t first = targets.size();
    const auto name = [&](size_t number) { return player.InternInScope("m" + std::to_string(number)); };
    for (size_t i = 0; i < members; ++i) {
      targets.emplace_back(player.NewObject());
      holder->SetMember(name(first + i), ScriptValue::FromObject(targets.back()));
    }
    for (size_t i = 0; i < deleted; ++i) holder->DeleteMember(name(first + i * 2));
    return holder;
  };
  OnFreshStack([&] {
    holding(player.NewObject(), 1);
    holding(player.NewObject(), 4, 1);
    holding(player.NewObject(12), 12, 3);
    holding(player.NewObject(), 30, 12);
    // Holes closed without growing, then grown from the inline slots.
    holding(holding(player.NewObject(), 4, 2), 6);
    for (const int before : {3, 9}) {
      ScriptObject* cleared = holding(player.NewObject(), before);
      cleared->ClearMembers();
      holding(cleared, 2);
    }
    for (const bool spread : {false, true}) {
      ScriptObject* array = holding(player.NewArrayObject(0), 2);
      for (int i = 0; i < 6; ++i) {
        targets.emplace_back(player.NewObject());
        array->ArrayPush(ScriptValue::FromObject(targets.back()));
      }
      if (spread) array->FindSlot(player.InternInScope("3"));
      holding(array, 3);
    }
  });
  const auto held = std::count_if(targets.begin(), targets.end(), [](auto& target) { return target->RefCount() > 1; });
  ASSERT_EQ(held, 65);
  OnFreshStack([&] { player.gc.Collect(); });
  for (size_t i = 0; i < targets.size(); ++i) EXPECT_EQ(targets[i]->RefCount(), 1) << i;
}

// A script that traces has used up its time.
struct StallingPlayer : TestPlayer {
  void WriteTrace(std::string_view line) override {
    TestPlayer::WriteTrace(line);
    limits.timedSince -= limits.timeoutMs + 1;
  }
};

// The array is mostly missing elements, though few enough that its methods do not refuse it.
// The room that a new object is made with is a hint: an array for millions of elements, which it keeps apart from
// its members, may ask for more than the heap holds, and is then made without it, the movie going on.
TEST_F(ObjectModelTest, RoomForMembersThatTheHeapCannotHoldIsLeftOut) {
  Play("");
  player.gc.SetHeapLimit(size_t{64} << 20);
  ScriptObject* array = player.NewArrayObject(4'000'000);
  EXPECT_FALSE(Memory::IsExhausted());
  ASSERT_NE(array, nullptr);
  EXPECT_TRUE(array->ArrayPush(ScriptValue::FromSmallInt(7)));
  EXPECT_EQ(array->GetLength(), 1);
  player.gc.SetHeapLimit(Gc::kDefaultHeapLimit);
  Memory::SetExhausted(false);
}

TEST(NativeLoopTest, EndsWithTheScriptsTime) {
  for (const std::string call :
       {"join('')", "reverse()", "shift()", "concat()", "slice()", "splice(0)", "broadcastMessage('x')"}) {
    StallingPlayer player;
    player.PlayScript(
        "var a = new Array(1000000); QSBroadcaster.initialize(a); a._listeners = a;"
        "trace('before'); a." +
            call + "; trace('after');",
        8);
    EXPECT_EQ(player.TakeTrace(), "before\n") << call;
  }
}

// Counted as one action each, thousands of these would run between two looks at the clock.
TEST(NativeLoopTest, OneHeavyStepIsFollowedByALookAtTheClock) {
  const std::string setUp = R"(
      var s = "a";
      for (var i = 0; i < 22; i++) s += s;
      var t = s.substr(1 << 21) + "b", o = {};
      function f() {})";
  for (const std::string step :
       {"s.toUpperCase()", "parseInt(s)", "s - 1", "s == t", "s < t", "o[s]", "s.indexOf(t)",
        "s.lastIndexOf(t)", "s.split(t)", "f.apply(o, {length: 100000})"}) {
    StallingPlayer player;
    player.PlayScript(setUp + "trace('before'); " + step + "; trace('after');", 8);
    EXPECT_EQ(player.TakeTrace(), "before\n") << step;
  }
}

// Doubling a text costs little in actions: results of 65536 units or more since the last look at the clock
// bring on the next one at once. The whole that the set-up makes is one such look.
TEST(NativeLoopTest, ALongConcatenationIsFollowedByALookAtTheClock) {
  for (const auto& [halves, trace] : {std::pair{"h + h", "before\n"}, {"h + 'b'", "before\nafter\n"}}) {
    StallingPlayer player;
    player.PlayScript(std::string("var h = 'a'; for (var i = 0; i < 15; i++) h += h; var whole = h + h;"
                                  "trace('before'); var s = ") +
                          halves + "; trace('after');",
                      8);
    EXPECT_EQ(player.TakeTrace(), trace) << halves;
  }
}

}  // namespace
}  // namespace lirra
