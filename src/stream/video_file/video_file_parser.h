// Reads the tags of a stand-alone video file, and indexes each the first time it passes, so that a seek needs
// to read only what has never been read. The file may still be growing: an operation that runs out of bytes
// changes nothing, and can be repeated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "foundation/memory/buffer.h"
#include "stream/rtmp/media_message.h"

namespace lirra {

class ByteStream;

class VideoFileParser {
 public:
  enum class SeekResult { Done, Scanning, OutOfData };

  // The stream must outlive the parser. `version` is that of the content that plays the file.
  VideoFileParser(ByteStream& bytes, int version) : bytes_(bytes), version_(version) {}

  // Never true for a file of another kind. The rest is for after it has succeeded.
  bool ReadHeader();
  // Null unless the whole of the next tag is there.
  MediaMessagePtr ReadTag();
  // Goes to the last tag that is no later than the time, and in a file with pictures on to the next key
  // frame. One call does a bounded amount of work. Having run out of data, it stands behind the last tag.
  SeekResult Seek(uint32_t timeMs);
  // The latest time, of those indexed, at which a seek can land.
  uint32_t LastSeekableTime() const;

 private:
  struct Entry {
    int64_t position;
    uint32_t timestamp;
    uint32_t sameTimeBefore;  // How many entries right before it have its timestamp.
  };
  struct TagHead;

  std::optional<TagHead> ReadTagHead();
  bool Pass(const TagHead& head);
  std::optional<size_t> FindLanding(uint32_t timeMs) const;
  size_t FirstOfSameTime(size_t entry) const;

  ByteStream& bytes_;
  const int version_;
  int64_t position_ = 0;  // Of the next tag.
  size_t nextEntry_ = 0;  // Its number.
  Buffer<Entry> index_;
  Buffer<size_t> keyFrames_;  // Numbers of entries.
  int64_t indexedEnd_ = 0;
  bool hasVideo_ = false;
};

}  // namespace lirra
