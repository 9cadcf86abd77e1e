#include <gtest/gtest.h>

#include <random>

#include "video/arith_dct/arith_dct_decoder.h"
#include "video/moving_scene.h"
#include "video/writers/dct_encoder.h"

namespace lirra {
namespace {

constexpr ArithDctDecoder::Size kSceneSize{80, 64};

// The moving scene, with a patch of noise for large coefficients and a flat one for long runs of empty
// blocks.
dct::Planes VariedScene(int frame, ArithDctDecoder::Size size = kSceneSize) {
  dct::Planes planes =
      dct::PlanesFromBgr(MovingScene(size.width, size.height, frame), size.width, size.height);
  std::mt19937 random(frame);
  for (dct::Plane& plane : planes) {
    for (int y = 0; y < plane.height; ++y) {
      for (int x = 0; x < plane.width; ++x) {
        if (4 * y >= 3 * plane.height) plane.Set(x, y, 90);
        if (2 * y < plane.height && 5 * x >= 3 * plane.width)
          plane.Set(x, y, random() % 2 * (frame % 3 + 1) * 85);
      }
    }
  }
  return planes;
}

testing::AssertionResult Shows(const ArithDctDecoder& decoder, const dct::Planes& expected) {
  const DecodedFrameHead picture = decoder.Picture();
  const uint8_t* origins[] = {picture.y, picture.u, picture.v};
  for (int plane = 0; plane < 3; ++plane) {
    for (int y = 0; y < expected[plane].height; ++y) {
      for (int x = 0; x < expected[plane].width; ++x) {
        const int sample = origins[plane][y * (plane == 0 ? picture.lumaStride : picture.chromaStride) + x];
        if (sample == expected[plane].At(x, y)) continue;
        return testing::AssertionFailure() << "plane " << plane << " has " << sample << " at " << x << ", "
                                           << y << " in place of " << expected[plane].At(x, y);
      }
    }
  }
  return testing::AssertionSuccess();
}

void SetPostProcessLevel(ArithDctDecoder& decoder, int level) { decoder.SetPostProcessing(level + 1); }

// Random modes, vectors, filters, scan orders and model updates, over every kind of stream.
TEST(ArithDctDecoder, AgreesWithTheIndependentEncoder) {
  const dct::StreamOptions kinds[] = {
      {8, 3, true, false},  {8, 3, false, false}, {8, 3, true, true},
      {7, 1, false, false}, {7, 2, true, true},   {6, 3, true, false},
      {6, 3, true, true},   {6, 0, false, false}, {8, 0, false, true},
  };
  for (unsigned seed = 1; seed <= 3 * std::size(kinds); ++seed) {
    dct::StreamOptions stream = kinds[seed % std::size(kinds)];
    stream.seed = seed;
    dct::Encoder encoder(stream);
    ArithDctDecoder decoder;
    SetPostProcessLevel(decoder, 0);
    for (int frame = 0; frame < 12; ++frame) {
      const int quantizer = (seed * 12 + frame) * 27 % 64;
      const auto data = encoder.Encode(VariedScene(frame), {frame % 8 == 0, quantizer, frame % 3 == 2});
      ASSERT_TRUE(decoder.Decode(data, kSceneSize)) << "seed " << seed << ", frame " << frame;
      ASSERT_TRUE(Shows(decoder, encoder.Shown())) << "seed " << seed << ", frame " << frame;
    }
  }
}

// The encoder's forward transform is the floating-point definition, so this ties both to the source.
TEST(ArithDctDecoder, TheFinestQuantizerGivesTheSourceBack) {
  dct::Encoder encoder;
  ArithDctDecoder decoder;
  SetPostProcessLevel(decoder, 0);
  for (int frame = 0; frame < 2; ++frame) {
    const dct::Planes source = VariedScene(frame);
    ASSERT_TRUE(decoder.Decode(
        encoder.Encode(source, {.key = frame == 0, .quantizer = 63, .motion = {6, -2}}), kSceneSize));
    const DecodedFrameHead picture = decoder.Picture();
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x)
        ASSERT_NEAR(picture.y[y * picture.lumaStride + x], source[0].At(x, y), 2);
    }
  }
}

