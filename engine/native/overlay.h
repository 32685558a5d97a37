#pragma once
// The native overlay: what the desktop stand-in for the phone's native services draws over the game
// (a rewarded video, an interstitial card, the banner strip, toasts). A plain list of filled
// rectangles and centred text lines in screen pixels (bottom-left origin, y up), in drawing order,
// so any backend can draw it after the frame. Backends call buildNativeOverlay once per drawn frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/backend.h"
#include "engine/core/color.h"

namespace engine {

struct OverlayItem {
    enum class Kind { Rect, Text };
    Kind kind = Kind::Rect;
    ScreenRect rect;  // Text: the line is centred in this rectangle
    Color color;
    std::string text;    // UTF-8
    float fontSize = 0;  // pixels
};

/// Built afresh for every drawn frame. The texts' storage outlives the frame: a list cleared keeps
/// its items' texts aside for the next frame's, so a frame like the last allocates nothing.
struct OverlayDrawList {
    std::vector<OverlayItem> items;

    void clear() {
        for (OverlayItem& item : items)
            if (item.text.capacity() > kShort) spare_.push_back(std::move(item.text));
        items.clear();
    }
    void rect(ScreenRect r, Color c) { items.push_back({OverlayItem::Kind::Rect, r, c, {}, 0}); }
    void text(ScreenRect r, std::string_view t, float size, Color c) {
        std::string kept;
        if (t.size() > kShort && !spare_.empty()) {
            kept = std::move(spare_.back());
            spare_.pop_back();
        }
        kept.assign(t);
        items.push_back({OverlayItem::Kind::Text, r, c, std::move(kept), size});
    }

  private:
    // Texts this short live inside the string itself (the library's short-string room) and need no
    // room kept.
    static constexpr std::size_t kShort = 15;
    std::vector<std::string> spare_;  // texts of an earlier frame, their room kept
};

/// Implemented by native components that draw (the desktop stand-in).
class OverlaySource {
  public:
    virtual ~OverlaySource() = default;
    /// Appends this frame's overlay for a screen of that size. Main thread.
    virtual void buildOverlay(const ScreenInfo& screen, OverlayDrawList& out) = 0;
};

/// Clears `out` and fills it from the installed native component, if it draws. Main thread.
void buildNativeOverlay(const ScreenInfo& screen, OverlayDrawList& out);

}  // namespace engine
