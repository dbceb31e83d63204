#pragma once
#include <memory_resource>

namespace eng {

// Memory for action objects and their child lists. Actions come and go many
// times a frame; blocks handed back are reused, so steady play does not reach
// the system heap. Under AddressSanitizer this is the plain heap, so that a
// use after free is still caught.
std::pmr::memory_resource* actionMemory();

}  // namespace eng
