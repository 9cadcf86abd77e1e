// What the print dialog offers, and then what the user chose. Pages count from 1.
#pragma once

#include <memory>

#include "player/printing/print_doc.h"

namespace lirra {

struct PrintRequest {
  int firstPage = 1;
  int lastPage = 1;
  // The dialog offers the current frame as the selection, in place of a range; it stays set if that is
  // chosen.
  bool currentFrameOnly = false;
  std::unique_ptr<PrintDoc> document{};  // Set when the dialog is accepted.
};

}  // namespace lirra
