#include <gmock/gmock.h>

#include "debugger/debugger_client.h"
#include "debugger/wire_numbers.h"
#include "foundation/gc/gc.h"

namespace lirra {
namespace {

using testing::Contains;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

TEST(DebugInspection, PushesMembersAndObjectsAsTheyChangeUnlessSquelched) {
  DebuggedPlayer player;
  player.Attach(R"(n = 1.5; s = 'é'; b = true; z = null; u = undefined; o = {}; delete z;
c = createEmptyMovieClip('kid', 1);
debugger;
c.removeMovieClip();
debugger;
hush = {}; delete n; trace(1);)");
  StopAfter(player, In::Continue);
  const uint32_t root = RootId(player), object = IdIn(player, "o"), clip = IdIn(player, "c");
  EXPECT_THAT(
      player.Heard(Out::MemberValue),
      testing::IsSupersetOf<std::string>(
          {Record(root, "n", 0).U32(0).U32(0x3FF80000), Record(root, "b", 1).U8(1), Record(root, "z", 5),
           Record(root, "u", 6), Record(root, "o", 3).U32(object), Record(root, "c", 4).U32(clip)}));
  EXPECT_THAT(player.Heard(Out::MemberValue), Not(Contains(HasSubstr("__proto__"))));
  EXPECT_THAT(player.Heard(Out::MemberText), Contains(Record(root, "s", 2).Text("é")));
  EXPECT_THAT(player.Heard(Out::NewObject), Contains(Wire().U32(object)));
  EXPECT_THAT(player.Heard(Out::DeleteMember), Contains(Wire().U32(root).Text("z")));
  EXPECT_THAT(player.Heard(Out::PlaceObject), Contains(Wire().U32(clip).Text("/kid")));

  player.heard.clear();
  StopAfter(player, In::Continue);
  EXPECT_THAT(player.Heard(Out::RemoveObject), Contains(Wire().U32(clip)));
  EXPECT_EQ(player.Ask(In::GetMember, Wire().U32(clip).Text(""), Out::Members), "");
  EXPECT_EQ(player.Ask(In::GetMember, Wire().U32(0).Text("c"), Out::Members), Record(0, "c", 4).U32(-1));

  player.Ask(In::SetSquelch, Wire().U32(1), Out::Squelch);
  player.heard.clear();
  player.Ask(In::Continue, {}, Out::FrameDone);
  for (const uint32_t type : {3, 4, 10, 11, 18, 28}) EXPECT_THAT(player.Heard(type), IsEmpty()) << type;
}

TEST(DebugInspection, CollectedObjectsAreReportedGone) {
  DebuggedPlayer player;
  player.Attach("for (i = 0; i < 50; i++) { o = {}; o.self = o; }");
  player.Ask(In::Continue, {}, Out::FrameDone);
  player.heard.clear();
  player.gc.Collect();
  const std::string id = player.Await(Out::RemoveObject);
  EXPECT_EQ(player.Ask(In::GetMember, Wire().Raw(id).Text(""), Out::Members), "");
}

TEST(DebugInspection, DumpsMembersWithAndWithoutGetters) {
  DebuggedPlayer player;
  player.Attach(
      R"(function Dot() { this.x = 0.25; this.on = false; this.tag = 'a'; this.no = null; this.none = undefined; }
dot = new Dot();
dot.addProperty('bad', function () { throw 'from a getter'; }, null);
dot.addProperty('twice', function () { debugger; return this.x * 2; }, null);
debugger;
trace('unharmed');)");
  StopAfter(player, In::Continue);
  const uint32_t dot = IdIn(player, "dot"), root = RootId(player);
  const Wire members = Record(dot, "x", 0)
                           .Text("0.25")
                           .Raw(Record(dot, "on", 1).U8(0))
                           .Raw(Record(dot, "tag", 2).Text("a"))
                           .Raw(Record(dot, "no", 5).Text("null"))
                           .Raw(Record(dot, "none", 6))
                           .Raw(Record(dot, "bad", 6, 0xA00));
  const std::string plain = player.Ask(In::GetMember, Wire().U32(dot).Text(""), Out::Members);
  EXPECT_THAT(plain, testing::StartsWith(Record(dot, "Dot", 3).U32(dot).U32(0).U32(0).Text("Dot")));
  EXPECT_THAT(plain, EndsWith(Wire(members).Raw(Record(dot, "twice", 6, 0xA00))));
  EXPECT_THAT(player.Ask(In::GetWithGetters, Wire().U32(root).Text("dot"), Out::Members),
              EndsWith(Wire(members).Raw(Record(dot, "twice", 0, 0xA00).Text("0.5"))));
  EXPECT_EQ(player.Ask(In::GetWithGetters, Wire().U32(dot).Text("twice"), 30),
            Record(dot, "twice", 0).Text("0.5"));
  EXPECT_EQ(player.Ask(In::GetMember, Wire().U32(dot).Text("absent"), Out::Members), "");
  EXPECT_EQ(player.Ask(In::GetMember, Wire().U32(99999).Text("x"), Out::Members), "");

  const std::string clip = player.Ask(In::GetMember, Wire().U32(root).Text(""), Out::Members);
  EXPECT_THAT(clip,
              HasSubstr(Record(root, "Dot", 3).U32(IdIn(player, "Dot")).U32(0).U16(1).U16(0).Text("Dot")));
  EXPECT_THAT(clip, HasSubstr(Record(root, "__x", 0).Text("0").Raw(Record(root, "__y", 0).Text("0"))));
  EXPECT_THAT(player.Ask(In::GetMember, Wire().U32(-2).Text("NaN"), Out::Members),
              EndsWith(Wire().Text("NaN")));
  EXPECT_EQ(player.Ask(In::Continue, {}, Out::Trace), Wire().Text("unharmed"));
}

TEST(DebugInspection, ReportsTheGettersOfNewObjectsWithoutEndlessRecursion) {
  DebuggedPlayer player;
  player.Attach(R"(function Cell() {}
Cell.prototype.addProperty('size', function () { return 'big'; }, null);
Cell.prototype.addProperty('next', function () { return new Cell(); }, null);
Cell.prototype.tag = 'no getter'; QSSetPropFlags(Cell.prototype, 'tag', 0x800);
cell = new Cell(); trace('done');)");
  player.Ask(In::Continue, {}, Out::Trace);
  const uint32_t cell = IdIn(player, "cell");
  EXPECT_THAT(player.Heard(Out::MemberText), Contains(Record(cell, "size", 2, 0xA00).Text("big")));
  EXPECT_THAT(player.Heard(Out::MemberText), Not(Contains(HasSubstr(Record(cell, "tag", 2)))));
}

// Native objects gain their accessors in the constructor, after the new object got its prototype, and what
// their setters change is worked out, not stored in members.
TEST(DebugInspection, ReportsTheGettersOfNativeObjectsOnceTheyAreBuiltAndWhenTheyChange) {
  DebuggedPlayer player;
  player.Attach(R"(node = new XMLNode(1, 'leaf'); doc = new XML('<?xml version="1.0"?><a/>');
node.nodeName = 'ns:renamed'; trace('done');)");
  player.Ask(In::Continue, {}, Out::Trace);
  const std::vector<std::string> texts = player.Heard(Out::MemberText);
  EXPECT_THAT(texts, Contains(Record(IdIn(player, "node"), "nodeName", 2, 0xA00).Text("leaf")));
  EXPECT_THAT(texts,
              Contains(Record(IdIn(player, "doc"), "xmlDecl", 2, 0xA00).Text("<?xml version=\"1.0\"?>")));
  // A setter changes members other than its own.
  EXPECT_THAT(texts, Contains(Record(IdIn(player, "node"), "prefix", 2, 0xA00).Text("ns")));
  EXPECT_THAT(texts, Contains(Record(IdIn(player, "node"), "localName", 2, 0xA00).Text("renamed")));
}

TEST(DebugInspection, ShowsFramesAndChangesTheirVariables) {
  DebuggedPlayer player;
  player.Attach(R"(function add(a, b) {
  var sum = a + b;
  trace(sum + ' ' + a + ' ' + outside + ' ' + box.flag + ' ' + box.odd);
}
outside = 1; box = {};
add(2, 3);)");
  BreakAtLine(player, 3);
  StopAfter(player, In::Continue);
  const std::string frame = player.Ask(In::GetFrame, Wire().U32(0), Out::Frame);
  const uint32_t id = U32At(frame, 8);
  EXPECT_EQ(frame, Wire()
                       .U32(0)
                       .U32(0)
                       .Raw(Record(id, "frame", 3).U32(id).U32(0).U32(0).Text("Object"))
                       .Raw(Record(id, "sum", 0).Text("5"))
                       .Raw(Record(id, "arguments", 0).Text("2"))
                       .Raw(Record(id, "a", 0).Text("2"))
                       .Raw(Record(id, "b", 0).Text("3")));
  EXPECT_EQ(U32At(player.Ask(In::GetFrame, Wire().U32(1), Out::Frame)), 1u);
  EXPECT_EQ(player.Ask(In::GetFrame, Wire().U32(2), Out::Frame), Wire().U32(-1));
  EXPECT_EQ(player.Ask(In::GetMember, Wire().U32(0).Text("sum"), Out::Members),
            Record(0, "sum", 0).Text("5"));

