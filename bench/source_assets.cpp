// The benchmarks run from the build tree and read the checkout's assets: every store they make
// starts there.
#include "engine/assets/resources.h"

namespace {
const bool kSourceAssets = [] {
    engine::Resources::setDefaultRoot(FENROOT_SOURCE_ASSETS);
    return true;
}();
}  // namespace
