#include "render/blend_mode_names.h"

#include <algorithm>

#include "foundation/numbers/int_conversion.h"

namespace lirra {

std::optional<BlendMode> ValueToBlendMode(ScriptValue value) {
  if (value.IsNullOrUndefined()) return BlendMode::Normal;
  if (value.IsNumber()) {
    const auto code = static_cast<uint32_t>(TruncateToInt32(value.AsNumber()));
    return code < kBlendModeNames.size() ? static_cast<BlendMode>(code) : BlendMode::Normal;
  }
  if (!value.IsString()) return std::nullopt;
  const auto found = std::find(kBlendModeNames.begin(), kBlendModeNames.end(), value.ToUtf8());
  if (found == kBlendModeNames.end()) return std::nullopt;
  return static_cast<BlendMode>(found - kBlendModeNames.begin());
}

}  // namespace lirra
