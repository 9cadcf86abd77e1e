#include "support/test_player.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include "cuec/movie_source.h"
#include "platform/scratch_folder.h"

namespace lirra {
namespace {

std::string TakeLines(std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : std::exchange(lines, {})) text += line + '\n';
  return text;
}

}  // namespace

TestHome::TestHome() {
  static std::weak_ptr<ScratchFolder> current;
  folder_ = current.lock();
  if (!folder_) current = folder_ = std::make_shared<ScratchFolder>();
}

std::string TestHome::PathOf(std::string_view name) const {
  return name.starts_with('/') ? std::string(name) : folder_->Path(name);
}

std::string TestHome::WriteFile(std::string_view name, std::string_view contents) const {
  const std::filesystem::path path = PathOf(name);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

std::string TestHome::WriteFile(std::string_view name, const build::Bytes& contents) const {
  return WriteFile(name, std::string(contents.begin(), contents.end()));
}

void TestPlayer::Play(const build::Movie& movie, std::string_view url) {
  if (!Load(movie.Build(), url.empty() ? UrlOf("movie.lrm") : url)) {
    throw std::runtime_error("the movie did not start\n" + TakeWarnings());
  }
}

void TestPlayer::PlayScript(const std::string& source, std::optional<int> version) {
  Play(cue::CompileMovie({"script", source}, version));
}

void TestPlayer::Click(int x, int y) {
  MoveMouse(x, y);
  PressMouse();
  ReleaseMouse();
}

void TestPlayer::TapKey(const KeyEvent& key) {
  OnKeyDown(key);
  if (key.ActsOnKeyDown()) {
    DispatchButtonKey(key);
  } else if (!key.special || key.AsSpecialKey() == SpecialKey::Space) {
    KeyEvent typed = key;
    typed.special = false;
    DispatchButtonKey(typed);
  }
  OnKeyUp(key);
}

void TestPlayer::TapKey(SpecialKey key, bool shift) {
  KeyEvent event = KeyEvent::Special(key);
  event.shift = shift;
  TapKey(event);
}

void TestPlayer::TypeText(std::u16string_view text) {
  for (const char16_t character : text) TapKey(KeyEvent::Character(character));
}

bool TestPlayer::RunUntil(const std::function<bool()>& condition) {
  constexpr int64_t kPatienceMs = 20000;
  for (const int64_t deadline = Clock::SystemMs() + kPatienceMs; !condition(); Tick()) {
    if (Clock::SystemMs() > deadline) return false;
  }
  return true;
}

std::string TestPlayer::TakeTrace() { return TakeLines(traces); }
std::string TestPlayer::TakeWarnings() { return TakeLines(warnings); }

std::string TraceOf(const std::string& source, int version, int frames) {
  TestPlayer player({.draw = false});
  player.PlayScript(source, version);
  player.RunFrames(frames - 1);
  return player.TakeTrace();
}

}  // namespace lirra
