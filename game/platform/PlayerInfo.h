#pragma once
// PlayerInfo: a player's battle state (level, battle id, skills, runes). A record type kept for the
// data model; nothing in the game holds one.
#include <cstdint>
#include <vector>

class PlayerInfo {
  public:
    std::int32_t level() const { return level_; }
    void setLevel(std::int32_t value) { level_ = value; }
    std::int32_t battlePlayerId() const { return battlePlayerId_; }
    void setBattlePlayerId(std::int32_t value) { battlePlayerId_ = value; }
    const std::vector<std::int32_t>& skills() const { return skills_; }
    void setSkills(std::vector<std::int32_t> value) { skills_ = std::move(value); }
    const std::vector<std::int32_t>& runes() const { return runes_; }
    void setRunes(std::vector<std::int32_t> value) { runes_ = std::move(value); }

  private:
    std::int32_t level_ = 0;
    std::int32_t battlePlayerId_ = 0;
    std::vector<std::int32_t> skills_;
    std::vector<std::int32_t> runes_;
};
