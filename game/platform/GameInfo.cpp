#include "game/platform/GameInfo.h"

#include "engine/platform/json.h"

std::string GameInfo::toJsonLine() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    auto put = [&j](const char* name, const std::optional<std::string>& v) {
        if (v)
            j[name] = *v;
        else
            j[name] = nullptr;
    };
    put("playerId", playerId_);
    put("playerName", playerName_);
    put("money", money_);
    // ensure_ascii off: characters outside ASCII go out as themselves, so no \u escapes are written
    // and none has to be turned back afterwards (a text replacement of "\uXXXX" over the written
    // line would also rewrite a name that holds those six characters, its backslash escaped). The
    // writer still escapes quotes, backslashes and control characters, which keeps the file one
    // valid line; reading is the JSON reader's own, which decodes any escape a file may hold.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::optional<GameInfo> GameInfo::fromJson(std::string_view text, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<GameInfo> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::string parseError;
    auto doc = engine::json::parse(text, &parseError);
    if (!doc) return fail(parseError);
    if (!doc->is_object())
        return fail(std::string("expected an object, got ") + std::string(engine::json::kindName(*doc)));
    GameInfo info;
    struct Slot {
        const char* name;
        std::optional<std::string>* field;
    };
    const Slot slots[] = {
        {"playerId", &info.playerId_}, {"playerName", &info.playerName_}, {"money", &info.money_}};
    for (const Slot& s : slots) {
        auto it = doc->find(s.name);
        if (it == doc->end() || it->is_null()) continue;
        if (!it->is_string())
            return fail(std::string(s.name) + ": expected a string or null, got " +
                        std::string(engine::json::kindName(*it)));
        *s.field = it->get<std::string>();
    }
    return info;
}
