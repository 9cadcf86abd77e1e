// Actions written out byte by byte, so that the compiler and the interpreter cannot agree on a mistake.
#include <gtest/gtest.h>

#include <string>

#include "movie_builder/movie.h"
#include "support/test_player.h"

namespace lirra {
namespace {

using namespace std::string_view_literals;

struct BytecodeCase {
  const char* name;
  std::string_view code;
  std::string_view trace;
};

// clang-format off
#define PUSH_INT(byte) "\x96\x05\x00\x07" byte "\x00\x00\x00"
#define PUSH_CHAR(letter) "\x96\x03\x00\x00" letter "\x00"
#define PUSH_DOUBLE(high) "\x96\x09\x00\x06" high "\x00\x00\x00\x00"
#define TRACE "\x26"
#define MATH "\x96\x06\x00\x00Math\x00" "\x1C"

constexpr BytecodeCase kBytecodeCases[] = {
    {"EveryPushType",
     "\x88\x06\x00" "\x02\x00" "p\x00" "q\x00"
     "\x96\x21\x00" "\x00t\x00" "\x01\x00\x00\xC0\x3F" "\x02" "\x03" "\x05\x07" "\x06\x00\x00\x04\x40\x00\x00\x00\x00"
                    "\x07\x00\x00\x00\x80" "\x08\x01" "\x09\x00\x00" "\x08\x02"
     TRACE TRACE TRACE TRACE TRACE TRACE TRACE TRACE TRACE TRACE ""sv,
     "undefined\np\nq\n-2147483648\n2.5\ntrue\nundefined\nnull\n1.5\nt\n"},
    {"ConstantWithoutTableReadsItsIndexAsAType", PUSH_INT("\x01") "\x96\x03\x00" "\x0A" "\x08\x02" TRACE TRACE ""sv,
     "null\n1\n"},
    {"UnknownCodesAreSkippedWithTheirPayload", PUSH_INT("\x01") "\x01" "\xA5\x02\x00\x17\x17" "\x89\x01\x00\x17" TRACE ""sv,
     "1\n"},
    {"EmptyStackGivesUndefined", "\x47" TRACE "\x4C" TRACE "\x17" "\x4D" TRACE "\x50" TRACE ""sv,
     "NaN\nundefined\nundefined\nNaN\n"},
    // Each action done in place with fewer values on the stack than it takes, one value short and then two:
    // subtraction, comparisons before a branch, a bit operation, a division by zero, a remainder, a step, a
    // negation, a member read and a member write, each given what its handler makes of the missing values.
    {"ShortStackLeavesEachActionToItsHandler",
     PUSH_INT("\x07") "\x0B" TRACE "\x0B" TRACE
     PUSH_INT("\x02") "\x48" "\x9D\x02\x00\x07\x00" PUSH_CHAR("a") TRACE PUSH_CHAR("b") TRACE
     PUSH_INT("\x02") "\x48" "\x12" "\x9D\x02\x00\x07\x00" PUSH_CHAR("c") TRACE PUSH_CHAR("d") TRACE
     PUSH_INT("\x03") "\x60" TRACE "\x60" TRACE PUSH_INT("\x00") "\x0D" TRACE "\x3F" TRACE
     "\x50" TRACE "\x12" TRACE PUSH_CHAR("x") "\x4E" TRACE "\x4E" TRACE
     PUSH_CHAR("x") PUSH_INT("\x01") "\x4F" PUSH_CHAR("z") TRACE ""sv,
     "NaN\nNaN\na\nb\nd\n0\n0\nNaN\nNaN\nNaN\ntrue\nundefined\nundefined\nz\n"},
    {"FourGlobalRegisters",
     PUSH_INT("\x05") "\x87\x01\x00\x03" "\x87\x01\x00\x04" "\x17" "\x96\x04\x00\x04\x03\x04\x04" TRACE TRACE TRACE ""sv,
     "undefined\n5\nundefined\n"},
    {"ThirdNegationRunsByItself", PUSH_INT("\x01") PUSH_INT("\x02") "\x48\x12\x12\x12" TRACE ""sv, "false\n"},
    {"FusedBranchLeavesNothingAndIgnoresItsLength",
     PUSH_CHAR("s") PUSH_INT("\x02") PUSH_INT("\x01") "\x48\x12" "\x9D\xFF\xFF\x01\x00" "\x17" TRACE ""sv, "s\n"},
    // 1 < 2 and 2 < 1, each before a branch over the trace of a letter, and then with a negation in between.
    {"ComparisonsBranchOnEitherResult",
     PUSH_INT("\x01") PUSH_INT("\x02") "\x48" "\x9D\x02\x00\x07\x00" PUSH_CHAR("a") TRACE PUSH_CHAR("b") TRACE
     PUSH_INT("\x02") PUSH_INT("\x01") "\x48" "\x9D\x02\x00\x07\x00" PUSH_CHAR("c") TRACE PUSH_CHAR("d") TRACE
     PUSH_INT("\x01") PUSH_INT("\x02") "\x48\x12" "\x9D\x02\x00\x07\x00" PUSH_CHAR("e") TRACE PUSH_CHAR("f") TRACE
     PUSH_INT("\x02") PUSH_INT("\x01") "\x48\x12" "\x9D\x02\x00\x07\x00" PUSH_CHAR("g") TRACE PUSH_CHAR("h") TRACE
     ""sv,
     "b\nc\nd\ne\nf\nh\n"},
    {"BackwardBranchLoops",
     PUSH_INT("\x03") "\x4C" TRACE "\x51" "\x4C" "\x9D\x02\x00\xF7\xFF" ""sv, "3\n2\n1\n"},
    {"FunctionWithNamedParameters",
     "\x9B\x0A\x00" "f\x00" "\x02\x00" "a\x00" "b\x00" "\x10\x00" PUSH_CHAR("a") "\x1C" PUSH_CHAR("b") "\x1C" "\x0B\x3E"
     PUSH_INT("\x01") PUSH_INT("\x09") PUSH_INT("\x02") PUSH_CHAR("f") "\x3D" TRACE ""sv,
     "8\n"},
    // The name from the constant table, as text, as text made by joining "f" and "g", with a count given as
    // text, and with the stack too short for the name and the count.
    {"CallsByNameOfEveryShape",
     "\x88\x05\x00" "\x01\x00" "fg\x00"
     "\x9B\x0B\x00" "fg\x00" "\x02\x00" "a\x00" "b\x00" "\x10\x00" PUSH_CHAR("a") "\x1C" PUSH_CHAR("b") "\x1C" "\x0B\x3E"
     PUSH_INT("\x01") PUSH_INT("\x09") PUSH_INT("\x02") "\x96\x02\x00\x08\x00" "\x3D" TRACE
     PUSH_INT("\x02") PUSH_INT("\x09") PUSH_INT("\x02") "\x96\x04\x00\x00" "fg\x00" "\x3D" TRACE
     PUSH_INT("\x03") PUSH_INT("\x07") PUSH_INT("\x02") PUSH_CHAR("f") PUSH_CHAR("g") "\x21" "\x3D" TRACE
     PUSH_INT("\x05") PUSH_INT("\x06") PUSH_CHAR("2") "\x96\x02\x00\x08\x00" "\x3D" TRACE
     "\x96\x02\x00\x08\x00" "\x3D" TRACE "\x3D" TRACE ""sv,
     "8\n7\n4\n1\nNaN\nundefined\n"},
    // A method call without a name calls the object itself without "this", whether the name is undefined,
    // empty, or empty text made by joining two texts.
    {"MethodCallsWithoutAName",
     "\x9B\x08\x00" "g\x00" "\x01\x00" "a\x00" "\x14\x00"
     "\x96\x06\x00\x00this\x00" "\x1C" "\x44" PUSH_CHAR("a") "\x1C" "\x47" "\x3E"
     PUSH_INT("\x04") PUSH_INT("\x01") PUSH_CHAR("g") "\x1C" "\x96\x01\x00\x03" "\x52" TRACE
     PUSH_INT("\x05") PUSH_INT("\x01") PUSH_CHAR("g") "\x1C" "\x96\x02\x00\x00\x00" "\x52" TRACE
     PUSH_INT("\x06") PUSH_INT("\x01") PUSH_CHAR("g") "\x1C" "\x96\x04\x00\x00\x00\x00\x00" "\x21" "\x52" TRACE ""sv,
     "undefined4\nundefined5\nundefined6\n"},
    // A method call whose count is text or a fraction, without a name and by name.
    {"MethodCallsWithCountsToConvert",
     "\x9B\x08\x00" "g\x00" "\x01\x00" "a\x00" "\x14\x00"
     "\x96\x06\x00\x00this\x00" "\x1C" "\x44" PUSH_CHAR("a") "\x1C" "\x47" "\x3E"
     PUSH_INT("\x04") PUSH_CHAR("1") PUSH_CHAR("g") "\x1C" "\x96\x02\x00\x00\x00" "\x52" TRACE
     PUSH_INT("\x05") PUSH_DOUBLE("\x00\x00\xF8\x3F") PUSH_CHAR("g") "\x1C" "\x96\x02\x00\x00\x00" "\x52" TRACE
     PUSH_INT("\x07") PUSH_INT("\x03") PUSH_CHAR("2") MATH "\x96\x05\x00\x00max\x00" "\x52" TRACE ""sv,
     "undefined4\nundefined5\n7\n"},
    // Each call starts with its registers undefined, whether it has few (g) or more (f): each body reads a
    // register before it writes its parameter into it, and the second call of each is made from the same
    // depth as the first.
    {"RegistersStartUndefinedAtEachCall",
     "\x8E\x0C\x00" "f\x00" "\x01\x00" "\x06" "\x2A\x00" "\x05" "a\x00" "\x10\x00"
     "\x96\x02\x00\x04\x04" TRACE "\x96\x02\x00\x04\x05" "\x87\x01\x00\x04" "\x17"
     "\x8E\x0C\x00" "g\x00" "\x01\x00" "\x03" "\x2A\x00" "\x02" "a\x00" "\x10\x00"
     "\x96\x02\x00\x04\x01" TRACE "\x96\x02\x00\x04\x02" "\x87\x01\x00\x01" "\x17"
     PUSH_INT("\x01") PUSH_INT("\x01") PUSH_CHAR("f") "\x3D" "\x17" PUSH_INT("\x02") PUSH_INT("\x01") PUSH_CHAR("f") "\x3D" "\x17"
     PUSH_INT("\x03") PUSH_INT("\x01") PUSH_CHAR("g") "\x3D" "\x17" PUSH_INT("\x04") PUSH_INT("\x01") PUSH_CHAR("g") "\x3D" "\x17"
     ""sv,
     "undefined\nundefined\nundefined\nundefined\n"},
    {"GlobalTakesTheRegisterOfAMissingParent",
     "\x8E\x09\x00" "f\x00" "\x00\x00" "\x03" "\xAA\x01" "\x0B\x00" "\x96\x04\x00\x04\x02\x04\x01" "\x44" TRACE TRACE "\x3E"
     PUSH_INT("\x00") PUSH_CHAR("f") "\x3D" ""sv,
     "object\nundefined\n"},
    {"PreloadsBeyondTheRegisterCountAreIgnored",
     "\x8E\x0C\x00" "f\x00" "\x01\x00" "\x02" "\x55\x01" "\xC8p\x00" "\x06\x00" "\x96\x02\x00\x04\x01" "\x3E"
     PUSH_INT("\x07") PUSH_INT("\x01") PUSH_CHAR("f") "\x3D" TRACE ""sv,
     "_level0\n"},
    {"ParametersBeyondTheRegisterCountAreIgnored",
     "\x8E\x0F\x00" "f\x00" "\x02\x00" "\x02" "\x2A\x00" "\x01" "a\x00" "\x04" "b\x00" "\x06\x00"
     "\x96\x02\x00\x04\x01" "\x3E"
     PUSH_INT("\x08") PUSH_INT("\x07") PUSH_INT("\x02") PUSH_CHAR("f") "\x3D" TRACE ""sv,
     "7\n"},
    {"CatchIntoARegister",
     "\x8F\x08\x00" "\x07" "\x08\x00" "\x06\x00" "\x07\x00" "\x02"
     PUSH_CHAR("e") "\x2A" TRACE  "\x96\x02\x00\x04\x02" TRACE  PUSH_CHAR("f") TRACE ""sv,
     "e\nf\n"},
    {"CountsCannotOutrunTheStack",
     PUSH_INT("\x07") "\x96\x05\x00\x07\xFF\xFF\xFF\x7F" "\x42" TRACE
     "\x96\x05\x00\x07\xFF\xFF\xFF\x7F" "\x43" "\x44" TRACE
     PUSH_CHAR("k") "\x96\x05\x00\x07\xFF\xFF\xFF\xFF" "\x42" TRACE
     "\x96\x05\x00\x07\xFF\xFF\xFF\xFF" "\x96\x08\x00\x00String\x00" "\x3D" "\x17" TRACE ""sv,
     "7\nobject\nundefined\nk\n"},
    // 1.5, -0, 0.25 as a float, 0.125: a literal is taken straight into the arithmetic that follows it, as if
    // it had been pushed.
    {"LiteralsThatArithmeticTakesAtOnce",
     PUSH_DOUBLE("\x00\x00\xF8\x3F") PUSH_DOUBLE("\x00\x00\x00\x80") "\x0D" TRACE
     PUSH_CHAR("s") PUSH_DOUBLE("\x00\x00\xF8\x3F") "\x47" TRACE
     PUSH_DOUBLE("\x00\x00\xF8\x3F") "\x96\x05\x00\x01\x00\x00\x80\x3E" "\x0C" "\x87\x01\x00\x00"
     "\x96\x05\x00\x01\x00\x00\x80\x3E" "\x0B" PUSH_DOUBLE("\x00\x00\xC0\x3F") "\x47" TRACE
     "\x96\x02\x00\x04\x00" TRACE ""sv,
     "Infinity\ns1.5\n0.25\n0.375\n"},
    // 0 and -0 taken at once give what the integer 0 gives, which a push would make of them: 1.5 + 0, 1.5 - -0,
    // 1 / (1.5 * -0), 1.5 / -0 * -0, 7 / 0.
    {"ZeroLiteralsAsTheIntegerZero",
     PUSH_DOUBLE("\x00\x00\xF8\x3F") PUSH_DOUBLE("\x00\x00\x00\x00") "\x0A" TRACE
     PUSH_DOUBLE("\x00\x00\xF8\x3F") PUSH_DOUBLE("\x00\x00\x00\x80") "\x0B" TRACE
     PUSH_DOUBLE("\x00\x00\xF0\x3F") PUSH_DOUBLE("\x00\x00\xF8\x3F") PUSH_DOUBLE("\x00\x00\x00\x80") "\x0C" "\x0D"
     TRACE
     PUSH_DOUBLE("\x00\x00\xF8\x3F") PUSH_DOUBLE("\x00\x00\x00\x80") "\x0D" PUSH_DOUBLE("\x00\x00\x00\x80") "\x0C"
     TRACE
     PUSH_INT("\x07") PUSH_DOUBLE("\x00\x00\x00\x00") "\x0D" TRACE ""sv,
     "1.5\n1.5\nInfinity\nNaN\nInfinity\n"},
    // Short pushes of the lengths that loops are made of, but of other entries or numbers out of range.
    {"ShortPushesOfOtherShapes",
     "\x96\x02\x00\x08\x02" TRACE "\x96\x02\x00\x04\x09" TRACE "\x96\x04\x00\x04\x00\x05\x01" TRACE TRACE
     "\x96\x05\x00\x07\x00\x00\x00\x40" TRACE ""sv,
     "null\nundefined\ntrue\nundefined\n1073741824\n"},
    // Registers, integers and constants in the orders of statements and calls, with registers and indices
    // beyond their tables: r1 c1, r9 c5, i3 c0, r1 c0 r1, r1 r2 c1, i2 r1 c1, r1 i1 r1 c0, r1 c1 r9 c0.
    {"PushesOfRegistersIntegersAndConstants",
     "\x88\x06\x00" "\x02\x00" "p\x00" "q\x00" PUSH_INT("\x05") "\x87\x01\x00\x01" "\x17"
     "\x96\x04\x00\x04\x01\x08\x01" TRACE TRACE "\x96\x04\x00\x04\x09\x08\x05" TRACE TRACE
     "\x96\x07\x00\x07\x03\x00\x00\x00\x08\x00" TRACE TRACE
     "\x96\x06\x00\x04\x01\x08\x00\x04\x01" TRACE TRACE TRACE
     "\x96\x06\x00\x04\x01\x04\x02\x08\x01" TRACE TRACE TRACE
     "\x96\x09\x00\x07\x02\x00\x00\x00\x04\x01\x08\x01" TRACE TRACE TRACE
     "\x96\x0B\x00\x04\x01\x07\x01\x00\x00\x00\x04\x01\x08\x00" TRACE TRACE TRACE TRACE
     "\x96\x08\x00\x04\x01\x08\x01\x04\x09\x08\x00" TRACE TRACE TRACE TRACE ""sv,
     "q\n5\nundefined\nundefined\np\n3\n5\np\n5\nq\nundefined\n5\nq\n5\n2\np\n5\n1\n5\np\nundefined\nq\n5\n"},
    // The operands of calls: r1 r2 i3 c1, r2 r1 i4 r2 c0, r1 r2 r1 i2 c1.
    {"PushesOfCallOperands",
     "\x88\x06\x00" "\x02\x00" "p\x00" "q\x00" PUSH_INT("\x05") "\x87\x01\x00\x01" "\x17"
     PUSH_INT("\x06") "\x87\x01\x00\x02" "\x17"
     "\x96\x0B\x00\x04\x01\x04\x02\x07\x03\x00\x00\x00\x08\x01" TRACE TRACE TRACE TRACE
     "\x96\x0D\x00\x04\x02\x04\x01\x07\x04\x00\x00\x00\x04\x02\x08\x00" TRACE TRACE TRACE TRACE TRACE
     "\x96\x0D\x00\x04\x01\x04\x02\x04\x01\x07\x02\x00\x00\x00\x08\x01" TRACE TRACE TRACE TRACE TRACE ""sv,
     "q\n3\n6\n5\np\n6\n4\n5\n6\nq\n2\n5\n6\n5\n"},
    // The same shapes without a table: each index is read as the type of the next entry (2 is null, 3 is
    // undefined).
    {"PushesOfConstantsWithoutATable",
     "\x96\x04\x00\x04\x01\x08\x02" TRACE TRACE "\x96\x07\x00\x07\x03\x00\x00\x00\x08\x03" TRACE TRACE
     "\x96\x06\x00\x04\x01\x08\x02\x04\x01" TRACE TRACE TRACE
     "\x96\x0B\x00\x04\x01\x04\x01\x07\x03\x00\x00\x00\x08\x02" TRACE TRACE TRACE TRACE ""sv,
     "null\nundefined\nundefined\n3\nundefined\nnull\nundefined\nnull\n3\nundefined\nundefined\n"},
    // Names and values as object literals push them, c0 i1 c1 i2 r9; then a name whose value reads on into
    // the actions after the push (0x02 is skipped).
    {"PushesOfNamesAndValues",
     "\x88\x06\x00" "\x02\x00" "p\x00" "q\x00"
     "\x96\x10\x00\x08\x00\x07\x01\x00\x00\x00\x08\x01\x07\x02\x00\x00\x00\x04\x09"
     TRACE TRACE TRACE TRACE TRACE "\x96\x05\x00\x08\x00\x07\x01\x00" "\x02\x02" TRACE TRACE ""sv,
     "undefined\n2\nq\n1\np\n33685505\np\n"},
    // Each push's payload holds only the type of its last entry: the data is read from the actions that follow,
    // which then run as well (0x01 and 0x02 are skipped).
    {"LastEntryReadsOnIntoTheNextAction",
     "\x88\x06\x00" "\x02\x00" "p\x00" "q\x00" PUSH_INT("\x05") "\x87\x01\x00\x02" "\x17"
     "\x96\x01\x00\x04" "\x02" TRACE "\x96\x03\x00\x07\x01\x00" "\x02\x02" TRACE "\x96\x01\x00\x08" "\x01" TRACE ""sv,
     "5\n33685505\nq\n"},
    // A try block that ends after the push of a register step.
    {"RegisterStepAcrossTheEndOfATryBlock",
     PUSH_INT("\x05") "\x87\x01\x00\x01" "\x17"
     "\x8F\x09\x00" "\x01" "\x05\x00" "\x00\x00" "\x00\x00" "e\x00"
     "\x96\x02\x00\x04\x01" "\x50" "\x87\x01\x00\x01" "\x17" "\x96\x02\x00\x04\x01" TRACE ""sv,
     "6\n"},
    {"JumpBeforeTheFileEndsTheBlock", PUSH_INT("\x01") TRACE "\x99\x02\x00\x00\x80" TRACE ""sv, "1\n"},
    {"JumpPastTheFileEndsTheBlock", PUSH_INT("\x01") TRACE "\x99\x02\x00\xFF\x7F" TRACE ""sv, "1\n"},
    {"PayloadPastTheFileEndsTheBlock", PUSH_INT("\x01") TRACE "\x96\xFF\xFF\x02" TRACE ""sv, "1\n"},
    {"BodyPastTheFileEndsTheBlock", PUSH_INT("\x01") TRACE "\x9B\x06\x00" "f\x00" "\x00\x00" "\xFF\xFF" TRACE ""sv, "1\n"},
    // The count of a method call's arguments converted as any number is, and a stack too short to hold it.
    {"MethodCallCountsOfAnyKind",
     PUSH_INT("\x09") PUSH_INT("\x04") PUSH_DOUBLE("\x00\x00\x04\x40") MATH "\x96\x05\x00\x00max\x00" "\x52" TRACE
     PUSH_INT("\x07") PUSH_CHAR("1") MATH "\x96\x05\x00\x00" "abs\x00" "\x52" TRACE
     PUSH_CHAR("k") "\x96\x05\x00\x07\xFF\xFF\xFF\xFF" MATH "\x96\x05\x00\x00max\x00" "\x52" TRACE TRACE
     MATH "\x96\x05\x00\x00max\x00" "\x52" TRACE ""sv,
     "9\n7\n-Infinity\nk\n-Infinity\n"},
};

#undef PUSH_INT
#undef PUSH_CHAR
#undef PUSH_DOUBLE
#undef TRACE
#undef MATH
// clang-format on

build::Bytes ActionsOf(std::string_view code) {
  build::Bytes actions(code.begin(), code.end());
  actions.push_back(0);
  return actions;
}

// Also one action at a time, as under a debugger, where nothing runs back to back or as one step.
TEST(Bytecode, RunsAsWritten) {
  for (const bool oneAtATime : {false, true}) {
    for (const BytecodeCase& test : kBytecodeCases) {
      build::Movie movie;
      movie.Script(ActionsOf(test.code));
      TestPlayer player;
      player.run.oneActionAtATime = oneAtATime;
      player.Play(movie);
      EXPECT_EQ(player.TakeTrace(), test.trace) << test.name << (oneAtATime ? ", one action at a time" : "");
    }
  }
}

TEST(Bytecode, MayJumpIntoAnotherTag) {
  constexpr auto kUnknownTag = static_cast<TagCode>(253);
  build::Movie movie;
  movie.Raw(TagCode::FrameActions, ActionsOf("\x99\x02\x00\x03\x00"sv));
  movie.Raw(kUnknownTag, ActionsOf("\x96\x01\x00\x02\x26"sv));
  TestPlayer player;
  player.Play(movie);
  EXPECT_EQ(player.TakeTrace(), "null\n");
}

// A short push runs as a step of a decoded loop once the count has run out, a long one the plain way.
TEST(Bytecode, EndlessPushingOverflowsTheStack) {
  constexpr uint8_t kPushNull = 2;
  for (const uint16_t count : {0x1000, 8}) {
    build::Bytes actions = {0x96, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    actions.resize(actions.size() + count, kPushNull);
    const auto back = static_cast<uint16_t>(-(count + 8));
    actions.insert(actions.end(), {0x99, 0x02, 0x00, static_cast<uint8_t>(back), static_cast<uint8_t>(back >> 8), 0});
    build::Movie movie;
    movie.Script(actions);
    TestPlayer player;
    player.Play(movie);
    EXPECT_EQ(player.TakeWarnings(), "Warning: Stack overflow\n") << count;
    EXPECT_TRUE(player.valueStack.IsEmpty()) << count;
  }
}

void TracesBackToBackAndOneAtATime(std::string_view code, std::string_view trace) {
  for (const bool oneAtATime : {false, true}) {
    build::Movie movie;
    movie.Script(ActionsOf(code));
    TestPlayer player;
    player.run.oneActionAtATime = oneAtATime;
    player.Play(movie);
    EXPECT_EQ(player.TakeTrace(), trace) << (oneAtATime ? "one at a time" : "back to back");
  }
}

// r3 = !(r1 < 5), pushed; when it is false r2 counts; r1 counts to 70000, so that the count of actions runs out
// inside the loop and the turns after that run decoded, the negation included.
TEST(Bytecode, NegatedComparisonInADecodedLoop) {
  constexpr std::string_view kLoop =
      "\x96\x05\x00\x07\x00\x00\x00\x00" "\x87\x01\x00\x01" "\x17"
      "\x96\x05\x00\x07\x00\x00\x00\x00" "\x87\x01\x00\x02" "\x17"
      "\x96\x07\x00\x04\x01\x07\x05\x00\x00\x00" "\x48" "\x12" "\x87\x01\x00\x03" "\x17"
      "\x96\x02\x00\x04\x03" "\x9D\x02\x00\x0B\x00"
      "\x96\x02\x00\x04\x02" "\x50" "\x87\x01\x00\x02" "\x17"
      "\x96\x02\x00\x04\x01" "\x50" "\x87\x01\x00\x01" "\x17"
      "\x96\x07\x00\x04\x01\x07\x70\x11\x01\x00" "\x48" "\x9D\x02\x00\xBF\xFF"
      "\x96\x04\x00\x04\x02\x04\x01" "\x26" "\x26"sv;
  TracesBackToBackAndOneAtATime(kLoop, "70000\n5\n");
}

// r2 = r1 + (r1 = r1 + 1), with the old r1 left on the stack beneath the store into r1, which compilers do not
// write; r1 counts to 70000, so that the turns after the count runs out run decoded.
TEST(Bytecode, RegisterStoredWhileItsOldValueWaits) {
  constexpr std::string_view kLoop =
      "\x96\x05\x00\x07\x00\x00\x00\x00" "\x87\x01\x00\x01" "\x17"
      "\x96\x02\x00\x04\x01" "\x96\x07\x00\x04\x01\x07\x01\x00\x00\x00" "\x47" "\x87\x01\x00\x01" "\x17"
      "\x96\x02\x00\x04\x01" "\x47" "\x87\x01\x00\x02" "\x17"
      "\x96\x07\x00\x04\x01\x07\x70\x11\x01\x00" "\x48" "\x9D\x02\x00\xD0\xFF"
      "\x96\x04\x00\x04\x02\x04\x01" "\x26" "\x26"sv;
  TracesBackToBackAndOneAtATime(kLoop, "70000\n139999\n");
}


// Eight copies of r1 wait on the stack beneath ninety increments of the top one, more values held back than a
// decoding keeps a list of; r1 counts to 3000, so that the turns after the count runs out are decoded. The
// decoding must give up cleanly, and the loop run as the plain loop runs it.
TEST(Bytecode, TooManyHeldBackValuesGiveUpTheFusedTurn) {
  std::string loop("\x96\x05\x00\x07\x00\x00\x00\x00" "\x87\x01\x00\x01" "\x17"sv);
  std::string body;
  for (int i = 0; i < 8; ++i) body += "\x96\x02\x00\x04\x01"sv;
  body += std::string(90, '\x50');
  body += std::string(8, '\x17');
  body += "\x96\x02\x00\x04\x01" "\x96\x05\x00\x07\x01\x00\x00\x00" "\x47" "\x87\x01\x00\x01" "\x17"sv;
  body += "\x96\x07\x00\x04\x01\x07\xB8\x0B\x00\x00" "\x48"sv;
  const int back = -static_cast<int>(body.size() + 5);
  body += "\x9D\x02\x00"sv;
  body += static_cast<char>(back & 0xFF);
  body += static_cast<char>((back >> 8) & 0xFF);
  loop += body;
  loop += "\x96\x02\x00\x04\x01" "\x26"sv;
  TracesBackToBackAndOneAtATime(loop, "3000\n");
}
}  // namespace
}  // namespace lirra
