#include "host/system/program_file.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "player/movie/movie.h"
#include "player/player.h"

namespace lirra {
namespace {

struct ProjectorTrailer {
  static constexpr uint32_t kMagic = 0xFA123456;

  std::span<uint8_t> Bytes() { return {reinterpret_cast<uint8_t*>(this), sizeof *this}; }

  uint32_t magic = 0;
  uint32_t movieSize = 0;
};
static_assert(std::endian::native == std::endian::little);

constexpr int64_t kTrailerSize = sizeof(ProjectorTrailer);

}  // namespace

std::optional<ProgramFile> ProgramFile::Open(std::string_view path) {
  std::optional<PlatformFile> file = PlatformFile::Open(path, FileMode::Read);
  if (!file || file->Size() < kTrailerSize) return std::nullopt;
  return ProgramFile(std::move(*file));
}

ProgramFile::ProgramFile(PlatformFile file) : file_(std::move(file)), programSize_(file_.Size()) {
  ProjectorTrailer trailer;
  file_.Seek(-kTrailerSize, SeekOrigin::End);
  if (file_.Read(trailer.Bytes()) != kTrailerSize || trailer.magic != ProjectorTrailer::kMagic) return;
  trailer_ = trailer.movieSize <= programSize_ - kTrailerSize ? Trailer::Sound : Trailer::False;
  if (!IsProjector()) return;
  movieSize_ = trailer.movieSize;
  programSize_ -= movieSize_ + kTrailerSize;
}

template <typename Consume>
bool ProgramFile::ReadPieces(int64_t offset, int64_t count, Consume consume) {
  std::vector<uint8_t> buffer(1 << 16);
  if (!file_.Seek(offset, SeekOrigin::Start)) return false;
  for (; count > 0; count -= std::ssize(buffer)) {
    buffer.resize(std::min<int64_t>(count, std::ssize(buffer)));
    if (file_.Read(buffer) != buffer.size() || !consume(std::span<const uint8_t>(buffer))) return false;
  }
  return true;
}

void ProgramFile::PlayMovie(Player& player, std::string_view location) {
  player.baseUrl.SetFromText(location);
  player.PrepareForRootMovie();
  Movie& movie = *player.GetOrCreateLevel(0);
  movie.url = movie.textUrl = player.baseUrl;
  const bool whole = ReadPieces(programSize_, movieSize_, [&movie](std::span<const uint8_t> piece) {
    movie.ReceiveMovieData(piece);
    return true;
  });
  movie.OnDataProcessed();
  movie.FinishLoad(whole, player.CurrentContentVersion());
}

bool ProgramFile::WriteProjector(std::string_view target, std::span<const uint8_t> movie) {
  return !HasFalseTrailer() && PlatformFile::ReplaceProgram(target, [&](PlatformFile& copy) {
    const auto write = [&copy](std::span<const uint8_t> bytes) { return copy.Write(bytes) == bytes.size(); };
    ProjectorTrailer trailer{ProjectorTrailer::kMagic, static_cast<uint32_t>(movie.size())};
    return ReadPieces(0, programSize_, write) && write(movie) && write(trailer.Bytes());
  });
}

}  // namespace lirra
