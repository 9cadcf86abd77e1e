#include "render/display_object.h"

#include <gtest/gtest.h>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"
#include "player/display/display.h"
#include "player/movie/movie.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

class DisplayObjectTest : public ::testing::Test {
 protected:
  // A clip at depth 1, turned by 30 degrees and stretched, and a plain one at depth 2.
  DisplayObject& Start(int version = 8, const char* script = "") {
    build::Movie movie({.version = version});
    const build::Id clip = movie.Define(build::Sprite().Script(script));
    movie.Place(1, clip, {.matrix = build::Matrix{1.7320508, 1, -1.5, 2.5980762}}).Place(2, clip);
    EXPECT_TRUE(player.Load(movie.Build()));
    player.RunFrames();
    return *player.rootMovie->displayObject->FirstChild();
  }

  HeadlessPlayer player;
};

TEST_F(DisplayObjectTest, SharesTheDefaultRecordUntilSomethingDiffers) {
  DisplayObject& object = Start();
  object.SetColorTransform({});
  object.SetBlendMode(BlendMode::Normal);
  object.ClearTabIndex();
  object.SetMask(nullptr);
  EXPECT_EQ(&object.Ext(), &DisplayObjectExt::kDefault);

  object.SetTabIndex(3);
  EXPECT_EQ(object.Ext().tabIndex, 3);
  EXPECT_EQ(object.NextSibling()->Ext().tabIndex, DisplayObjectExt::kNoTabIndex);
}

TEST_F(DisplayObjectTest, ScaleCacheTakesTheMatrixApartInEitherForm) {
  for (const int version : {7, 8}) {
    const DisplayObject& object = Start(version);
    EXPECT_EQ(object.matrix.isFloat, version == 8);
    EXPECT_NEAR(object.scale.xScale, 200, 0.05);
    EXPECT_NEAR(object.scale.yScale, 300, 0.05);
    EXPECT_NEAR(object.scale.rotation, 30, 0.01);
    EXPECT_NEAR(Fixed::ToDouble(object.scale.yAxisAngle), 30, 0.01);
    EXPECT_EQ(object.ContentVersion(), version);
  }
}

TEST_F(DisplayObjectTest, ScriptFlagFallsBackOnlyWhenUndefined) {
  DisplayObject& object = Start(8, "yes = 1; nothing = null; unset = undefined;");
  EXPECT_TRUE(object.GetScriptFlag("yes", false));
  EXPECT_FALSE(object.GetScriptFlag("nothing", true));
  EXPECT_TRUE(object.GetScriptFlag("unset", true));
  EXPECT_TRUE(object.GetScriptFlag("absent", true));
  EXPECT_FALSE(object.HasEventMaskBits());
  EXPECT_TRUE(Start(8, "onRelease = function () {};").HasEventMaskBits());
}

TEST_F(DisplayObjectTest, BlendModeTakesExactNamesAndCodes) {
  DisplayObject& object = Start();
  const auto setAndGet = [&](ScriptValue value) {
    NativeCall call{player, nullptr, {&value, 1}};
    object.SetBlendModeByName(call);
    object.GetBlendModeName(call);
    return call.result.ToUtf8();
  };
  EXPECT_EQ(setAndGet(player.InternInScope("multiply")), "multiply");
  EXPECT_EQ(setAndGet(player.InternInScope("Normal")), "multiply");
  EXPECT_EQ(setAndGet(ScriptValue::FromBool(true)), "multiply");
  EXPECT_EQ(setAndGet(ScriptValue::FromSmallInt(14)), "hardlight");
  EXPECT_EQ(setAndGet(ScriptValue::FromSmallInt(15)), "normal");
  EXPECT_EQ(setAndGet(ScriptValue::Null()), "normal");
  EXPECT_EQ(setAndGet(player.InternInScope("opaque")), "");
}

TEST_F(DisplayObjectTest, RemovalFreesTheMaskPartnerAndLeavesTheObjectReadable) {
  DisplayObject& masked = Start();
  DisplayObject& mask = *masked.NextSibling();
  masked.SetMask(&mask);
  mask.SetMask(&masked);
  mask.flags.isMask = true;

  ASSERT_TRUE(player.display->RemoveObject(masked));
  EXPECT_FALSE(mask.flags.isMask);
  EXPECT_EQ(mask.Ext().maskLink, nullptr);
  EXPECT_TRUE(masked.IsRemoved());
  EXPECT_TRUE(masked.Name().IsUndefined());
  EXPECT_EQ(masked.ContentVersion(), 8);
  EXPECT_TRUE(masked.GetScriptFlag("enabled", true));
}

}  // namespace
}  // namespace lirra
