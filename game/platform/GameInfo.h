#pragma once
// GameInfo: the player record (id, name, money), three texts that are absent when the record is new.
// Its save-file form is one line of JSON: {"playerId":..,"playerName":..,"money":..}, each member a
// JSON string or null, in that order, UTF-8 text written as itself.
#include <optional>
#include <string>
#include <string_view>

class GameInfo {
  public:
    const std::optional<std::string>& playerId() const { return playerId_; }
    void setPlayerId(std::optional<std::string> value) { playerId_ = std::move(value); }
    const std::optional<std::string>& playerName() const { return playerName_; }
    void setPlayerName(std::optional<std::string> value) { playerName_ = std::move(value); }
    const std::optional<std::string>& money() const { return money_; }
    void setMoney(std::optional<std::string> value) { money_ = std::move(value); }

    /// The save-file line, line end included. Text that is not valid UTF-8 is written with U+FFFD in
    /// place of the broken bytes; control characters stay escaped, so the line is always valid JSON.
    std::string toJsonLine() const;
    /// The record in `text`: members matched by name (others ignored), each a string or null, a missing
    /// one absent. Nothing, with `error` saying why, when the text is not a JSON object of that shape.
    static std::optional<GameInfo> fromJson(std::string_view text, std::string* error = nullptr);

    bool operator==(const GameInfo&) const = default;

  private:
    std::optional<std::string> playerId_;
    std::optional<std::string> playerName_;
    std::optional<std::string> money_;
};
