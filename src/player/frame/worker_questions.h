// Dialogs belong to the window thread. A script on the debug worker leaves its question here and blocks
// until the next frame tick has asked the user and posted the reply.
#pragma once

#include <atomic>

#include "player/host_types.h"

namespace lirra {

struct WorkerQuestions {
  // The worker raises a flag only after it has stored the question's arguments.
  std::atomic<bool> slowScript = false;
  std::atomic<bool> security = false;
  std::atomic<bool> print = false;
  SecurityQuestion securityQuestion;
  PrintRequest* printRequest = nullptr;
};

}  // namespace lirra
