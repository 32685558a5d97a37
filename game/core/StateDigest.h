#pragma once
// The state digest: one 64-bit hash of what a run leaves behind, printed as "state_digest: <hex>" at
// the end of every headless run, a bench and a replay. Two runs of the same seed and input give the
// same digest in every build; a difference means the play itself changed (or a build computes it
// differently, which is a fault).
//
// What goes in, in this order:
//   - the frame count;
//   - every monster of the match's list, in list order: its place, its ladder id, its level, whether
//     it is active, and its world position quantised to 1/1024 of a unit;
//   - the player's experience, hit points and the weight the HUD shows (zeros when no match has
//     started);
//   - every stored setting the run set or deleted, in key order, with the value it holds at the end.
// Positions are quantised because they are long sums of float steps whose last bits may move with an
// engine change that leaves play alone (how a world matrix is put together, which order a sum runs
// in); 1/1024 of a unit is far below anything a player sees (a level-1 monster is about one unit).
// The object ids the engine hands out are left out for the same reason: they tell how the engine
// allocates, not what the game did.
#include <cstdint>

namespace engine {
class Engine;
}

namespace fenroot {

std::uint64_t stateDigest(engine::Engine& engine);

}  // namespace fenroot
