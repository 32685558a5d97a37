#pragma once
// AdPolicy: how the desktop stand-in answers rewarded videos (the --ads option).
//   interactive  a video plays over the game; watching it to the end succeeds, closing it fails (1)
//   succeed      every video succeeds
//   fail:CODE    every video fails with CODE, 0 or more (0: nothing to show, 1: closed early)
// Scripted answers still come from another thread after a short delay, and the game waits for
// them, so a headless run does not depend on thread timing. Interactive needs a window to draw the
// video in and someone to watch it; headless runs (tests, scripts, the bot) use a scripted policy.
#include <string>
#include <string_view>

namespace engine {

struct AdPolicy {
    enum class Kind { Interactive, Succeed, Fail };
    Kind kind = Kind::Interactive;
    int code = 0;  // Fail only

    /// False (out untouched) for text that is no policy.
    static bool parse(std::string_view text, AdPolicy& out);
    std::string describe() const;
};

}  // namespace engine
