// The template loader with a template and the files it nests, all in memory. The input is files
// one after the other, each started by a line "=== NAME" (the first may leave it out: it is
// "Root"); Root is loaded through a resource store whose template loader reads from them, and an
// accepted template is instanced into a headless engine's scene and removed again.
#include <map>
#include <string>

#include "engine/assets/template.h"
#include "engine/core/scene.h"
#include "fuzz/fuzz_support.h"

namespace {

std::map<std::string, std::string, std::less<>> splitFiles(std::string_view input) {
    std::map<std::string, std::string, std::less<>> files;
    std::string name = "Root", current;
    while (!input.empty()) {
        const auto nl = input.find('\n');
        const std::string_view line = input.substr(0, nl);
        input = nl == std::string_view::npos ? std::string_view{} : input.substr(nl + 1);
        if (line.substr(0, 4) == "=== ") {
            files[name] += current;
            name = std::string(line.substr(4));
            current.clear();
        } else {
            current.append(line).push_back('\n');
        }
    }
    files[name] += current;
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& eng = fenroot::fuzz::headlessEngine();
    const auto files = splitFiles(fenroot::fuzz::text(data, size));
    engine::Resources& store = eng.resources();
    store.clear();
    store.registerLoader<engine::Template>(
        {}, [&files](const engine::LoadRequest& r) -> std::shared_ptr<const engine::Template> {
            const auto it = files.find(r.path);
            if (it == files.end()) return nullptr;
            return engine::Template::parse(it->second, std::string(r.path) + ".json", &r.store);
        });
    if (auto prefab = store.load<engine::Template>("Root")) {
        if (engine::SceneObject* root = engine::instantiate(*prefab, eng.scene(), nullptr))
            eng.scene().destroy(*root);
        eng.scene().flushDestroyed();
    }
    store.clear();
    return 0;
}
