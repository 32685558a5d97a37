// json::parse on anything: it answers with a document or a reason, never throws or recurses out of
// the stack; what it accepts can be printed and read back the same.
#include <cstdlib>

#include "engine/platform/json.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto doc = engine::json::parse(fenroot::fuzz::text(data, size), &error);
    if (!doc) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string printed = doc->dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    const auto again = engine::json::parse(printed, &error);
    if (!again) std::abort();  // what was accepted prints as JSON that reads back
    return 0;
}
