#include "game/platform/TalkingHandle.h"

const engine::NativeClass& TalkingHandle::handle() {
    static const engine::NativeClass talking("TalkingHandle");
    return talking;
}

void TalkingHandle::OnEvent(const std::string& text) {
    handle().callStatic("OnEvent", {text});
}

void TalkingHandle::OnEvent(const std::vector<std::string>& list) {
    std::string text = gameName;
    for (const auto& item : list) text += "-" + item;
    OnEvent(text);
}
