#include <gmock/gmock.h>

#include "net/security/security_scope.h"
#include "player/movie/movie.h"
#include "script/objects/script_object.h"
#include "stream/amf/amf_reader.h"
#include "stream/amf/amf_writer.h"
#include "support/rtmp_wire.h"
#include "support/test_player.h"

namespace lirra::wire {
namespace {

constexpr char kAmfPreamble[] = R"(
  function Point() { this.runs++; }
  Point.prototype.runs = 0;
  QSSetPropFlags(Point.prototype, "runs", 1);
  Object.registerClass("Spot", Point);
  function chain(depth) { var o = {}; while (--depth > 0) o = {next: o}; return o; }
)";

// Its script keeps the value in question in the variable v.
class AmfPlayer : public TestPlayer {
 public:
  explicit AmfPlayer(const std::string& script, int version = 8) : TestPlayer({.draw = false}) {
    PlayScript(kAmfPreamble + script, version);
    scope_.Enter(Root().Domain());
  }

  ScriptObject& Root() { return *rootMovie->scriptObject; }
  std::optional<std::string> Written(AmfArrays arrays = AmfArrays::Named) {
    AmfWriter writer(*this, arrays);
    writer.WriteValue(Root().Get("v"));
    return writer.Ok() ? std::optional(std::string(AsText(writer.Bytes()))) : std::nullopt;
  }
  bool Read(const std::string& bytes) {
    AmfReader reader(*this, AsBytes(bytes));
    Root().Set("v", reader.ReadValue());
    return reader.Ok();
  }

