#include "player/settings/log.h"

#include "platform/platform_file.h"
#include "player/settings/platform_settings.h"

namespace lirra {

void Log::AppendText(const PlatformSettings& settings, std::string_view text) {
  // Appending keeps the texts of other threads, and of other players, whole.
  if (auto file = PlatformFile::Open(settings.config.traceOutputFileName, FileMode::Append))
    file->Write(text);
}

}  // namespace lirra
