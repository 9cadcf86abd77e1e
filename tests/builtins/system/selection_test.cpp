#include <gtest/gtest.h>

#include "movie_builder/button.h"
#include "movie_builder/movie.h"
#include "movie_builder/shape.h"
#include "movie_builder/sprite.h"
#include "player/movie/character_record.h"
#include "render/display_object.h"
#include "support/test_player.h"

namespace lirra {
namespace {

// Before version 6 a clip could not hold the focus itself, and handed it on to its first button.
TEST(SelectionClass, OldContentFocusesTheFirstButtonInAClip) {
  for (const int version : {5, 6}) {
    build::Movie movie({.version = version});
    const build::Id square = movie.Define(build::Shape::Rectangle({0, 0, 20, 20}, 0xFF0000));
    const build::Id button =
        movie.Define(build::Button().Show(build::Button::kUp | build::Button::kHitArea, square));
    const build::Id inner = movie.Define(build::Sprite().Place(1, square).Place(2, button, {.name = "b"}));
    movie.Place(1, movie.Define(build::Sprite().Place(1, square).Place(2, inner)), {.name = "holder"});
    movie.Place(2, movie.Define(build::Sprite().Place(1, square)), {.name = "empty"});
    movie.Script("trace(Selection.setFocus('holder')); trace(Selection.setFocus('empty'));");
    TestPlayer player;
    player.Play(movie);
    EXPECT_EQ(player.TakeTrace(), version == 5 ? "true\nfalse\n" : "false\nfalse\n") << version;
    const DisplayObject* focused = player.focus.object.Get();
    EXPECT_EQ(focused && focused->Is(CharacterType::Button), version == 5) << version;
  }
}

}  // namespace
}  // namespace lirra
