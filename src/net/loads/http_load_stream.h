// The transport of ordinary loads. A local file is read at once, on the calling thread; anything else is
// fetched by a worker thread, whose results come back as posted events.
#pragma once

#include "net/loads/load_stream.h"

namespace lirra {

class HttpLoadStream : public LoadStream {
 public:
  // The stream belongs to the task registry.
  static HttpLoadStream& Create(Player& player);

  bool Start() override;

 protected:
  using LoadStream::LoadStream;

 private:
  bool ReadLocalFile();
  bool StartWorker();
};

}  // namespace lirra
