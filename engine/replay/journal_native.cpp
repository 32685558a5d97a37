/*
 * Wraps another native component and steps in only for rewarded videos that have a listener. With
 * a player the recorded answer is given at once, inside handle, and the inner component does not
 * see the call. With only a recorder the listener is wrapped, so the answer reaches the recorder
 * and then the game.
 */
#include "engine/replay/journal_native.h"

#include "engine/platform/call_blocks.h"
#include "engine/platform/log.h"
#include "engine/replay/player.h"
#include "engine/replay/recorder.h"

namespace engine::replay {

namespace {

bool isVideo(const NativeCall& call) {
    return call.className == "AdHandle" && call.method == "ShowVideoAD";
}

// Hears the stand-in's answer on its way to the game.
class AnswerTap final : public NativeListener {
  public:
    AnswerTap(std::shared_ptr<NativeListener> game, Recorder& recorder)
        : game_(std::move(game)), recorder_(recorder) {}
    void SucceedCb() override {
        // Recorded first, so whatever the game does in its callback comes after the answer.
        recorder_.adAnswered(true, 0);
        game_->SucceedCb();
    }
    void FailCb(int code) override {
        recorder_.adAnswered(false, code);
        game_->FailCb(code);
    }

  private:
    std::shared_ptr<NativeListener> game_;
    // Held by reference: the recorder must outlive the taps handed to the inner component.
    Recorder& recorder_;
};

}  // namespace

JournalNative::JournalNative(std::shared_ptr<NativeComponent> inner, Recorder* recorder, Player* player)
    : inner_(std::move(inner)), recorder_(recorder), player_(player) {}

bool JournalNative::handle(const NativeCall& call, std::shared_ptr<NativeListener> listener) {
    if (isVideo(call) && listener) {
        if (player_) {
            const auto answer = player_->nextAd();
            if (answer && answer->success) {
                log::info("rewarded video: replayed: watched to the end");
                listener->SucceedCb();
            } else {
                // When the recorded answers have run out, the video counts as failed with code 0.
                const int code = answer ? answer->code : 0;
                log::info("rewarded video: replayed: failed with code {}", code);
                listener->FailCb(code);
            }
            return true;
        }
        if (recorder_) listener = call_blocks::makeShared<AnswerTap>(std::move(listener), *recorder_);
    }
    // Without an inner component the call is reported as not handled.
    return inner_ && inner_->handle(call, std::move(listener));
}

void JournalNative::step(Engine& engine, double realSeconds) {
    if (inner_) inner_->step(engine, realSeconds);
}

void JournalNative::buildOverlay(const ScreenInfo& screen, OverlayDrawList& out) {
    // An inner component need not draw; the cast then gives null and nothing is added.
    if (auto* source = dynamic_cast<OverlaySource*>(inner_.get())) source->buildOverlay(screen, out);
}

}  // namespace engine::replay
