// A stage of 200 by 100 pixels with the makings of buttons that are 20 pixels square.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "player/display/display.h"
#include "player/movie/movie.h"
#include "support/test_player.h"

namespace lirra {

class InputTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kUpColor = 0xFF0000, kOverColor = 0x00FF00, kDownColor = 0x0000FF;

  build::Id Square(uint32_t color) { return movie.Define(build::Shape::Rectangle({0, 0, 20, 20}, color)); }

  build::Button PlainButton(TagCode tag = TagCode::Button34) {
    using build::Button;
    return Button(tag).Show(Button::kUp | Button::kHitArea, up).Show(Button::kOver, over).Show(Button::kDown, down);
  }

  // It traces each transition after its name.
  build::Button TracingButton(const std::string& name) {
    build::Button button = PlainButton();
    uint16_t condition = 1;
    for (const char* event : {"over", "out", "press", "release", "dragOut", "dragOver", "releaseOutside", "menuOver", "menuOut"}) {
      button.On(condition, "trace('" + name + "." + event + "');");
      condition <<= 1;
    }
    return button;
  }

  void Add(const std::string& name, build::Id id, double x, double y) {
    movie.Place(++lastDepth, id, {.name = name, .matrix = build::At(x, y)});
  }
  void AddButton(const std::string& name, double x, double y) { Add(name, movie.Define(TracingButton(name)), x, y); }
  void AddClip(const std::string& name, double x, double y, const std::string& script = "") {
    Add(name, movie.Define(build::Sprite().Place(1, up).Script(script)), x, y);
  }
  void Start(const std::string& script = "") {
    movie.Script(script + "stop();");
    player.Play(movie);
  }

  DisplayObject* Find(std::string_view name) { return player.rootMovie->displayObject->FindChild(player.InternInScope(name), true); }

  // The trace since the last call, on one line.
  std::string Events() {
    std::string events = player.TakeTrace();
    if (!events.empty()) events.pop_back();
    std::replace(events.begin(), events.end(), '\n', ' ');
    return events;
  }

  TestPlayer player;
  build::Movie movie{{.width = 200, .height = 100}};
  const build::Id up = Square(kUpColor), over = Square(kOverColor), down = Square(kDownColor);
  int lastDepth = 0;
};

}  // namespace lirra
