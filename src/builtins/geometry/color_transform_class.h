// A script's ColorTransform. It keeps its numbers as they were given, and is rounded only when it is used.
#pragma once

#include <array>

#include "render/raster/color_transform.h"
#include "script/objects/native_peer.h"

namespace lirra {

class ColorTransformPeer final : public NativePeer {
 public:
  struct Channel {
    double multiplier = 1;
    double offset = 0;
  };
  // Alpha, red, green and blue.
  using Channels = std::array<Channel, 4>;

  explicit ColorTransformPeer(const Channels& channels)
      : NativePeer(NativeKind::ColorTransform), channels(channels) {}

  ColorTransform ToColorTransform() const;

  Channels channels;
};

}  // namespace lirra
