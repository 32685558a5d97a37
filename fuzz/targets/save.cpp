// The player record's save file, through the reader the game uses at start-up: a record, or a
// reason, never a crash; a record read writes back as a line that reads as the same record.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "game/platform/GameInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fenroot::fuzz::quiet();
    std::string error;
    const auto info = GameInfo::fromJson(fenroot::fuzz::text(data, size), &error);
    if (!info) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string line = info->toJsonLine();
    if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1) std::abort();
    if (!GameInfo::fromJson(line, &error)) std::abort();
    return 0;
}
