// The real program, on a sound system that plays to a file.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/desktop/virtual_desktop.h"

namespace lirra {
namespace {

TEST(DesktopSound, EverySampleReachesTheDevice) {
  std::vector<int16_t> ramp, expected;
  for (int16_t sample = 1; sample <= 10000; ++sample) {
    ramp.push_back(sample);
    expected.insert(expected.end(), 2, sample);
  }
  build::Movie movie;
  movie.Export("ramp", movie.Define(build::Sound::FromSamples(ramp)));
  movie.Script("sound = new Sound(); sound.attachSound('ramp'); sound.start();");

  VirtualDesktop desktop;
  std::erase(desktop.environment, "SDL_AUDIODRIVER=dummy");
  desktop.environment.push_back("SDL_AUDIODRIVER=disk");
  desktop.environment.push_back("SDL_DISKAUDIOFILE=" + desktop.PathOf("played.raw"));
  desktop.Play(movie);
  EXPECT_TRUE(desktop.Await([&] {
    const std::string file = desktop.ReadFile("played.raw");
    const auto* samples = reinterpret_cast<const int16_t*>(file.data());
    std::vector<int16_t> played(samples, samples + file.size() / sizeof(int16_t));
    // A busy machine may leave gaps.
    std::erase(played, 0);
    return played == expected;
  }));
}

}  // namespace
}  // namespace lirra
