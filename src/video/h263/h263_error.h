#pragma once

namespace lirra {

enum class H263Error { None, OutOfMemory, BufferFull, EndOfData, BadStream };

}  // namespace lirra
