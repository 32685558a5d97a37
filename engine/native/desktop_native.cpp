#include "engine/native/desktop_native.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/core/design_screen.h"
#include "engine/core/engine.h"
#include "engine/platform/files.h"
#include "engine/platform/input.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/platform/time.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {
// Room kept for the histories' texts: a call, toast or event of typical length each.
constexpr std::size_t kCallBytes = 96, kToastBytes = 64, kEventBytes = 64;
constexpr std::size_t kToastRoom = 256;  // bytes each showing toast (and the video's caption) keeps
constexpr double kToastRise = 0.45;      // seconds a toast takes to rise into place
constexpr double kCaptionWindow = 1.0;   // a toast this recent says what the video starting gives

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool contains(const ScreenRect& r, glm::vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

// The time now, "2026-01-01T00:00:00.000Z", into `out`.
void utcNow(char (&out)[48]) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    std::snprintf(out, sizeof out, "%s.%03dZ", buf, static_cast<int>(ms));
}
// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool wellFormedUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        std::uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (std::size_t k = 1; k < n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 0x2) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

// `text` as a JSON string (quotes included), appended to `out`: the form the JSON writer gives
// well-formed UTF-8 (characters kept, control characters escaped).
void appendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (c < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof esc, "\\u%04x", c);
                    out.append(esc);
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
}

// Roughly how wide a line of text is: CJK glyphs are square, Latin ones about half as wide.
float textWidth(std::string_view text, float size) {
    float w = 0;
    for (unsigned char c : text) {
        if (c < 0x80)
            w += 0.55f;
        else if (c >= 0xE0)
            w += 1.0f;  // lead byte of a 3- or 4-byte (CJK) character
        else if (c >= 0xC0)
            w += 0.6f;  // lead byte of a 2-byte character
    }
    return w * size;
}

// `before`, the number, `after`, written into `out` (a countdown drawn every frame: no heap).
template <std::size_t N>
std::string_view withNumber(char (&out)[N], std::string_view before, int number, std::string_view after) {
    char* end = std::copy(before.begin(), before.end(), out);
    end = std::to_chars(end, out + N - after.size(), number).ptr;
    end = std::copy(after.begin(), after.end(), end);
    return {out, static_cast<std::size_t>(end - out)};
}

constexpr Color hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}
}  // namespace

DesktopNativeConfig DesktopNativeConfig::forRun(bool windowed, std::string_view ads) {
    DesktopNativeConfig config;
    config.policy.kind = windowed ? AdPolicy::Kind::Interactive : AdPolicy::Kind::Succeed;
    // Headless nobody watches: a scripted answer comes at once (still from a thread of ours), so a
    // rewarded video does not hold the frame for the delay a window shows.
    if (!windowed) config.resultDelay = 0;
    if (!ads.empty() && !AdPolicy::parse(ads, config.policy))
        log::warn("--ads {}: not a policy (interactive, succeed, fail:CODE); using {}", ads,
                  config.policy.describe());
    return config;
}

DesktopNative::DesktopNative(DesktopNativeConfig config)
    : config_(std::move(config)),
      calls_(kHistoryLimit, kHistoryLimit * kCallBytes),
      toastHistory_(kHistoryLimit, kHistoryLimit * kToastBytes),
      events_(kHistoryLimit, kHistoryLimit * kEventBytes) {
    for (Toast& t : toasts_) t.text.reserve(kToastRoom);
    videoCaption_.reserve(kToastRoom);
    cardKind_.reserve(32);  // the longest card name, "ShowFullInterstitialAd"
}

DesktopNative::~DesktopNative() {
    if (delivering_) answers_.wait(delivery_);
    // Going while a video shows: its caller still hears exactly one result (closed early), and the
    // engine it covered runs again.
    if (videoListener_) answers_.answer(std::move(videoListener_), false, 1, 0);
    if (suspended_) suspended_->resume();
    if (bannerEngine_ && Engine::hasCurrent() && &Engine::current() == bannerEngine_)
        bannerEngine_->setBottomInset(0);
}

float DesktopNative::bannerHeight(const ScreenInfo& screen) {
    return std::max(48.0f, 0.055f * static_cast<float>(screen.height));
}

