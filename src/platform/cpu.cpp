#include "platform/cpu.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace lirra::Cpu {
namespace {

int ReadMegaHertz() {
  constexpr int kAssumedMegaHertz = 500;
  // The rated speed comes first: the current one says little about an idle processor.
  int kiloHertz = 0;
  std::ifstream("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq") >> kiloHertz;
  if (kiloHertz >= 1000) return kiloHertz / 1000;

  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    if (!line.starts_with("cpu MHz")) continue;
    if (const int current = std::atoi(line.c_str() + (line.find(':') + 1)); current > 0) return current;
  }
  return kAssumedMegaHertz;
}

}  // namespace

int MegaHertz() {
  static const int known = ReadMegaHertz();
  return known;
}

}  // namespace lirra::Cpu
