// The picture-catalogue reader: the input is a folder's catalogue.json in a fresh asset root; the
// catalogue is loaded and every picture it names asked for in every language, as the game's
// localised pictures are.
#include "engine/assets/resources.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_loader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fenroot::fuzz::quiet();
    const auto& root = fenroot::fuzz::freshFolder();
    fenroot::fuzz::writeFile(root / "pics/catalogue.json", fenroot::fuzz::text(data, size));
    engine::Resources store;
    store.setRoot(root);
    auto catalogue = store.load<engine::SpriteCatalogue>("pics/catalogue");
    if (!catalogue) return 0;
    for (const auto& [key, picture] : catalogue->pictures)
        for (const char* lang : engine::kPictureLanguages)
            store.load<engine::Sprite>(std::string("pics/") + lang + "/" + lang + "_" + key);
    return 0;
}
