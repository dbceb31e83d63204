#pragma once
#include <cstddef>
#include <memory_resource>

namespace eng {

// Memory for action objects and their child lists. Actions come and go many
// times a frame; blocks handed back are reused, so steady play does not reach
// the system heap. Under AddressSanitizer this is the plain heap, so that a
// use after free is still caught.
std::pmr::memory_resource* actionMemory();

// Primes the pool so that `count` blocks of `bytes` each can be live at once
// without it asking the heap for more; a level build calls it with what its
// frames can run, so that play never grows the pool. Blocks above the pool's
// largest size (512 bytes) always come from the heap.
void reserveActionMemory(size_t bytes, size_t count);

}  // namespace eng
