// Carries method calls between the movies of this machine.
#pragma once

#include "foundation/memory.h"

namespace lirra {

class LocalConnection : public Pooled {
 public:
  void Service();
};

}  // namespace lirra
