#pragma once

namespace com::Tarnwick::game {

/// The game-control facade. Kept for its place in the root; the battle is driven through
/// BattleManager and the panels, so every operation here is empty and nothing calls them.
class GameControl {
  public:
    void Init() {}
    void LoadGameConfig() {}
    void GameStart() {}
    void GamePause() {}
    void GameLose() {}
    void GameWin() {}
    void createBuff() {}
    void createSkill() {}
    void createEnemy() {}

  private:
    void startInstance() {}
};

}  // namespace com::Tarnwick::game
