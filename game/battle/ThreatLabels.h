#pragma once
// ThreatLabels: the level labels of the field say what each monster means to the player now. Every
// enemy keeps its text ("Level N") but takes the colour of what a touch would do: eaten (its level
// at or below the player's), a hurt (one to three levels above) or death (four or more above, also
// bold and larger). The colours are told apart with the common colour-blindnesses too: sky blue,
// yellow and vermilion differ in lightness as well as hue. The player's own label is white, bold
// and larger still, and is drawn over every other; where labels crowd, the deadliest go next.
// Labels follow every change of level at once (a level-up, a super power, a revive).
//
// A component on the battle root, which the battle adds when a match starts; it runs after the
// frame's updates and touches nothing but the labels.
#include <cstdint>
#include <optional>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class Monster;

class ThreatLabels : public engine::Component {
  public:
    enum class Threat { Player, Eatable, Hurts, Kills };

    /// What a monster of `level` is to a player of `playerLevel`.
    static Threat threatOf(std::int32_t level, std::int32_t playerLevel);
    static engine::Color colorOf(Threat threat);

    /// Tints the label of every monster of the match now.
    static void tintAll();

  protected:
    /// Tints again only when a label may have something new to say.
    void lateUpdate() override;

  private:
    struct Seen {
        std::uint32_t labelsChanged = 0;
        std::int32_t playerLevel = 0;
        engine::ObjectId player;
        friend bool operator==(const Seen&, const Seen&) = default;
    };
    std::optional<Seen> seen_;  // what the last tint was made for
};
