// The player that tests drive: a headless one whose folders are temporary, so that no test reads or changes
// the user's files. Players that live at the same time share their folders.
//
//   TestPlayer player;
//   player.Play(movie);  // runs the first frame
//   player.RunFrames(2);
//   EXPECT_EQ(player.TakeTrace(), "one\ntwo\n");
//   EXPECT_EQ(player.Pixel(5, 5), 0xFF0000u);
//
// To have a configuration file in place before the player reads it, make a TestHome first and write it there.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "headless/headless_player.h"
#include "movie_builder/movie.h"

namespace lirra {

class ScratchFolder;

class TestHome {
 public:
  TestHome();

  // Names are relative to the folder that holds the movie and the player's own folders, or absolute.
  std::string PathOf(std::string_view name) const;
  std::string UrlOf(std::string_view name) const { return "file://" + PathOf(name); }
  // These return the path.
  std::string WriteFile(std::string_view name, std::string_view contents) const;
  std::string WriteFile(std::string_view name, const build::Bytes& contents) const;
  std::string WriteFile(std::string_view name, const build::Movie& movie) const {
    return WriteFile(name, movie.Build());
  }

 private:
  std::shared_ptr<ScratchFolder> folder_;
};

class TestPlayer : public TestHome, public HeadlessPlayer {
 public:
  explicit TestPlayer(HeadlessOptions options = {}) : HeadlessPlayer(std::move(options)) {}

  // Loads the movie and runs its first frame. By default its URL is that of "movie.lrm" in the home, so it
  // finds what WriteFile wrote by a relative URL. Throws if the movie does not start.
  void Play(const build::Movie& movie, std::string_view url = {});
  // The same for the text of a .cue file, which may hold directives.
  void PlayScript(const std::string& source, std::optional<int> version = std::nullopt);

  // The mouse, in window pixels. It is pressed and released where it is.
  void MoveMouse(int x, int y) { OnMouseMove(pointer_ = {x, y}); }
  void PressMouse() { OnMouseDown(pointer_); }
  void ReleaseMouse() { OnMouseUp(pointer_); }
  void Click(int x, int y);
  // A key going down and up again, with the events that a window would give for it.
  void TapKey(const KeyEvent& key);
  void TapKey(SpecialKey key, bool shift = false);
  void TypeText(std::u16string_view text);

  // Ticks until the condition holds, for what depends on a real peer. False after many real seconds.
  bool RunUntil(const std::function<bool()>& condition);

  // The lines since the last call, each with a line feed.
  std::string TakeTrace();
  std::string TakeWarnings();
  // 0xRRGGBB. Capture gives the whole picture.
  uint32_t Pixel(int x, int y) { return Capture().At(x, y) & 0xFFFFFF; }

 private:
  Point pointer_;
};

// Plays the text of a .cue file for so many frames and returns its trace.
std::string TraceOf(const std::string& source, int version = 8, int frames = 1);

}  // namespace lirra
