#pragma once
// TalkingHandle: the game's side of the native analytics component ("TalkingHandle.OnEvent").
// Events are texts "Fenroot-FIRST-SECOND": the game's name, then the caller's texts, joined by "-".
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/platform/native_bridge.h"

class TalkingHandle {
  public:
    static const engine::NativeClass& handle();  // the native class "TalkingHandle"
    static inline const std::string gameName = "Fenroot";

    /// Records one event text as it is.
    static void OnEvent(const std::string& text);
    /// Records gameName + "-" + the items joined with "-" (OnEvent({"APP", "进入游戏"})).
    static void OnEvent(const std::vector<std::string>& list);
    static void OnEvent(std::initializer_list<std::string> list) { OnEvent(std::vector<std::string>(list)); }
};
