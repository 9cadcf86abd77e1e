// The multipart form in which a file is posted: a head, the file's bytes and a tail.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lirra {

struct UploadForm {
  // The boundary is spelled from the time.
  UploadForm(std::string_view fileName, int32_t timeMs);

  std::string contentTypeHeader;
  std::string head;
  std::string tail;
};

}  // namespace lirra
