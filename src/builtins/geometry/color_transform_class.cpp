#include "builtins/geometry/color_transform_class.h"

#include "builtins/native_dispatch.h"
#include "foundation/numbers/int_conversion.h"
#include "script/objects/native_call.h"

namespace lirra {
namespace {

enum class ColorTransformMethod {
  Construct,
  Concat,
  FirstAccessor = 101,  // A getter and a setter for each multiplier, then for each offset.
  GetRgb = 117,
  SetRgb,
};

using PeerChannels = ColorTransformPeer::Channels;

void ConstructColorTransform(NativeCall& call) {
  PeerChannels channels;
  if (call.Count() >= 8) {
    // The arguments have alpha last.
    for (int i = 0; i < 4; ++i) channels[(i + 1) % 4].multiplier = call.Number(i);
    for (int i = 0; i < 4; ++i) channels[(i + 1) % 4].offset = call.Number(4 + i);
  } else if (const auto* other = call.PeerOf<ColorTransformPeer>(0); other && call.Count() == 1) {
    channels = other->channels;
  }
  call.NewThisPeer<ColorTransformPeer>(channels);
}

void ConcatChannels(PeerChannels& channels, const PeerChannels inner) {
  for (size_t i = 0; i < channels.size(); ++i) {
    channels[i].offset += inner[i].offset * channels[i].multiplier;
    channels[i].multiplier *= inner[i].multiplier;
  }
}

int32_t RgbOfOffsets(const PeerChannels& channels) {
  int32_t rgb = 0;
  for (int i = 1; i < 4; ++i) rgb = rgb << 8 | WrapToInt32(channels[i].offset);
  return rgb;
}

void SetRgbOffsets(PeerChannels& channels, int32_t rgb) {
  for (int i = 3; i >= 1; --i, rgb >>= 8) channels[i] = {0, static_cast<double>(rgb & 0xFF)};
}

void AccessChannelNumber(NativeCall& call, PeerChannels& channels) {
  const auto accessor =
      static_cast<size_t>(call.methodIndex - static_cast<int>(ColorTransformMethod::FirstAccessor));
  const size_t property = accessor / 2;
  if (property >= 2 * channels.size()) return;
  auto& channel = channels[property % channels.size()];
  double& number = property < channels.size() ? channel.multiplier : channel.offset;
  if (accessor % 2 == 0) return call.Return(number);
  if (call.Has(0)) number = call.Number(0);
}

}  // namespace

ColorTransform ColorTransformPeer::ToColorTransform() const {
  const auto rounded = [](Channel channel) {
    return ColorTransform::Channel{
        static_cast<int16_t>(WrapToInt32(channel.multiplier * ColorTransform::kOne)),
        static_cast<int16_t>(WrapToInt32(channel.offset))};
  };
  return {rounded(channels[0]), rounded(channels[1]), rounded(channels[2]), rounded(channels[3])};
}

void NativeColorTransform(NativeCall& call) {
  const auto method = call.Method<ColorTransformMethod>();
  if (method == ColorTransformMethod::Construct && call.constructing) return ConstructColorTransform(call);
  auto* peer = call.ThisPeer<ColorTransformPeer>();
  if (!peer) return;

  switch (method) {
    case ColorTransformMethod::Concat:
      if (const auto* inner = call.PeerOf<ColorTransformPeer>(0))
        ConcatChannels(peer->channels, inner->channels);
      return;
    case ColorTransformMethod::GetRgb: return call.Return(RgbOfOffsets(peer->channels));
    case ColorTransformMethod::SetRgb:
      if (call.Has(0)) SetRgbOffsets(peer->channels, call.Int(0));
      return;
    default: return AccessChannelNumber(call, peer->channels);
  }
}

}  // namespace lirra
