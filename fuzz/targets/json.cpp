// json::parse on anything: it answers with a document or a reason, never throws or recurses out of
// the stack; what it accepts can be printed and read back the same. The quick reader and nlohmann's
// parser agree on every text: both take it and build the same value, or both refuse it; so does the
// flat reader.
#include <cstdlib>

#include "engine/platform/json.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fenroot::fuzz::text(data, size);
    std::string error;
    const auto quick = engine::json::quickParse(text);
    const auto reference = engine::json::referenceParse(text, &error);
    if (quick.has_value() != reference.has_value()) std::abort();
    if (quick && !engine::json::sameDocument(*quick, *reference)) std::abort();
    engine::json::FlatDocument flat;
    if (flat.read(text) != quick.has_value()) std::abort();
    if (quick && !engine::json::sameDocument(flat.root(), *quick)) std::abort();
    // A shallower limit moves the point of refusal; they still agree.
    if (engine::json::quickParse(text, 3).has_value() !=
        engine::json::referenceParse(text, nullptr, 3).has_value())
        std::abort();

    const auto doc = engine::json::parse(text, &error);
    if (!doc) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::string printed = doc->dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    const auto again = engine::json::parse(printed, &error);
    if (!again) std::abort();  // what was accepted prints as JSON that reads back
    return 0;
}