 private:
  SecurityScope scope_{*this};
};

TEST(AmfWriter, WritesTheseBytes) {
  const std::pair<const char*, std::string> cases[] = {
      {"v = 5;", Bytes({0, 0x40, 0x14, 0, 0, 0, 0, 0, 0})},
      {"v = true;", Bytes({1, 1})},
      {"v = null;", Bytes({5})},
      {"v = this;", Bytes({6})},
      {"v = 'é';", Bytes({2, 0, 2, 0xC3, 0xA9})},
      {"v = {}; v.a = v;", Bytes({3, 0, 1, 'a', 7, 0, 0, 0, 0, 9})},
      {"v = new Number(1);", Bytes({13})},
  };
  for (const auto& [script, bytes] : cases) EXPECT_EQ(AmfPlayer(script).Written(), bytes) << script;
}

TEST(AmfWriter, ChoosesMarkersAndMembers) {
  const struct {
    std::string script, named, strict = named;
  } cases[] = {
      {"v = [1]; v[2] = chain;", "array3{0: 1}", "[1, undefined, undefined]"},
      {"v = [1]; v.x = 2;", "array1{0: 1, x: 2}"},
      {"v = {f: chain}; v.b = 1; v.h = 0; QSSetPropFlags(v, 'h', 1); p = {}; p.b = 2; p.h = 3; v.__proto__ = "
       "p;",
       "{b: 1, h: 3}"},
      {"v = new Point(); v.x = 1;", "Spot{runs: 1, x: 1}"},
      {"v = {}; v.d = new Date(12); v.x = new XML('<a b=\"c\"/>'); v.o = {}; v.p = v.o;",
       "{d: date 12, x: xml <a b=\"c\" />, o: {}, p: #1}"},
      {"v = 'x'; for (i = 0; i < 16; i++) v += v;", "long 65536"},
      {"v = 'x'; for (i = 0; i < 16; i++) v += v; v = v.substr(1);", '\'' + std::string(65535, 'x') + '\''},
  };
  for (const auto& c : cases) {
    AmfPlayer player(c.script);
    EXPECT_EQ(Describe(player.Written().value()), c.named) << c.script;
    EXPECT_EQ(Describe(player.Written(AmfArrays::StrictWherePossible).value()), c.strict) << c.script;
  }
}

TEST(AmfWriter, FailsOnWhatTheFormatCannotHold) {
  for (const char* script : {"v = chain(1025);", "v = {}; v.__proto__ = {__proto__: v};",
                             "s = 'x'; for (i = 0; i < 16; i++) s += s; v = {}; v[s] = 1;",
                             "v = []; for (i = 0; i < 65536; i++) v[i] = {}; v[i] = v[i - 1];"}) {
    EXPECT_EQ(AmfPlayer(script).Written(), std::nullopt) << script;
  }
}

TEST(AmfReader, RebuildsValues) {
  const std::string typed = '\x10' + Name("Spot") + MemberList({{"x", Number(3)}});
  const std::string unknown = '\x10' + Name("Other") + MemberList({{"x", Number(3)}});
  const struct {
    std::string bytes, expression, expected;
    int version = 8;
  } cases[] = {
      {Number(-1.5), "v", "-1.5"},
      {Bytes({1, 7}), "v === true", "true"},
      {'\4' + Name("/clip"), "v", "/clip"},
      {'\x0C' + U32(2) + "é", "v.length", "1"},
      {Object({{"a", Bytes({7, 0, 0})}, {"b", Bytes({7, 0, 5})}, {"c", Bytes({17})}, {"d", Null()}}),
       "[v.a == v, v.b, v.c, v.d, v instanceof Object]", "true,undefined,undefined,null,true"},
      {'\x08' + U32(3) + MemberList({{"1", String("b")}}), "v", "undefined,b,undefined"},
      {'\x0A' + U32(3) + '\x0B' + Number(1234).substr(1) + U16(300) + Object({}) + Bytes({7, 0, 1}),
       "[v[0].getTime(), v[1] == v[2]]", "1234,true"},
      {'\x0F' + U32(11) + "<a b='c'/> ", "v.firstChild.attributes.b + (v instanceof XML)", "ctrue"},
      {typed, "[v instanceof Point, v.constructor == Point, v.x, v.runs]", "true,true,3,1"},
      {unknown, "[v.x, typeof v.toString]", "3,function"},
      {unknown, "[v.x, typeof v.toString]", "3,undefined", 7},
  };
  for (const auto& c : cases) {
    AmfPlayer player("function show() { return String(" + c.expression + "); }", c.version);
    EXPECT_TRUE(player.Read(c.bytes)) << c.expression;
    EXPECT_EQ(player.Invoke(player.Root(), "show").ToUtf8(), c.expected) << c.expression;
  }
}

TEST(AmfReader, NotesEveryTruncationAndRunsNoConstructorForIt) {
  AmfPlayer player(R"(
    v = new Point(); v.list = [1, "two", true, new Date(5), new XML("<x/>"), chain(3)];
    Point.prototype.addProperty("runs", function () { return 0; }, function () { trace("constructed"); });
    delete v.runs;)");
  const std::string whole = player.Written(AmfArrays::StrictWherePossible).value();
  for (size_t size = 0; size < whole.size(); ++size) EXPECT_FALSE(player.Read(whole.substr(0, size))) << size;
  EXPECT_EQ(player.TakeTrace(), "");
  EXPECT_TRUE(player.Read(whole));
  EXPECT_EQ(player.TakeTrace(), "constructed\n");
}

TEST(AmfReader, RefusesEndlessNestingAndImpossibleLengths) {
  AmfPlayer player("v = chain(1024);");
  const std::string deepest = player.Written().value();
  EXPECT_TRUE(player.Read(deepest));
  EXPECT_FALSE(player.Read(Object({{"a", deepest}})));
  EXPECT_FALSE(player.Read('\x0A' + U32(0xFFFFFFFF) + Null()));
  EXPECT_FALSE(player.Read('\x0C' + U32(0xFFFFFFFB) + "text"));
}

TEST(Amf, SharedDataKeepsItsMarksAndSendsEachChangeOnce) {
  AmfPlayer player("v = {}; v.kept = 1; v.changed = {}; v.gone = null; v.sent = 4; copy = {};");
  ScriptObject& data = *player.Root().Get("v").AsObject();
  data.FindSlotByName("changed")->markByte = data.FindSlotByName("gone")->markByte = 1;
  data.FindSlotByName("sent")->markByte = 3;

  AmfWriter events(player);
  EXPECT_TRUE(events.WriteChangedMembers(data));
  EXPECT_FALSE(events.WriteChangedMembers(data));
  EXPECT_EQ(AsText(events.Bytes()),
            '\3' + U32(13) + Name("changed") + Object({}) + '\x0A' + U32(6) + Name("gone"));

  AmfWriter file(player);
  const size_t start = file.BeginTag(2);
  EXPECT_TRUE(file.WriteDataMembers(data, 7, true));
  file.EndBlock(start);
  const std::string members = U32(7) + Name("kept") + Number(1) + '\0' + Name("changed") + Object({}) + '\2' +
                              Name("gone") + Null() + '\2' + Name("sent") + Number(4) + '\3';
  EXPECT_EQ(AsText(file.Bytes()), Bytes({0, 0xBF}) + U32(members.size()) + members);

  AmfReader reader(player, file.Bytes());
  ScriptObject& copy = *player.Root().Get("copy").AsObject();
  EXPECT_EQ(Amf::ReadTagHeader(reader).value().length, members.size());
  const AmfReader::DataSummary summary = reader.ReadDataMembers(copy, reader.Size(), true);
  EXPECT_EQ(summary.revision, 7u);
  EXPECT_TRUE(summary.hasUnsentChanges);
  std::vector<int> marks;
  copy.ForEachSlot([&](const PropertySlot& slot) {
    if (!slot.Has(SlotFlags::DontEnum)) marks.push_back(slot.markByte);
  });
  EXPECT_THAT(marks, testing::ElementsAre(0, 1, 1, 1));
}

}  // namespace
}  // namespace lirra::wire
