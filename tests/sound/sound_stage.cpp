#include "sound/sound_stage.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <stdexcept>

#include "platform/platform_file.h"

namespace lirra {

void SoundStage::Play(const build::Movie& movie) {
  TestPlayer::Play(movie);
  sound.clear();
}

Pcm SoundStage::Listen(size_t frames) {
  while (sound.size() < 2 * frames) Tick();
  const Pcm heard = Slice(sound, 0, 2 * frames);
  sound.erase(sound.begin(), sound.begin() + std::ssize(heard));
  return heard;
}

build::Bytes SoundStage::EncodeMp3(const Pcm& samples) const {
  const std::string command = "lame 2>/dev/null -r -s 44.1 -m m -b 128 -t '" + WriteFile("in.raw", BytesOfPcm(samples)) +
                              "' '" + PathOf("out.mp3") + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("lame failed");
  const std::string file = PlatformFile::ReadAll(PathOf("out.mp3"), 1 << 24).value();
  return {file.begin(), file.end()};
}

Pcm Noise(size_t count, int amplitude) {
  std::minstd_rand random;
  Pcm samples(count);
  for (int16_t& sample : samples) sample = static_cast<int16_t>(static_cast<int>(random() % (2 * amplitude)) - amplitude);
  return samples;
}

Pcm SineWave(double hertz, size_t count, int rate, int amplitude) {
  Pcm samples(count);
  for (size_t i = 0; i < count; ++i)
    samples[i] = static_cast<int16_t>(amplitude * std::sin(2 * std::numbers::pi * hertz * i / rate));
  return samples;
}

Pcm InBothEars(const Pcm& mono) {
  Pcm stereo;
  for (const int16_t sample : mono) stereo.insert(stereo.end(), 2, sample);
  return stereo;
}

Pcm LeftEar(const Pcm& stereo) {
  Pcm mono;
  for (size_t i = 0; i < stereo.size(); i += 2) mono.push_back(stereo[i]);
  return mono;
}

Pcm Slice(const Pcm& samples, size_t first, size_t count) {
  if (first + count > samples.size()) throw std::out_of_range("too few samples");
  return {samples.data() + first, samples.data() + first + count};
}

build::Bytes BytesOfPcm(const Pcm& samples) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
  return {bytes, bytes + samples.size() * sizeof(int16_t)};
}

double PitchOf(const Pcm& mono) {
  std::vector<size_t> crossings;
  for (size_t i = 1; i < mono.size(); ++i) {
    if (mono[i - 1] < 0 && mono[i] >= 0) crossings.push_back(i);
  }
  return crossings.size() < 2 ? 0 : 44100.0 * (crossings.size() - 1) / (crossings.back() - crossings.front());
}

double Fidelity(const Pcm& wanted, const Pcm& heard) {
  double signal = 0, noise = 1;
  for (size_t i = 0; i < wanted.size(); ++i) {
    signal += std::pow(wanted[i], 2);
    noise += std::pow(wanted[i] - heard.at(i), 2);
  }
  return 10 * std::log10(signal / noise);
}

}  // namespace lirra
