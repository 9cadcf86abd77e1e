// A projector is a copy of the player's program file, then an uncompressed movie, then a trailer of a magic
// number and the movie's length. The system runs a program whatever follows it in its file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/platform_file.h"

namespace lirra {

class Player;

class ProgramFile {
 public:
  // Still the running program after an update has replaced it.
  static constexpr std::string_view kOwnPath = "/proc/self/exe";

  static std::optional<ProgramFile> Open(std::string_view path = kOwnPath);

  bool IsProjector() const { return trailer_ == Trailer::Sound; }
  // It claims more than the file holds.
  bool HasFalseTrailer() const { return trailer_ == Trailer::False; }

  // Plays a projector's movie, as if that had been loaded from `location`.
  void PlayMovie(Player& player, std::string_view location);
  // Any movie that it carries itself is left out. On failure the target stays as it was.
  bool WriteProjector(std::string_view target, std::span<const uint8_t> movie);

 private:
  enum class Trailer { None, Sound, False };

  explicit ProgramFile(PlatformFile file);

  template <typename Consume>
  bool ReadPieces(int64_t offset, int64_t count, Consume consume);

  PlatformFile file_;
  Trailer trailer_ = Trailer::None;
  int64_t programSize_;
  uint32_t movieSize_ = 0;
};

}  // namespace lirra
