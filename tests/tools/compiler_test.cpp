// The expected bytes are written out by hand, so that compiler and interpreter cannot agree on a mistake.
// What compiled scripts do is tested by the cases in language/.

#include "cuec/compiler/compiler.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "cuec/movie_source.h"
#include "platform/scratch_folder.h"

namespace lirra::cue {
namespace {

using build::Bytes;

Bytes BytesOf(const std::string& source, int version) {
  return Compile(Source{"t.cue", source}, version).bytes;
}

std::string ErrorOf(Source source, int version = 8) {
  try {
    CompileMovie(std::move(source), version).Build();
  } catch (const CompileError& error) {
    return error.what();
  }
  return "no error";
}

size_t Find(const Bytes& bytes, std::span<const uint8_t> wanted) {
  return std::search(bytes.begin(), bytes.end(), wanted.begin(), wanted.end()) - bytes.begin();
}

std::string Repeated(const std::string& text, int count) {
  std::string all;
  while (count-- > 0) all += text;
  return all;
}

TEST(Compiler, WritesTheActionsOfEachConstruct) {
  // clang-format off
  const struct { const char* source; int version; Bytes bytes; } kCases[] = {
      {"a = 1.5", 4, {0x96, 12, 0, 0, 'a', 0, 6, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0, 0x1D, 0}},
      {"a = 'a'", 5, {0x88, 4, 0, 1, 0, 'a', 0, 0x96, 4, 0, 8, 0, 8, 0, 0x1D, 0}},
      {"f(null, -2)", 4, {0x96, 14, 0, 7, 0xFE, 0xFF, 0xFF, 0xFF, 2, 7, 2, 0, 0, 0, 0, 'f', 0, 0x3D, 0x17, 0}},
      {"trace('\\xE9')", 5, {0x88, 4, 0, 1, 0, 0xE9, 0, 0x96, 2, 0, 8, 0, 0x26, 0}},
      {"trace('\\xE9')", 6, {0x88, 5, 0, 1, 0, 0xC3, 0xA9, 0, 0x96, 2, 0, 8, 0, 0x26, 0}},
      {"do play(); while (true)", 8, {0x06, 0x96, 2, 0, 5, 1, 0x9D, 2, 0, 0xF5, 0xFF, 0}},
      {"if (null <= null) stop()", 8, {0x96, 2, 0, 2, 2, 0x67, 0x9D, 2, 0, 1, 0, 0x07, 0}},
      {"try { play() } catch (e) { stop() } finally { nextFrame() }", 8,
       {0x8F, 9, 0, 3, 6, 0, 1, 0, 1, 0, 'e', 0, 0x06, 0x99, 2, 0, 1, 0, 0x07, 0x04, 0}},
      {"function f(a) { play() }", 6, {0x9B, 8, 0, 'f', 0, 1, 0, 'a', 0, 1, 0, 0x06, 0}},
      {"function f(a) { return this[a] }", 7,
       {0x8E, 12, 0, 'f', 0, 1, 0, 3, 0x29, 0, 2, 'a', 0, 9, 0, 0x96, 4, 0, 4, 1, 4, 2, 0x4E, 0x3E, 0}},
      {"__LoadUrl('u', 'w'); __SkipIfFrameNotLoaded(258, 3); __bytes(0x16)", 8,
       {0x83, 4, 0, 'u', 0, 'w', 0, 0x8A, 3, 0, 2, 1, 3, 0x16, 0}},
  };
  // clang-format on
  for (const auto& test : kCases) EXPECT_EQ(BytesOf(test.source, test.version), test.bytes) << test.source;
}

TEST(Compiler, PushesTextsThemselvesOnceTheConstantTableIsFull) {
  const std::string first(40000, 'a'), second(30000, 'b');
  const Bytes bytes = BytesOf("trace('" + first + "'); trace('" + second + "')", 8);
  const size_t tableEnd = 3 + 2 + first.size() + 1;
  const Bytes expected = {0x96, 2, 0, 8, 0, 0x26, 0x96, 0x32, 0x75, 0, 'b'};
  EXPECT_EQ(Bytes(bytes.begin() + tableEnd, bytes.begin() + tableEnd + expected.size()), expected);
}

TEST(Compiler, ErrorsNameTheFileAndTheLine) {
  const std::pair<std::string, const char*> kCases[] = {
      {"a = 1;\nb = ;", "t.cue:2: expected an expression but found ';'"},
      {"/*\n*/ a b", "t.cue:2: expected ';' but found 'b'"},
      {"a = 'open\n'", "t.cue:1: the text is not closed"},
      {"if (a) {\n", "t.cue:2: expected '}' but found the end"},
      {"f() = 1", "t.cue:1: only a variable or a member can be changed"},
      {"while (a) {\n(function () { break; })(); }", "t.cue:2: there is nothing to break out of"},
      {"for (;;) try {\ncontinue; } finally {}", "t.cue:2: cannot jump past a finally block"},
      {"trace(1, 2)", "t.cue:1: trace takes 1 argument"},
      {"__GotoFrame(n)", "t.cue:1: expected a literal from 0 to 65535"},
      {"\n#place 1 Ball", "t.cue:2: there is no sprite Ball"},
      {"#sprite Ball\nstop();", "t.cue:1: the sprite has no #end"},
      {"#frames", "t.cue:1: unexpected directive #frames"},
      {"\nif (a) {" + Repeated("b = 1;", 4000) + "}", "t.cue:2: the block is too long"},
      {Repeated("(", 100000), "t.cue:1: nested too deeply"},
  };
  for (const auto& [source, message] : kCases) EXPECT_EQ(ErrorOf({"t.cue", source}), message);
  EXPECT_EQ(ErrorOf({"t.cue", "a = 1;\nb = '\\u20AC'"}, 5),
            "t.cue:2: characters above \\xFF need content version 6");
}

TEST(Compiler, IncludesAreRelativeToTheFileThatNamesThem) {
  const ScratchFolder folder;
  folder.Write("lib/outer.cue", "#include \"inner.cue\"");
  const std::string inner = folder.Write("lib/inner.cue", "\n\n)");
  EXPECT_EQ(ErrorOf({folder.Path("main.cue"), "#include \"lib/outer.cue\""}),
            inner + ":3: expected an expression but found ')'");

  const std::string loop = folder.Write("loop.cue", "#include \"loop.cue\"");
  EXPECT_EQ(ErrorOf(ReadSource(loop)), loop + ":1: includes are nested too deeply");
}

TEST(Compiler, DirectivesMakeTheHeaderFramesAndSprites) {
  const Bytes movie = CompileMovie({"t.cue", R"(
      #version 6
      #stage 1 1
      #rate 2.5
      #background 0x010203
      #sprite B
        stop();
      #end
      #frame
      #label L
      #place 3 B as b
      #on unload { play(); })"})
                          .Build();
  // clang-format off
  const Bytes expected = {
      'M', 'R', 'L', 6, 83, 0, 0, 0, 0x30, 0x0A, 0x00, 0xA0, 0x80, 2, 2, 0,
      0x43, 0x02, 1, 2, 3,
      0xCC, 0x09, 1, 0, 1, 0, 0x02, 0x03, 0x07, 0, 0x40, 0, 0, 0,
      0x06, 0x0E, 1, 0, 1, 0, 'B', 0,
      0x40, 0,
      0xC2, 0x0A, 'L', 0,
      0x9C, 0x06, 0xA6, 3, 0, 1, 0, 0, 'b', 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0x06, 0, 0, 0, 0, 0,
      0x40, 0, 0, 0};
  // clang-format on
  EXPECT_EQ(movie, expected);
}

TEST(Compiler, SymbolsGiveOffsetsInTheMovieFile) {
  const std::string text = "#sprite S\nfunction f(p) {\nplay();\n}\n#end";
  build::Movie movie = CompileMovie({"t.cue", text});
  movie.header.hasSymbols = true;
  const Bytes file = movie.Build(), symbols = movie.BuildSymbols();
  const Bytes playThenEnd = {0x06, 0, 0x40, 0};
  const size_t body = Find(file, playThenEnd);
  const size_t definition = body - 15;

  const auto id = std::span(symbols).subspan(8, 16);
  build::Writer expected;
  expected.Chars("KRL\7").U32(3).Append(id).U32(0).U32(1).U32(0).Text("t.cue").Text(text);
  expected.U32(1).U32(1).U32(2).U32(definition).U32(1).U32(1).U32(3).U32(body);
  expected.U32(5).U32(body).U8(1).U8(1).Text("p").U32(5).U32(body + 1).U8(0);
  EXPECT_EQ(symbols, expected.Data());
  EXPECT_LT(Find(file, id), file.size());
}

}  // namespace
}  // namespace lirra::cue
