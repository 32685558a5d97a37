/*
 * Folds the frame count, the match, the HUD's weight and the written settings into one running
 * 64-bit hash. stateDigest owns the Hasher and passes it by reference through the helpers, each of
 * which appends its part, so the order of the calls is part of the result. Counts, lengths and
 * small tags go in along with the values, which keeps absent and present items apart. The helpers
 * look for singletons before using them, so that taking a digest does not create any.
 */
#include "game/core/StateDigest.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/platform/settings.h"
#include "engine/platform/time.h"
#include "game/battle/BattleManager.h"
#include "game/battle/Monster.h"
#include "game/ui/PanelManager.h"
#include "game/ui/gameScenePanel.h"

namespace fenroot {

namespace {

// FNV-1a over fixed-width little-endian values, so the digest does not depend on the host.
class Hasher {
  public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        // The product wraps modulo 2^64, which is well defined for unsigned values.
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ull;
    }
    void u64(std::uint64_t v) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        bytes(b, sizeof b);
    }
    void i64(std::int64_t v) { u64(static_cast<std::uint64_t>(v)); }
    void text(std::string_view s) {
        // The length goes first to mark where a text ends: "ab" then "c" hashes differently from
        // "a" then "bc", though the letters run the same.
        u64(s.size());
        bytes(s.data(), s.size());
    }
    /// A float as a count of 1/1024 steps; non-finite values and those beyond any field get markers.
    void position(float v) {
        if (!std::isfinite(v))
            return u64(std::isnan(v) ? 0x7ff8000000000001ull : (v > 0 ? 1ull : 2ull) << 62);
        // 1.5 becomes 1536. Zero and minus zero both become the integer 0, so the sign of a zero
        // does not show.
        const double q = std::nearbyint(static_cast<double>(v) * 1024.0);
        // Casting a double outside the 64-bit range is undefined, so the limit is tested before
        // the cast; 9.0e18 lies just below 2^63.
        i64(std::fabs(q) < 9.0e18 ? static_cast<std::int64_t>(q) : std::int64_t{3} << 61);
    }
    // Hashes the bit pattern with no rounding: 1.0f goes in as 0x3f800000, and the smallest change
    // in the value changes the digest.
    void exact(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

void hashMatch(Hasher& h) {
    // Instance() would build the manager, so Exists() is asked first. Without a manager this
    // single zero stands for the whole match part, hero values included.
    if (!BattleManager::Exists()) return h.u64(0);
    const BattleManager& battle = *BattleManager::Instance();
    h.u64(battle.monsterList.size());
    std::uint64_t place = 0;
    for (const auto& ref : battle.monsterList) {
        h.u64(place++);
        const Monster* m = ref.get();
        if (!m) {
            // An empty reference still uses up its place and is tagged 0, where a live monster is
            // tagged 1, so a gap in the list is not lost.
            h.u64(0);
            continue;
        }
        h.u64(1);
        h.i64(m->data().id);
        h.i64(m->level());
        h.u64(m->object().activeSelf());
        const glm::vec3 p = m->object().position();
        h.position(p.x);
        h.position(p.y);
        h.position(p.z);
    }
    const Monster* hero = battle.heroEntity.get();
    h.i64(hero ? hero->EXP() : 0);
    h.i64(hero ? hero->HP() : 0);
}

void hashWeight(Hasher& h) {
    const Panel* panel = PanelManager::Exists()
                             ? PanelManager::Instance()->panel(com::Tarnwick::UI::PANEL_NAME::gameScenePanel)
                             : nullptr;
    // The cast gives null both for a missing panel and for one of another type; either way the
    // weight goes in as 0.
    const auto* hud = dynamic_cast<const gameScenePanel*>(panel);
    // Sums of whole kilograms: exact in a float, so its bits are the same in every build.
    h.exact(hud ? hud->weightCount : 0.0f);
}

void hashSettings(Hasher& h, const engine::Settings& settings) {
    h.u64(settings.writtenKeys().size());
    for (const std::string& key : settings.writtenKeys()) {
        h.text(key);
        if (!settings.hasKey(key)) {
            // The tag tells the cases apart: 0 for deleted, 1 for a number, 2 for text. A stored
            // number 0 goes in as 1 then 0, so it differs from a deleted key.
            h.u64(0);
        } else if (settings.holdsText(key)) {
            h.u64(2);
            h.text(settings.getString(key));
        } else {
            h.u64(1);
            h.i64(settings.getInt(key, 0));
        }
    }
}

}  // namespace

std::uint64_t stateDigest(engine::Engine& engine) {
    Hasher h;
    // This text is hashed before anything else, so changing it changes the digest of every run.
    h.text("fenroot state 1");
    h.u64(engine.time().frameCount);
    hashMatch(h);
    hashWeight(h);
    hashSettings(h, engine.settings());
    return h.value();
}

}  // namespace fenroot
