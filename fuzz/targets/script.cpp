// The script parser, as `fenroot --script` reads a file: every line is a step with good numbers or
// the script is refused with a short message naming the line; nothing runs.
#include <cstdlib>
#include <sstream>

#include "engine/script/script_runner.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& eng = fenroot::fuzz::headlessEngine();
    std::ostringstream out;
    engine::ScriptRunner runner(eng, out);
    if (!runner.parse(fenroot::fuzz::text(data, size), "fuzz.script")) {
        // Errors quote excerpts, never the whole line, and hold no NUL.
        if (runner.error().empty() || runner.error().size() > 400 ||
            runner.error().find('\0') != std::string::npos)
            std::abort();
        return 0;
    }
    for (const auto& step : runner.steps())
        if (step.verb.empty() || step.line <= 0) std::abort();
    return 0;
}
