#include <gtest/gtest.h>

#include "player/movie/movie.h"
#include "script/objects/native_call.h"
#include "script/objects/script_object.h"
#include "support/test_player.h"

namespace lirra {
namespace {

TEST(NativeAccessors, AreNumberedInPairsAndInstalledOnceForAClass) {
  TestPlayer player({.draw = false});
  player.PlayScript("function C() {} a = new C(); b = new C();");
  ScriptObject& first = *player.rootMovie->scriptObject->Get("a").AsObject();
  ScriptObject& second = *player.rootMovie->scriptObject->Get("b").AsObject();
  const NativeDispatcher answerWithIndex = [](NativeCall& call) {
    call.result = ScriptValue::FromSmallInt(call.methodIndex);
  };
  EXPECT_TRUE(first.AddNativeAccessors({"x", "y"}, answerWithIndex, 10));
  EXPECT_FALSE(second.AddNativeAccessors({"x", "y"}, answerWithIndex, 20));
  EXPECT_FALSE(player.NewObject()->AddNativeAccessors({"x"}, answerWithIndex, 0));
  EXPECT_EQ(second.Get("x"), ScriptValue::FromSmallInt(10));
  EXPECT_EQ(second.Get("y"), ScriptValue::FromSmallInt(12));
}

}  // namespace
}  // namespace lirra
