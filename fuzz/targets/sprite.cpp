// The sprite readers: the first byte chooses what the rest is (even: a picture file PATH.png, odd: a
// description PATH.sprite.json), written into a fresh asset root and loaded through a resource
// store as the game loads a sprite.
#include "engine/ui/sprite.h"
#include "engine/assets/resources.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fenroot::fuzz::quiet();
    if (size == 0) return 0;
    const auto& root = fenroot::fuzz::freshFolder();
    fenroot::fuzz::writeFile(root / (data[0] % 2 == 0 ? "pic.png" : "pic.sprite.json"),
                             fenroot::fuzz::text(data + 1, size - 1));
    engine::Resources store;
    store.setRoot(root);
    store.load<engine::Sprite>("pic");
    return 0;
}
