// Operations that are declared and called, but not built yet.

#include "net/transfers/file_reference_queue.h"

namespace lirra {

void FileReferenceQueue::Service() {}

}  // namespace lirra
