#include "game/platform/TalkingHandle.h"

const engine::NativeClass& TalkingHandle::handle() {
    static const engine::NativeClass talking("TalkingHandle");
    return talking;
}

void TalkingHandle::OnEvent(const std::string& text) {
    handle().callStatic("OnEvent", {text});
}

void TalkingHandle::OnEvent(std::initializer_list<std::string_view> items) {
    // Room for the longest of the game's events, made at its first one (the start-up's "APP").
    static std::string text = [] {
        std::string room;
        room.reserve(256);
        return room;
    }();
    text.assign(gameName);
    for (std::string_view item : items) text.append("-").append(item);
    OnEvent(text);
}