// The banner's strip leaves the safe area of the engine the game runs in, so the panels and the
// field lie above it; hiding the banner gives the strip back.
void DesktopNative::setBanner(bool shown) {
    {
        std::lock_guard lock(mutex_);
        banner_ = shown;
    }
    if (std::this_thread::get_id() != mainThread_ || !Engine::hasCurrent()) return;
    Engine& engine = Engine::current();
    engine.setBottomInset(shown ? bannerHeight(engine.backend().screen()) : 0.0f);
    bannerEngine_ = shown ? &engine : nullptr;
}

void DesktopNative::pushToast(std::string_view text) {
    if (toastCount_ == kVisibleToasts) popOldestToast();
    Toast& t = toasts_[toastCount_++];
    t.text.assign(text);
    t.shown = clock_;
}

void DesktopNative::popOldestToast() {
    // Swapping moves the slots' texts without copying them: each keeps its room.
    std::rotate(toasts_.begin(), toasts_.begin() + 1,
                toasts_.begin() + static_cast<std::ptrdiff_t>(toastCount_));
    --toastCount_;
}

bool DesktopNative::handle(const NativeCall& call, std::shared_ptr<NativeListener> listener) {
    {
        std::array<std::string_view, TextHistory::kMostTexts> texts{call.className, call.method};
        std::size_t n = 2;
        for (const std::string_view a : call.args)
            if (n < texts.size()) texts[n++] = a;
        std::lock_guard lock(mutex_);
        calls_.add(std::span<const std::string_view>(texts.data(), n));
    }
    const std::string_view m = call.method;
    if (call.className == "AdHandle") {
        if (m == "ShowVideoAD") {
            showVideo(std::move(listener));
        } else if (m == "ShowSplashAd" || m == "ShowInterstitialAd" || m == "ShowFullInterstitialAd") {
            showCard(m);
        } else if (m == "ShowBannerAd" || m == "HideBannerAd") {
            setBanner(m == "ShowBannerAd");
        } else if (m == "ShowMrecAd" || m == "HideMrecAd") {
            std::lock_guard lock(mutex_);
            mrec_ = m == "ShowMrecAd";
        } else if (m == "ShowToast") {
            std::lock_guard lock(mutex_);
            toastHistory_.add(call.arg(0));
            pushToast(call.arg(0));
        } else {
            return false;
        }
        return true;
    }
    if (call.className == "JumpAppHandle" && m == "Jump") {
        log::info("Jump: would open {} (the desktop has no other apps to open)", call.arg(0));
        return true;
    }
    if (call.className == "TalkingHandle" && m == "OnEvent") {
        recordEvent(call.arg(0));
        return true;
    }
    return false;
}

void DesktopNative::showVideo(std::shared_ptr<NativeListener> listener) {
    if (!listener) {
        log::warn("ShowVideoAD without a listener: nobody would hear the result; nothing shown");
        return;
    }
    const bool interactive = config_.policy.kind == AdPolicy::Kind::Interactive;
    if (!interactive || screen_ != Screen::None || !Engine::hasCurrent()) {
        // A scripted answer, or no room for a second video. Either way it comes from the answer
        // thread, and the caller (the frame loop) waits for it.
        const bool success = !interactive && config_.policy.kind == AdPolicy::Kind::Succeed;
        const int code = interactive ? 0 : config_.policy.code;
        answers_.answer(std::move(listener), success, code, config_.resultDelay);
        if (success)
            log::info("rewarded video: watched to the end");
        else
            log::info("rewarded video: failed with code {}", code);
        return;
    }
    videoListener_ = std::move(listener);
    {
        // A toast the game showed just now (a prop's offer) says what this video gives.
        std::lock_guard lock(mutex_);
        videoCaption_.clear();
        if (toastCount_ > 0 && clock_ - toasts_[toastCount_ - 1].shown <= kCaptionWindow) {
            videoCaption_.assign(toasts_[toastCount_ - 1].text);
            --toastCount_;
        }
    }
    openScreen(Screen::Video);
}

