#pragma once
// What the update pass hands a kind that runs its components' frames from a table of its own
// (Scene::runFrameFrom): the states of a stretch of consecutive update entries that share a runner.
#include <cstddef>

namespace engine {

struct FrameStates {
    const unsigned char* first;
    std::size_t count;
    std::size_t stride;
    void* operator[](std::size_t i) const { return *reinterpret_cast<void* const*>(first + i * stride); }
};

/// Stands for the update() calls of the components whose states it is handed, in their order.
using FrameRunner = void (*)(FrameStates states);

}  // namespace engine
