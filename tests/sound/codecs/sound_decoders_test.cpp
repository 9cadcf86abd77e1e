#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>

#include "foundation/bytes/byte_reader.h"
#include "platform/clock.h"
#include "platform/platform_file.h"
#include "platform/scratch_folder.h"
#include "sound/codecs/mp3_frame_header.h"
#include "sound/codecs/sound_decoder.h"
#include "sound/codecs/speech_codec.h"

namespace lirra {
namespace {

using Samples = std::vector<int16_t>;
using testing::ElementsAre;

std::span<uint8_t> BytesOf(Samples& samples) {
  return {reinterpret_cast<uint8_t*>(samples.data()), 2 * samples.size()};
}

Samples DecodeSound(const SoundInfo& info, size_t skipped, size_t frames) {
  const auto decoder = SoundDecoder::Create(info.format.Codec());
  decoder->Setup(info, true);
  decoder->Skip(skipped);
  Samples samples(frames * info.format.Channels(), 0x5555);
  decoder->Decompress(BytesOf(samples));
  return samples;
}

Samples Tone(double hertz, int rate, int count) {
  Samples samples(count);
  for (int i = 0; i < count; ++i)
    samples[i] = static_cast<int16_t>(8000 * std::sin(2 * std::numbers::pi * hertz * i / rate));
  return samples;
}

double SignalToNoiseDb(std::span<const int16_t> wanted, std::span<const int16_t> got) {
  double signal = 0, noise = 1;
  for (size_t i = 0; i < wanted.size(); ++i) {
    signal += std::pow(wanted[i], 2);
    noise += std::pow(wanted[i] - got[i], 2);
  }
  return 10 * std::log10(signal / noise);
}

std::vector<uint8_t> Noise(size_t count) {
  std::vector<uint8_t> bytes(count);
  std::generate(bytes.begin(), bytes.end(), std::mt19937(5));
  return bytes;
}

TEST(SoundDecoder, DataThatEndsEarlyIsFollowedBySilence) {
  const std::vector<uint8_t> bytes = Noise(101);
  for (int format = 0x02; format < 0x70; format += format % 2 ? 0x0F : 1) {
    const SoundInfo info{{static_cast<uint8_t>(format)}, 1 << 30, bytes};
    const Samples samples = DecodeSound(info, 0, 2000);
    EXPECT_EQ(std::count(samples.end() - 1000, samples.end(), 0), 1000) << format;
    EXPECT_THAT(DecodeSound(info, 1 << 29, 10), testing::Each(0)) << format;
  }
  EXPECT_EQ(SoundDecoder::Create(SoundFormat{0x70}.Codec()), nullptr);
}

TEST(AdpcmDecoder, DecodesCodesByHandAndSkipsLikeDecoding) {
  // Two-bit codes from the sample 256 at step index 0: 01 adds 7 + 3, 11 takes 9 + 4, 00 adds 11 / 2.
  const uint8_t byHand[] = {0b00000000, 0b01000000, 0b00000000, 0b01110000};
  EXPECT_THAT(DecodeSound({{0x10}, 4, byHand}, 0, 4), ElementsAre(256, 266, 253, 258));

  std::vector<uint8_t> bytes = Noise(20000);
  for (int variant = 0; variant < 8; ++variant) {
    bytes[0] = static_cast<uint8_t>(variant / 2 << 6);
    const SoundInfo info{SoundFormat::Make(SoundCodec::Adpcm, 3, true, variant % 2), 0, bytes};
    const Samples whole = DecodeSound(info, 0, 9000);
    EXPECT_EQ(DecodeSound(info, 8990, 10), Samples(whole.end() - 10 * info.format.Channels(), whole.end()));
  }
}

TEST(SpeechCodec, CodesSilenceToKnownBytesAndAToneFaithfully) {
  const auto silence = SpeechEncoder().Encode(std::array<int16_t, 256>{});
  EXPECT_THAT(
      std::vector(silence.begin(), silence.begin() + 14),
      ElementsAre(0x40, 0x8A, 0x31, 0xC6, 0x18, 0x63, 0x8C, 0x31, 0xC6, 0x18, 0x63, 0x8C, 0x31, 0xC6));

  const VirtualClock clock;
  const Samples tone = Tone(440, 8000, 2048);
  SpeechEncoder encoder;
  std::vector<uint8_t> coded;
  for (size_t i = 0; i < tone.size(); i += 256) {
    const auto block = encoder.Encode(std::span(tone).subspan(i).first<256>());
    coded.insert(coded.end(), block.begin(), block.end());
  }
  const SoundInfo info{{0x52}, 2048, coded};
  EXPECT_GT(SignalToNoiseDb(std::span(tone).subspan(600, 1200), DecodeSound(info, 600 + 128, 1200)), 25);

  // A loop starts as the first pass did, wherever that one ended.
  const auto decoder = SoundDecoder::Create(SoundCodec::Speech8k);
  Samples passes[2] = {Samples(300), Samples(300)};
  for (Samples& pass : passes) {
    decoder->Setup(info, true);
    decoder->Decompress(BytesOf(pass));
  }
  EXPECT_EQ(passes[0], passes[1]);
}

TEST(SpeechCodec, ReciprocalsAreTheFormatsOwn) {
  EXPECT_EQ(SpeechCodec::Reciprocal(124), (SpeechCodec::FixedReciprocal{4228, 19}));
  EXPECT_EQ(SpeechCodec::Reciprocal(0), SpeechCodec::FixedReciprocal{});
  double worst = 0;
  for (int value = INT16_MIN; value <= INT16_MAX; ++value) {
    const auto [mantissa, exponent] = SpeechCodec::Reciprocal(static_cast<int16_t>(value));
    if (value != 0) worst = std::max(worst, std::abs(std::ldexp(mantissa, -exponent) * value - 1));
  }
  EXPECT_LT(worst, 0x1p-12);
}

// Its energies add up to far beyond the range of a float.
TEST(SpeechCodec, TheLoudestBlockThereIsSaturates) {
  const VirtualClock clock;
  std::array<uint8_t, 64> loudest;
  loudest.fill(0xFF);
  SpeechDecoder decoder;
  for (int pass = 0; pass < 2; ++pass)
    EXPECT_THAT(decoder.Decode(loudest), testing::Each(testing::AnyOf(INT16_MIN, INT16_MAX))) << pass;
}

TEST(Mp3FrameHeader, GivesTheSizeOfEveryVersionAndLayer) {
  const struct {
    std::array<uint8_t, 4> bytes;
    uint32_t frameBytes, samples, sampleRate;
    int channels;
  } cases[] = {
      {{0xFF, 0xFB, 0x90, 0x64}, 417, 1152, 44100, 2},  // MPEG-1 layer III, 128 kbit/s
      {{0xFF, 0xFB, 0x92, 0xC0}, 418, 1152, 44100, 1},  // padded, mono
      {{0xFF, 0xFD, 0xC4, 0x00}, 768, 1152, 48000, 2},  // layer II, 256 kbit/s
      {{0xFF, 0xFF, 0xA2, 0x00}, 352, 384, 44100, 2},   // layer I, 320 kbit/s, padded by a slot of 4
      {{0xFF, 0xF3, 0x80, 0x00}, 208, 576, 22050, 2},   // MPEG-2 layer III, 64 kbit/s
      {{0xFF, 0xF5, 0xE4, 0x00}, 960, 1152, 24000, 2},  // MPEG-2 layer II, 160 kbit/s
      {{0xFF, 0xF7, 0xE8, 0x00}, 768, 384, 16000, 2},   // MPEG-2 layer I, 256 kbit/s
      {{0xFF, 0xE3, 0x10, 0x00}, 52, 576, 11025, 2},    // MPEG-2.5 layer III, 8 kbit/s
  };
  for (const auto& each : cases) {
    const auto header = Mp3::ParseFrameHeader(each.bytes);
    ASSERT_TRUE(header) << int{each.bytes[1]};
    EXPECT_EQ(std::tuple(header->frameBytes, header->samples, header->sampleRate, header->channels),
              std::tuple(each.frameBytes, each.samples, each.sampleRate, each.channels))
        << int{each.bytes[1]} << ' ' << int{each.bytes[2]};
  }
  EXPECT_FLOAT_EQ(Mp3::ParseFrameHeader(cases[0].bytes)->durationMs, 1152000.0f / 44100);

  // Free format, bitrate 15, rate 3, layer 0, version 1, no sync, too short.
  const std::vector<std::vector<uint8_t>> invalid = {
      {0xFF, 0xFB, 0x00, 0}, {0xFF, 0xFB, 0xF0, 0}, {0xFF, 0xFB, 0x9C, 0}, {0xFF, 0xF9, 0x90, 0},
      {0xFF, 0xEB, 0x90, 0}, {0xFE, 0xFB, 0x90, 0}, {0xFF, 0xFB, 0x90}};
  for (const auto& bytes : invalid)
    EXPECT_FALSE(Mp3::ParseFrameHeader(bytes)) << int{bytes[1]} << ' ' << int{bytes[2]};
}

TEST(Mp3SoundDecoder, AToneFromAnOutsideEncoderKeepsItsPitchAndPlace) {
  constexpr int kEncoderDelay = 1105;
  const ScratchFolder folder;
  Samples tone = Tone(441.7, 44100, 44100);
  ASSERT_TRUE(PlatformFile::ReplaceContents(folder.Path("tone.raw"), BytesOf(tone)));
  const std::string command = "lame 2>/dev/null -r -s 44.1 -m m -b 128 -t '" + folder.Path("tone.raw") +
                              "' '" + folder.Path("tone.mp3") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string file = folder.Read("tone.mp3");

  SoundInfo info{SoundFormat::Make(SoundCodec::Mp3, 3, true, false), 44100, AsBytes(file), kEncoderDelay};
  const Samples whole = DecodeSound(info, 0, 44100);
  EXPECT_GT(SignalToNoiseDb(tone, whole), 20);
  EXPECT_GT(SignalToNoiseDb(std::span(tone).subspan(30000, 500), DecodeSound(info, 30000, 500)), 20);

  // As a stream of single frames, in stereo.
  const auto decoder = SoundDecoder::Create(SoundCodec::Mp3);
  Samples streamed, block(2 * 1152);
  for (ByteReader frames(info.data); !frames.AtEnd();) {
    const auto frame = frames.ReadBytes(Mp3::ParseFrameHeader(frames.Rest()).value().frameBytes);
    decoder->Setup({SoundFormat::Make(SoundCodec::Mp3, 3, true, true), 1152, frame}, false);
    ASSERT_EQ(decoder->Decompress(BytesOf(block)), 1152u);
    for (size_t i = 1; i < block.size(); i += 2) streamed.push_back(block[i]);
  }
  EXPECT_GT(SignalToNoiseDb(whole, std::span(streamed).subspan(kEncoderDelay)), 60);
}

}  // namespace
}  // namespace lirra