void DesktopNative::showCard(std::string_view kind) {
    const double now = Engine::hasCurrent() ? Engine::current().time().unscaledTime : 0.0;
    {
        std::lock_guard lock(mutex_);
        if (now - lastCardAt_ < config_.interstitialCap) {
            ++cardsSkipped_;
            log::info("{}: skipped (one full-screen ad per {} s)", kind, config_.interstitialCap);
            return;
        }
        lastCardAt_ = now;
        ++cardsShown_;
    }
    log::info("{}: shown", kind);
    if (config_.policy.kind != AdPolicy::Kind::Interactive || screen_ != Screen::None ||
        !Engine::hasCurrent())
        return;
    cardKind_ = kind;
    openScreen(Screen::Card);
}

// The game waits behind the screen (suspended) until it is closed; the screen runs in the frame's
// native phase (step).
void DesktopNative::openScreen(Screen screen) {
    screen_ = screen;
    closePressed_ = false;
    shownAt_ = clock_;
    suspended_ = &Engine::current();
    suspended_->suspend();
}

void DesktopNative::recordEvent(std::string_view text) {
    std::lock_guard lock(mutex_);
    events_.add(text);
    if (!analytics_) {
        // The file is found once (the settings' data folder is read on the main thread) and kept
        // open from then on.
        std::filesystem::path file;
        if (!config_.dataDir.empty()) {
            file = config_.dataDir / kAnalyticsFile;
        } else if (std::this_thread::get_id() == mainThread_ && Engine::hasCurrent()) {
            if (auto f = Engine::current().settings().dataFile(kAnalyticsFile)) file = *f;
        }
        if (file.empty()) {
            if (!analyticsWarned_) log::info("analytics: no data folder; events are kept in memory only");
            analyticsWarned_ = true;
            return;
        }
        analytics_ = std::make_unique<files::LineAppender>(std::move(file), *config_.fileOps);
    }
    // One line {"text":…,"time":…}, written into storage kept from line to line. Text that is not
    // well-formed UTF-8 goes through the JSON writer, which replaces what cannot be kept.
    char time[48];
    utcNow(time);
    analyticsLine_.assign("{\"text\":");
    if (wellFormedUtf8(text)) {
        appendJsonString(analyticsLine_, text);
    } else {
        analyticsLine_.append(
            nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    analyticsLine_.append(",\"time\":");
    appendJsonString(analyticsLine_, time);
    analyticsLine_.push_back('}');
    std::size_t torn = 0;
    const bool appended = analytics_->append(analyticsLine_, &analyticsError_, &torn);
    if (torn > 0)
        log::warn(
            "analytics: {} ended inside a line ({} bytes of an interrupted write); cut back to its last "
            "whole line",
            analytics_->file().string(), torn);
    if (!appended && !analyticsFailing_) {
        log::warn("analytics: cannot append to {} ({}); events are kept in memory until it can be written",
                  analytics_->file().string(), analyticsError_);
    } else if (appended && analyticsFailing_) {
        log::info("analytics: {} is written again", analytics_->file().string());
    }
    analyticsFailing_ = !appended;
}

std::vector<std::string> DesktopNative::readEventLog(const std::filesystem::path& file,
                                                     std::size_t* skipped) {
    std::vector<std::string> texts;
    if (skipped) *skipped = 0;
    auto data = files::readFile(file, nullptr);
    if (!data) return texts;
    std::string_view rest = *data;
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        // A line without its line end was cut short; one that is no event is damaged: both are
        // skipped, and the rest of the file still reads.
        auto event = nl == std::string_view::npos ? std::nullopt : json::parse(line);
        if (event && event->is_object() && event->contains("text") && (*event)["text"].is_string())
            texts.push_back((*event)["text"].get<std::string>());
        else if (skipped)
            ++*skipped;
    }
    return texts;
}

void DesktopNative::deliverLater(std::shared_ptr<NativeListener> listener, bool success, int code) {
    delivery_ = answers_.post(std::move(listener), success, code, config_.resultDelay);
    delivering_ = true;
}

double DesktopNative::sinceShown() const {
    return clock_ - shownAt_;
}

void DesktopNative::step(Engine& engine, double realSeconds) {
    {
        std::lock_guard lock(mutex_);
        clock_ += realSeconds > 0 ? realSeconds : 0;
    }
    if (&engine != suspended_) return;  // a screen belongs to the engine it covers
    if (delivering_) {
        if (answers_.delivered(delivery_)) {
            delivering_ = false;
            suspended_ = nullptr;
            engine.resume();
        }
        return;
    }
    if (screen_ == Screen::None) return;
    // A press on the close control closes once the finger lifts: the screen takes the whole touch,
    // so its release never reaches the game underneath as a stray tap.
    // A video closes from its close control; a card from a click anywhere on it.
    const Input& in = engine.input();
    if (in.getMouseButtonDown(0) &&
        (screen_ == Screen::Card || contains(closeRect(engine.screen()), in.mousePosition())))
        closePressed_ = true;
    if (closePressed_ && !in.getMouseButton(0)) {
        closePressed_ = false;
        pressClose();
    } else if (screen_ == Screen::Video && sinceShown() >= config_.videoSeconds) {
        // The video ends when it is over, whatever the pointer does: a finger left down (the drag
        // that picked up a prop) cannot lift while the game underneath is held.
        finishScreen(true, 0);
    } else if (screen_ == Screen::Card && sinceShown() >= config_.cardSeconds) {
        finishScreen(true, 0);  // nobody has to close it: it goes by itself
    }
}

void DesktopNative::pressClose() {
    if (screen_ == Screen::Video && !delivering_)
        finishScreen(false, 1);
    else if (screen_ == Screen::Card)
        finishScreen(true, 0);
}

void DesktopNative::finishScreen(bool success, int code) {
    const Screen was = screen_;
    screen_ = Screen::None;
    if (was == Screen::Video) {
        log::info("rewarded video: {}", success ? "watched to the end" : "closed early");
        deliverLater(std::move(videoListener_), success, code);
        videoListener_.reset();
    } else if (was == Screen::Card && suspended_) {
        Engine* e = suspended_;
        suspended_ = nullptr;
        e->resume();
    }
}

ScreenRect DesktopNative::closeRect(const ScreenInfo& s) const {
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    const float size = std::max(48.0f, 0.085f * w);
    if (screen_ == Screen::Card) {
        const float cw = 0.82f * w, ch = 0.40f * h;
        const float cx = (w - cw) / 2, cy = (h - ch) / 2;
        return {cx + cw - size * 1.1f, cy + ch - size * 1.1f, size, size};
    }
    const float margin = 0.03f * w;
    return {w - size - margin, s.safeArea.y + s.safeArea.height - size - margin, size, size};
}

void DesktopNative::buildOverlay(const ScreenInfo& s, OverlayDrawList& out) {
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    const float unit = w / designWidth;  // the layout is made for the design screen's width
    const Color white = Color::white();
    std::lock_guard lock(mutex_);

    if (mrec_) {
        const float bw = 300 * unit * 1.4f, bh = 250 * unit * 1.4f;
        const ScreenRect box{(w - bw) / 2, 0.12f * h, bw, bh};
        out.rect(box, hex(0x2D3A66, 0.95f));
        out.text({box.x, box.y + bh * 0.55f, bw, bh * 0.3f}, "Fenroot Friends", 30 * unit, white);
        out.text({box.x, box.y + bh * 0.2f, bw, bh * 0.25f}, "Ad", 24 * unit, hex(0xFFC83D));
    }
    if (banner_) {
        const float bh = std::max(48.0f, 0.055f * h);
        out.rect({0, 0, w, bh}, hex(0x1E2A4A));
        out.rect({0, bh - 3 * unit, w, 3 * unit}, hex(0xFFC83D));
        out.rect({16 * unit, bh * 0.25f, 48 * unit, bh * 0.5f}, hex(0xFFC83D));
        out.text({16 * unit, bh * 0.25f, 48 * unit, bh * 0.5f}, "AD", bh * 0.3f, hex(0x1E2A4A));
        out.text({80 * unit, 0, w - 96 * unit, bh}, "Fenroot Friends · play free!", bh * 0.38f, white);
    }

    if (screen_ == Screen::Video) {
        const double t = sinceShown();
        const double total = config_.videoSeconds;
        const float progress = static_cast<float>(std::clamp(t / total, 0.0, 1.0));
        out.rect({0, 0, w, h}, hex(0x0E1424));
        // The "video": a little sky, a hill and a bouncing monster.
        out.rect({0, 0.30f * h, w, 0.45f * h}, hex(0x4FB3FF));
        const float drift = static_cast<float>(std::fmod(t * 40.0, static_cast<double>(w) + 300.0)) * unit;
        out.rect({drift - 200 * unit, 0.64f * h, 160 * unit, 40 * unit}, hex(0xFFFFFF, 0.9f));
        out.rect({drift - 170 * unit, 0.66f * h, 100 * unit, 40 * unit}, hex(0xFFFFFF, 0.9f));
        out.rect({0, 0.30f * h, w, 0.10f * h}, hex(0x5CCB5F));
        const float bounce = static_cast<float>(std::fabs(std::sin(t * 3.2)));
        const float mx = static_cast<float>(0.5 + 0.3 * std::sin(t * 1.3)) * w - 60 * unit;
        const float my = 0.40f * h + bounce * 0.12f * h;
        out.rect({mx, my, 120 * unit, 120 * unit}, hex(0xFF7A45));
        out.rect({mx + 26 * unit, my + 66 * unit, 22 * unit, 22 * unit}, white);
        out.rect({mx + 72 * unit, my + 66 * unit, 22 * unit, 22 * unit}, white);
        out.rect({mx + 32 * unit, my + 72 * unit, 10 * unit, 10 * unit}, hex(0x1E2A4A));
        out.rect({mx + 78 * unit, my + 72 * unit, 10 * unit, 10 * unit}, hex(0x1E2A4A));
        out.rect({mx + 40 * unit, my + 28 * unit, 40 * unit, 12 * unit}, hex(0x8C2F1B));
        out.text({0, 0.80f * h, w, 0.06f * h}, "Fenroot Friends", 56 * unit, white);
        out.text({0, 0.75f * h, w, 0.04f * h}, "Rewarded video", 30 * unit, hex(0xB8C4E0));
        if (!videoCaption_.empty()) {
            const ScreenRect caption{0.06f * w, 0.18f * h, 0.88f * w, 0.07f * h};
            out.rect(caption, hex(0x000000, 0.55f));
            out.text(caption, videoCaption_, 32 * unit, hex(0xFFC83D));
        }
        // The countdown sits at the top, beside the close control, where toasts never go.
        const int left = static_cast<int>(std::ceil(std::max(0.0, total - t)));
        const ScreenRect pill{0.04f * w, closeRect(s).y, 0.42f * w, closeRect(s).height};
        out.rect(pill, hex(0x000000, 0.55f));
        char countdown[32];
        out.text(pill, left > 0 ? withNumber(countdown, "Reward in ", left, " s") : "Reward earned!",
                 30 * unit, white);
        const ScreenRect bar{0.08f * w, s.safeArea.y + 0.05f * h, 0.84f * w, 14 * unit};
        out.rect(bar, hex(0x33405E));
        out.rect({bar.x, bar.y, bar.width * progress, bar.height}, hex(0x5CCB5F));
        const ScreenRect close = closeRect(s);
        out.rect(close, hex(0x000000, 0.55f));
        out.text(close, "×", close.height * 0.7f, white);
    } else if (screen_ == Screen::Card) {
        out.rect({0, 0, w, h}, hex(0x000000, 0.65f));
        const float cw = 0.82f * w, ch = 0.40f * h;
        const ScreenRect card{(w - cw) / 2, (h - ch) / 2, cw, ch};
        out.rect(card, hex(0xFFFFFF));
        out.rect({card.x, card.y + ch * 0.78f, cw, ch * 0.22f}, hex(0xFF7A45));
        out.text({card.x, card.y + ch * 0.78f, cw, ch * 0.22f}, "Advertisement", 34 * unit, white);
        out.text({card.x, card.y + ch * 0.56f, cw, ch * 0.14f}, "Fenroot Friends", 48 * unit, hex(0x1E2A4A));
        out.text({card.x, card.y + ch * 0.44f, cw, ch * 0.1f}, "A brand-new arena awaits!", 30 * unit,
                 hex(0x4A5878));
        const ScreenRect cta{card.x + cw * 0.2f, card.y + ch * 0.1f, cw * 0.6f, ch * 0.16f};
        out.rect(cta, hex(0x5CCB5F));
        out.text(cta, "Play now", 34 * unit, white);
        const ScreenRect close = closeRect(s);
        out.rect(close, hex(0x1E2A4A, 0.8f));
        out.text(close, "×", close.height * 0.7f, white);
        const int left = static_cast<int>(std::ceil(std::max(0.0, config_.cardSeconds - sinceShown())));
        char countdown[32];
        out.text({card.x, card.y - 0.06f * h, cw, 0.05f * h}, withNumber(countdown, "Closes in ", left, " s"),
                 26 * unit, hex(0xB8C4E0));
    }

    drawToasts(s, out);
}

// Toasts: over everything else, as a phone shows them, the newest at the bottom of the stack. Each
// rises into place and fades as the game's own tips do; the stack lies in the upper part of the
// screen, at the first height where it covers no control of the screen showing (the button just
// pressed, say), else where it covers the fewest.
void DesktopNative::drawToasts(const ScreenInfo& s, OverlayDrawList& out) {
    while (toastCount_ > 0 && clock_ - toasts_[0].shown > config_.toastSeconds) popOldestToast();
    if (toastCount_ == 0) return;
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    const float unit = w / designWidth;
    const float font = 30 * unit, boxH = font * 2.0f, gap = 12 * unit, rise = 60 * unit;
    const float stackH = static_cast<float>(toastCount_) * (boxH + gap) + rise;
    const float maxW = 0.9f * w;
    if (std::this_thread::get_id() == mainThread_ && Engine::hasCurrent())
        Engine::current().eventSystem().clickableRects(controls_);
    else
        controls_.clear();
    // Resting lines for the newest toast, from two thirds up the screen towards the top, then
    // downwards; the first whose stack is clear of every control wins.
    const float top = s.safeArea.y + s.safeArea.height;
    float best = 0.66f * h, bestHits = 1e9f;
    for (int i = 0; i < 40; ++i) {
        const float t =
            i < 20 ? 0.66f + 0.012f * static_cast<float>(i) : 0.64f - 0.024f * static_cast<float>(i - 20);
        const float y = t * h;
        if (y + stackH > top || y - rise < s.safeArea.y) continue;
        const ScreenRect band{(w - maxW) / 2, y - rise, maxW, stackH};
        float hits = 0;
        for (const ScreenRect& c : controls_) hits += overlaps(band, c) ? 1.0f : 0.0f;
        if (hits < bestHits) {
            best = y;
            bestHits = hits;
            if (hits == 0) break;
        }
    }
    const Color white = Color::white();
    float y = best;
    for (std::size_t i = toastCount_; i-- > 0;) {
        const Toast* it = &toasts_[i];
        const double age = clock_ - it->shown;
        const float settle = static_cast<float>(std::min(1.0, age / kToastRise));
        const float eased = 1.0f - (1.0f - settle) * (1.0f - settle);
        const double left = config_.toastSeconds - age;
        const float alpha = static_cast<float>(std::clamp(std::min(age / 0.15, left / 0.3), 0.0, 1.0));
        const float tw = std::min(maxW, textWidth(it->text, font) + 2 * font);
        const ScreenRect box{(w - tw) / 2, y - rise * (1.0f - eased), tw, boxH};
        out.rect(box, hex(0x202020, 0.85f * alpha));
        out.text(box, it->text, font, white.withAlpha(alpha));
        y += boxH + gap;
    }
}

std::vector<NativeCallRecord> DesktopNative::calls() const {
    std::lock_guard lock(mutex_);
    std::vector<NativeCallRecord> out(calls_.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::vector<std::string> texts = calls_.entry(i);
        texts.resize(std::max<std::size_t>(texts.size(), 2));
        out[i].className = std::move(texts[0]);
        out[i].method = std::move(texts[1]);
        out[i].args.assign(std::make_move_iterator(texts.begin() + 2), std::make_move_iterator(texts.end()));
    }
    return out;
}

std::vector<std::string> DesktopNative::toasts() const {
    std::lock_guard lock(mutex_);
    return toastHistory_.firstTexts();
}

std::vector<std::string> DesktopNative::analyticsEvents() const {
    std::lock_guard lock(mutex_);
    return events_.firstTexts();
}

int DesktopNative::interstitialsShown() const {
    std::lock_guard lock(mutex_);
    return cardsShown_;
}

int DesktopNative::interstitialsSkipped() const {
    std::lock_guard lock(mutex_);
    return cardsSkipped_;
}

bool DesktopNative::bannerVisible() const {
    std::lock_guard lock(mutex_);
    return banner_;
}

bool DesktopNative::screenShowing() const {
    return screen_ != Screen::None || delivering_;
}

}  // namespace engine
