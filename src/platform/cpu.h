// What the processor offers, for choosing between routines and budgeting decoder time.
#pragma once

namespace lirra::Cpu {

// Part of the 64-bit x86 base line, so known when compiling.
constexpr bool HasSse2() {
#ifdef __SSE2__
  return true;
#else
  return false;
#endif
}
constexpr bool HasSse() { return HasSse2(); }

// 500 when the system does not say.
int MegaHertz();

}  // namespace lirra::Cpu
