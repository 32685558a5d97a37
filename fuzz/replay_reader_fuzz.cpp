// Fuzz target: the replay reader on any bytes. It must refuse or read them without reading past the
// end, crashing or holding much more memory than the bytes themselves.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/replay/replay_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto replay =
        engine::replay::parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (replay) {
        // What was read is bounded by what was there.
        const std::size_t records =
            replay->inputs.size() + replay->steps.size() + replay->ads.size() + replay->marks.size();
        if (records > size) __builtin_trap();
        if (replay->frames > engine::replay::maxFrames) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();  // a refusal always says why
    }
    return 0;
}
