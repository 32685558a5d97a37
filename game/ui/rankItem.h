#pragma once
// rankItem: one row of the settlement's leaderboard: rank number, country flag, name, weight.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
class Text;
template <class T>
class PropertySheet;
}  // namespace engine

class rankItem : public engine::Component {
  public:
    engine::Ref<engine::Text> rank;
    engine::Ref<engine::Image> flag;
    engine::Ref<engine::Text> rankName;
    engine::Ref<engine::Text> weight;

    static void describe(engine::PropertySheet<rankItem>& s);

    /// An opponent's row (no score): its name follows from the rank, its flag is the one given.
    /// The player's row (a score): "You", the weight, no flag.
    void setItemMsg(std::int32_t rankNum, const std::optional<std::string>& flagName,
                    const std::optional<std::string>& score);

    /// Where a flag's picture is: "Texture/moreLanguageUI/flag/" + name, written into `room`.
    static std::string_view flagPath(std::string_view flagName, std::string& room);
    static constexpr std::string_view kFlagUrl = "Texture/moreLanguageUI/flag/";

    /// The name-table id of an opponent of rank `rankNum`: (rank modulo 276) + 1.
    static std::int32_t nameIdOf(std::int32_t rankNum);

  protected:
    void onCreate() override;

  private:
    static constexpr std::size_t kTextRoom = 64;
    std::string flagPath_;
};
