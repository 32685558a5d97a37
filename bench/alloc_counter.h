#pragma once
// Counts the heap allocations of a whole program (operator new is replaced in alloc_counter.cpp):
// the benchmarks read it before and after their loops, and the game's --bench report per frame.
// Counting costs one relaxed atomic add per allocation.
#include <cstddef>

namespace fenroot::bench {
std::size_t allocations();
}
