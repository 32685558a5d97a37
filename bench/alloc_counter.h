#pragma once
// Counts heap allocations of the whole benchmark program (operator new is replaced in
// alloc_counter.cpp). A benchmark reads the count before and after its loop.
#include <cstddef>

namespace fenroot::bench {
std::size_t allocations();
}
