// What the print dialog offers, and then what the user chose. Pages count from 1.
#pragma once

namespace lirra {

struct PrintRequest {
  int firstPage = 1;
  int lastPage = 1;
  bool currentFrameOnly = false;  // The dialog then offers no range of pages.
};

}  // namespace lirra
