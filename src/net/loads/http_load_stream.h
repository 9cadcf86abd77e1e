// The transport of ordinary loads. A local file is read at once, on the calling thread; anything else is
// fetched by a worker thread, whose results come back as posted events. While the URL that a redirect led to
// awaits its policy, those events are held back, so that nothing of a refused reply reaches a script.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "net/delivery_window.h"
#include "net/http/http_transfer.h"
#include "net/loads/load_stream.h"
#include "platform/worker_thread.h"
#include "player/warnings.h"

namespace lirra {

class HttpLoadStream : public LoadStream {
 public:
  // The stream belongs to the task registry.
  static HttpLoadStream& Create(Player& player);

  bool Start() override;
  void RequestStop() override;

 protected:
  using LoadStream::LoadStream;

  void SetOnHold(bool onHold) override;
  // Gives the worker one more job; only from OnComplete. False when there is no thread for it.
  bool WorkAfterTransfer(std::function<void()> work);

 private:
  using Event = std::function<void()>;
  static constexpr size_t kPieceSize = 65536;

  bool ReadLocalFile();
  bool StartWorker();
  void DeliverBacklog();

  // On the worker.
  bool Fetch(const HttpTransfer::Request& request);
  bool AcceptReply(const HttpTransfer::Request& request);
  bool ForwardBody();
  void ReportFailure(const HttpTransfer::Request& request);
  void ReportStatus(int status, const std::string& path);
  template <typename... Args>
  void PostWarning(Warning warning, Args... args);
  void PostInOrder(Event event);

  HttpTransfer transfer_;
  DeliveryWindow window_;
  std::deque<Event> backlog_;
  bool onHold_ = false;
  bool delivering_ = false;
  WorkerThread worker_;
};

}  // namespace lirra
