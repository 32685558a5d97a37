#pragma once
// Counts the program's heap allocations (operator new is replaced in alloc_counter.cpp), so that the
// --bench report can say how many a frame makes. Counting costs one relaxed atomic add per allocation.
#include <cstddef>

namespace fenroot::app {
std::size_t allocations();
}
