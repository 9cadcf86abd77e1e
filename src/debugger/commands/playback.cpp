#include "debugger/commands/playback.h"

#include "player/movie/movie.h"
#include "player/player.h"
#include "player/printing/print_options.h"

namespace lirra::Playback {

MenuWords MenuState(const Player& player) {
  const Movie& movie = *player.rootMovie;
  if (!movie.HeaderParsed() || movie.loadError != ParseStatus::Ok) return {};
  const ViewState& view = player.view;
  const bool zoomed = !view.zoomRect.IsEmpty();
  const bool unscaled = view.scaleMode == ScaleMode::NoScale;
  const bool animated = movie.frameCount > 1;
  // From the lowest bit up.
  const struct {
    bool enabled;
    bool checked = false;
  } items[] = {
      {true},                                        // Zoom in
      {zoomed},                                      // Zoom out
      {true, unscaled},                              // 100%
      {true, !zoomed && !unscaled},                  // Show all
      {true, view.quality == QualityLevel::Low},     // The three qualities
      {true, view.quality == QualityLevel::Medium},  //
      {true, view.quality == QualityLevel::High},    //
      {animated, movie.flags.playing},               // Play
      {animated, movie.flags.loop},                  // Loop
      {movie.currentFrame > 0},                      // Rewind
      {!movie.flags.endSeen},                        // Forward
      {movie.currentFrame > 0},                      // Back
      {true},                                        // Print
  };
  MenuWords words;
  for (size_t bit = 0; bit < std::size(items); ++bit) {
    words.enabled |= uint32_t{items[bit].enabled} << bit;
    words.checked |= uint32_t{items[bit].checked} << bit;
  }
  return words;
}

void StepFrames(Player& player, int distance) {
  player.GotoFrameAndRefresh(player.rootMovie->currentFrame + distance);
}

void TogglePlay(Player& player) {
  Movie& movie = *player.rootMovie;
  movie.flags.playing ? movie.Stop() : movie.Play(true);
}

void ToggleLoop(Player& player) { player.rootMovie->flags.loop = !player.rootMovie->flags.loop; }

void ToggleHighQuality(Player& player) {
  ViewState& view = player.view;
  view.quality = view.quality == QualityLevel::High ? QualityLevel::Low : QualityLevel::High;
  view.automaticQuality = false;
  player.UpdateViewTransform();
}

void Print(Player& player) { player.Print(nullptr, {.offerCurrentFrame = true}); }

}  // namespace lirra::Playback