  const uint32_t box = IdIn(player, "box");
  EXPECT_EQ(
      player.Ask(In::SetVariable, Wire().U32(0).Text("sum").Text("String").Text("six"), Out::MemberText),
      Record(0, "sum", 2).Text("six"));
  player.Send(In::SetVariable, Wire().U32(0).Text("a").Text("null").Text(""));
  player.Send(In::SetVariable, Wire().U32(0).Text("outside").Text("number").Text("-2.5"));
  player.Send(In::SetVariable, Wire().U32(box).Text("odd").Text("number").Text("many"));
  player.debugger->HandleXmlCommand("<SETVARIABLE NAME='flag' TYPE='boolean' VALUE='TRUE' OBJECT='" +
                                    std::to_string(box) + "'/>");
  EXPECT_EQ(player.Ask(In::Continue, {}, Out::Trace), Wire().Text("six null -2.5 true NaN"));
}

TEST(DebugInspection, SettersWaitForTheStoppedScriptUnlessAskedFor) {
  DebuggedPlayer player;
  player.Attach("addProperty('p', function () {}, function (v) { trace(v); });\ndebugger;\ntrace('script');");
  StopAfter(player, In::Continue);
  player.Send(In::SetVariable, Wire().U32(RootId(player)).Text("p").Text("string").Text("deferred"));
  TurnOn(player, "invoke_setters");
  player.Send(In::SetVariable, Wire().U32(RootId(player)).Text("p").Text("string").Text("at once"));
  player.Ask(In::Continue, {}, Out::FrameDone);
  EXPECT_EQ(player.TakeTrace(), "at once\nscript\ndeferred\n");
}

TEST(DebugInspection, ReportsTheFocusedClipsPropertiesOnceAndThenTheirChanges) {
  DebuggedPlayer player;
  player.Attach("createEmptyMovieClip('kid', 1);");
  player.Ask(In::Continue, {}, Out::FrameDone);
  const uint32_t kid = IdIn(player, "kid");
  player.Send(In::SetFocus, Wire().U32(kid));
  player.Settle();
  EXPECT_THAT(player.Heard(Out::PropertyChanged), Contains(Wire().U32(kid).U16(13).Text("kid")));

  player.heard.clear();
  player.Send(In::SetProperty, Wire().U32(kid + 1).U16(6).Text("number").Text("50"));
  player.Send(In::SetProperty, Wire().U32(kid).U16(22).Text("number").Text("50"));
  player.Settle();
  player.debugger->HandleXmlCommand("<SETPROPERTY ID='7' TYPE='boolean' VALUE='false'/>");
  player.Settle();
  EXPECT_THAT(player.Heard(Out::PropertyChanged),
              testing::ElementsAre(Wire().U32(kid).U16(6).Text("50"), Wire().U32(kid).U16(7).Text("false")));
}

}  // namespace
}  // namespace lirra
