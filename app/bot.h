#pragma once
// Bot: a player that plays the game through the same input a finger gives, for `fenroot --bot`, the
// `--bench` session and flow tests. It reads the screen the way a player reads it (which panel is up,
// which button is there, the levels over the monsters' heads), taps buttons at their centres and
// drags its monster with one finger on the touch surface: towards what it can eat, away from what is
// bigger, onto potions, around poison. It starts a match from home, revives once per match when the
// video allows, goes through the settlement back home and starts again.
//
// It lives on an object of the scene and acts in its late update, after the frame's contacts, so
// what it feeds the input shows in the next frame as a finger's movement would. Its own random
// source (for the pauses a person takes before a tap) is seeded, so a seed gives the same game.
#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/bot_steering.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/events/event_bus.h"

namespace engine {
class Engine;
class BoxCollider;
}  // namespace engine
class Monster;
struct BattleField;

namespace fenroot::app {

struct BotConfig {
    std::uint64_t seed = 1;
    /// Revives asked for in one match before the bot takes the settlement.
    int revivesPerMatch = 1;
    /// How fast the finger moves across the glass, pixels per second.
    float fingerSpeed = 900.0f;
};

/// What the bot has done so far.
struct BotStats {
    int matches = 0;       // matches that began
    int eats = 0;          // monsters eaten (and prop-free weight gains)
    long long weight = 0;  // weight gained in all matches
    int levelUps = 0;      // levels reached by eating
    int bestLevel = 0;     // highest level reached by eating
    int potions = 0;
    int deaths = 0;
    int revives = 0;
    int settlements = 0;  // settlement screens reached
    int homecomings = 0;  // back home after a settlement
    int taps = 0;
};

class Bot : public engine::Component {
  public:
    explicit Bot(BotConfig config = {});

    /// Puts a bot on a new object of the engine's scene; it acts from the next frame.
    static Bot& attach(engine::Engine& engine, BotConfig config = {});

    const BotStats& stats() const { return stats_; }
    /// Wall time spent deciding, over all frames (nanoseconds): a benchmark takes it off the frames'.
    long long thinkingNanos() const { return thinkingNanos_; }

  protected:
    void onStart() override;
    void lateUpdate() override;

  private:
    enum class Screen { None, Home, StartChoice, Battle, Revive, Settlement, Victory, Card, Settings };
    /// Where a monster or prop was last frame, and the contact box found on it then: looking the
    /// box up again under every monster each frame costs more than the rest of seeing the field.
    struct Track {
        engine::ObjectId id;
        glm::vec2 pos;
        engine::ObjectId model;  // the model the box was found under (a monster's changes as it grows)
        engine::Ref<engine::BoxCollider> box;
    };

    Screen currentScreen() const;
    void act();
    void onScreen(Screen s);
    void playBattle();
    void releaseFinger();
    bool pressFinger(glm::vec2 towards);
    /// Taps the control at `path` if a finger there would reach it; false otherwise.
    bool tap(std::string_view path);
    /// Reads the field; `dt` is the game time since it was last read (for the velocities).
    void see(const BattleField& field, Monster& hero, float dt);
    /// Last frame's track of `id`, or null; the search starts at `hint` and leaves it after the find.
    const Track* previousTrack(engine::ObjectId id, std::size_t& hint) const;
    /// The contact box of `obj` (whose model is `model`): last frame's, when it still holds.
    engine::BoxCollider* boxOf(engine::SceneObject& obj, engine::ObjectId model, const Track* before) const;
    /// How fast it moved since last frame's track (still when it had none).
    static glm::vec2 velocityOf(const Track* before, glm::vec2 pos, float dt);
    float pause(float lo, float hi);
    std::int32_t levelOfExp(std::int32_t exp) const;

    void onScore(int weight);
    void onDeath();
    void onRevive();
    void onPotion();

    BotConfig config_;
    BotStats stats_;
    std::uint64_t rng_;
    BotSteering steering_;
    SteerView view_;
    /// The look-ahead is planned every other frame, and every frame while something that hurts is
    /// close: between two plans the finger keeps the last one's course.
    static constexpr int kPlanEvery = 2;
    int framesToPlan_ = 0;  // 0: plan in this frame
    float unseenTime_ = 0;  // game time since the field was last read
    SteerChoice plan_;
    std::vector<Track> tracks_, previousTracks_;
    std::array<float, 21> mealOfLevel_{};         // by level: what eating one gives
    std::array<std::int32_t, 21> needOfLevel_{};  // by level: the last experience of the level

    double clock_ = 0;    // unscaled seconds since the bot started
    double readyAt_ = 0;  // no tap before this
    Screen screen_ = Screen::None;
    Screen previousScreen_ = Screen::None;
    bool tapHeld_ = false;
    glm::vec2 tapAt_{0.0f};

    bool fingerDown_ = false;
    bool dragging_ = false;
    glm::vec2 finger_{0.0f}, pressedAt_{0.0f};
    glm::vec2 lastScreenDir_{1.0f, 0.0f};
    double fingerReadyAt_ = 0;
    bool wantBlackHole_ = false;

    bool inMatch_ = false;
    int revivesThisMatch_ = 0;
    bool reviveAsked_ = false;
    int matchLevel_ = 0;
    long long thinkingNanos_ = 0;
    engine::Subscriptions subscriptions_;  // end with the bot
};

}  // namespace fenroot::app
