#pragma once
// Player: plays a replay back on an engine. Before each game frame's UI pass it feeds the pointer
// actions recorded for that frame, it gives every frame its recorded time (whatever the backend
// measured, so a window shows the same game times), answers rewarded videos with the recorded
// answers in order, and says when the recorded frames are done. Live input from the window is not
// fed by it and should not reach the engine during a replay (the app leaves the backend's pointer
// out). Main thread.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/replay/replay_format.h"

namespace engine::replay {

class Player final : public FrameTap {
  public:
    /// Starts playing `replay` on `engine` (its tap) at once; both must outlive the player.
    Player(Engine& engine, const Replay& replay);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// Called with a mark's name once its frame is done (and for marks before the first frame, by
    /// startMarks()).
    void setMarkHandler(std::function<void(const std::string&)> handler) { onMark_ = std::move(handler); }
    void startMarks();

    /// All recorded frames have run.
    bool finished() const { return finished_; }
    /// The next recorded answer to a rewarded video; none once they are used up.
    std::optional<AdAnswer> nextAd();

    void beforeInput(Engine& engine) override;
    double frameTime(Engine& engine, double measured) override;
    void afterFrame(Engine& engine) override;

  private:
    void marksUpTo(std::uint64_t frames);

    Engine& engine_;
    const Replay& replay_;
    std::size_t input_ = 0, step_ = 0, ad_ = 0, mark_ = 0;
    std::uint64_t played_ = 0;  // game frames played by the replay
    bool finished_ = false;
    std::function<void(const std::string&)> onMark_;
};

}  // namespace engine::replay
