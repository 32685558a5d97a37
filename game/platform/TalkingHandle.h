#pragma once
// TalkingHandle: the game's side of the native analytics component ("TalkingHandle.OnEvent").
// Events are texts "Fenroot-FIRST-SECOND": the game's name, then the caller's texts, joined by "-".
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/platform/native_bridge.h"

class TalkingHandle {
  public:
    static const engine::NativeClass& handle();  // the native class "TalkingHandle"
    static inline const std::string gameName = "Fenroot";

    /// Records one event text as it is.
    static void OnEvent(const std::string& text);
    /// Records gameName + "-" + the items joined with "-" (OnEvent({"APP", "进入游戏"})). The text
    /// is put together in room kept from one event to the next, so the items are only read (fixed
    /// keys and texts the game holds) and no string is built for them. Main thread.
    static void OnEvent(std::initializer_list<std::string_view> items);
};