TEST(ArithDctDecoder, RunsOfEmptyBlocksSpanAFlatPicture) {
  const dct::Planes flat = {dct::Plane(160, 96, 134), dct::Plane(80, 48, 128), dct::Plane(80, 48, 128)};
  dct::Encoder encoder({.version = 6, .huffman = true});
  ArithDctDecoder decoder;
  SetPostProcessLevel(decoder, 0);
  // One step of the coarsest quantizer is worth 6.
  ASSERT_TRUE(decoder.Decode(encoder.Encode(flat, {.key = true, .quantizer = 0}), {160, 96}));
  EXPECT_TRUE(Shows(decoder, flat));
}

TEST(ArithDctDecoder, PostProcessesWhatItShowsButNotItsReference) {
  for (int level = 1; level <= 4; ++level) {
    dct::Encoder encoder({.seed = 100u + level});
    ArithDctDecoder decoder;
    SetPostProcessLevel(decoder, level);
    for (int frame = 0; frame < 32; ++frame) {
      const int quantizer = frame % 2 == 0 ? 2 * frame : frame * 23 % 64;
      ASSERT_TRUE(
          decoder.Decode(encoder.Encode(VariedScene(frame), {frame % 2 == 0, quantizer}), kSceneSize));
      ASSERT_TRUE(Shows(decoder, encoder.Shown(level))) << "level " << level << ", frame " << frame;
    }
  }
}

// Fine quantizers over a larger moving picture: long runs of large coefficients in every category, with
// both token codings, shown as decoded and fully post-processed.
TEST(ArithDctDecoder, ALongFinelyQuantizedStreamShowsWhatTheEncoderSaw) {
  constexpr ArithDctDecoder::Size kSize{320, 240};
  for (const bool huffman : {false, true}) {
    dct::Encoder encoder({.huffman = huffman});
    ArithDctDecoder decoders[2];
    SetPostProcessLevel(decoders[0], 0);
    SetPostProcessLevel(decoders[1], 4);
    for (int frame = 0; frame < 20; ++frame) {
      const dct::FrameOptions options{.key = frame % 10 == 0,
                                      .quantizer = 63 - frame % 8,
                                      .refreshGolden = frame % 7 == 3,
                                      .motion = {6, -2}};
      const dct::Bytes data = encoder.Encode(VariedScene(frame, kSize), options);
      for (int i : {0, 1}) {
        ASSERT_TRUE(decoders[i].Decode(data, kSize)) << "frame " << frame;
        ASSERT_TRUE(Shows(decoders[i], encoder.Shown(4 * i)))
            << "frame " << frame << ", level " << 4 * i << ", huffman " << huffman;
      }
    }
  }
}

TEST(ArithDctDecoder, RefusesBadHeadersAndCarriesOn) {
  dct::Encoder encoder;
  const dct::Bytes key = encoder.Encode(VariedScene(0), {.key = true});
  const dct::Planes keyPicture = encoder.Shown();
  const dct::Bytes inter = encoder.Encode(VariedScene(1), {});
  const auto changed = [&](size_t at, uint8_t value) {
    dct::Bytes frame = key;
    frame[at] = value;
    return frame;
  };

  ArithDctDecoder decoder;
  SetPostProcessLevel(decoder, 0);
  EXPECT_FALSE(decoder.Decode(inter, kSceneSize));
  ASSERT_TRUE(decoder.Decode(key, kSceneSize));
  const std::pair<const char*, dct::Bytes> refused[] = {
      {"empty", {}},
      {"version 9", changed(1, 9 << 3)},
      {"reserved bit", changed(1, key[1] | 1)},
      {"partition past the end", changed(2, 0xFF)},
      {"Huffman without a partition",
       dct::Encoder({.secondPartition = false, .huffman = true}).Encode(VariedScene(0), {.key = true})},
  };
  for (const auto& [name, frame] : refused) {
    EXPECT_FALSE(decoder.Decode(frame, kSceneSize)) << name;
    EXPECT_TRUE(Shows(decoder, keyPicture)) << name;
  }
  ASSERT_TRUE(decoder.Decode(inter, kSceneSize));
  EXPECT_TRUE(Shows(decoder, encoder.Shown()));

  // The old planes go with a new size, even when the frame is then too small to show.
  const dct::Bytes smaller = encoder.Encode(VariedScene(0, {32, 16}), {.key = true});
  EXPECT_FALSE(decoder.Decode(smaller, kSceneSize));
  EXPECT_EQ(decoder.Picture().y, nullptr);
  ASSERT_TRUE(decoder.Decode(smaller, {30, 16}));
  EXPECT_TRUE(Shows(decoder, encoder.Shown()));
}

}  // namespace
}  // namespace lirra
