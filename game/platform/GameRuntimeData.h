#pragma once
// GameRuntimeData: the run-time player data the root holds as `gameData`: the player record, created
// empty at start-up, plus fields reserved for a remote store that nothing uses.
#include <optional>
#include <string>

#include "game/platform/GameInfo.h"

class GameRuntimeData {
  public:
    /// Returns true; nothing else to prepare.
    bool Init() { return true; }
    /// Makes sure a player record exists: an empty one when there is none.
    void initGameInfo() {
        if (!gameInfo) gameInfo.emplace();
    }

    std::optional<GameInfo> gameInfo;
    std::string key;            // reserved
    std::string getInfoUrl;     // address to fetch the record from a remote store; unused
    std::string saveInfoUrl;    // address to save the record to a remote store; unused
    bool isChangeJson = false;  // reserved

  private:
    // The remote store's fetch and save; there is no remote store, so both do nothing.
    void getGameInfoFromServer() {}
    void saveGameInfoToServer() {}
};
