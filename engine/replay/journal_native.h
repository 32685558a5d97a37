#pragma once
// JournalNative: stands between the game and the desktop stand-in while a run is recorded or
// replayed. Recording, it passes every call on and tells the recorder how each rewarded video was
// answered. Replaying, it answers rewarded videos itself with the recorded answers, in order (the
// stand-in never shows them), and passes every other call on. It draws what the stand-in draws.
#include <memory>

#include "engine/native/overlay.h"
#include "engine/platform/native_bridge.h"

namespace engine::replay {

class Recorder;
class Player;

class JournalNative final : public NativeComponent, public OverlaySource {
  public:
    JournalNative(std::shared_ptr<NativeComponent> inner, Recorder* recorder, Player* player);

    bool handle(const NativeCall& call, std::shared_ptr<NativeListener> listener) override;
    /// The stand-in's screens and toasts keep their time and take their input here: passed on.
    void step(Engine& engine, double realSeconds) override;
    void buildOverlay(const ScreenInfo& screen, OverlayDrawList& out) override;

  private:
    std::shared_ptr<NativeComponent> inner_;
    Recorder* recorder_;
    Player* player_;
};

}  // namespace engine::replay
