/*
 * Fills the list through whichever native component is installed; one that is no OverlaySource
 * leaves it empty.
 */
#include "engine/native/overlay.h"

#include "engine/platform/native_bridge.h"

namespace engine {

void buildNativeOverlay(const ScreenInfo& screen, OverlayDrawList& out) {
    out.clear();
    auto component = NativeBridge::component();
    if (auto* source = dynamic_cast<OverlaySource*>(component.get())) source->buildOverlay(screen, out);
}

}  // namespace engine
