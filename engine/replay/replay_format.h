#pragma once
// The replay file: a run's header and every input the engine took in, frame by frame, in a compact
// binary form (docs/replay.md describes it byte by byte). A replay is read whole and checked before
// anything plays: a file of another version, a damaged, truncated or hostile one is refused with one
// reason, never read past its end, and never makes the reader hold more than a small multiple of its
// own size. Nothing here touches the engine: tests and the fuzz target use it on plain bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::replay {

inline constexpr char magic[8] = {'F', 'E', 'N', 'R', 'P', 'L', 'A', 'Y'};
inline constexpr std::uint16_t formatVersion = 1;
/// The largest replay file read: about forty hours of windowed play.
inline constexpr std::size_t maxFileBytes = 64u << 20;
/// The longest run a replay may describe, in game frames (twelve hours at 60 frames a second), so a
/// small hostile file cannot ask for a replay that never ends.
inline constexpr std::uint64_t maxFrames = 12ull * 3600 * 60;
inline constexpr std::size_t maxTextBytes = 255;             // program version, ad policy, mark names
inline constexpr std::size_t maxSettingsBytes = 256u << 10;  // the stored settings the run started with
inline constexpr std::uint32_t maxStepMicros = 10'000'000;   // one frame's time, at most ten seconds

/// The key code of the app's Back (Escape on the desktop, the phone's Back key).
inline constexpr std::int32_t backKey = 1;

/// Who fed the input (for the reader's information; a replay plays the same whoever it was).
enum class Driver : std::uint8_t { Player = 0, Bot = 1, Script = 2 };

struct Header {
    std::string programVersion;
    std::uint64_t assetsDigest = 0;
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::int8_t language = -1;  // the run's --lang, -1: the stored one
    std::string adPolicy;       // how the stand-in answered videos ("interactive", "succeed", ...)
    bool windowed = false;
    Driver driver = Driver::Player;
    double step = 1.0 / 60.0;  // the time of a frame that carries no time of its own
    std::string settings;      // the stored settings at the start, as a JSON object
};

enum class Kind : std::uint8_t {
    PointerDown = 1,
    PointerMove = 2,
    PointerUp = 3,
    Key = 4,
    Focus = 5,
    AdResult = 6,
    Mark = 7,
    Frames = 0x10,  // n frames of the header's step
    Step = 0x11,    // one frame of its own time
    End = 0x7f,
};

/// An input the engine took in before game frame `frame` (counted from 1) advanced its clock.
struct Input {
    std::uint32_t frame = 0;
    Kind kind = Kind::PointerMove;
    float x = 0, y = 0;     // pointer: the game's 720x1280 screen, bottom-left origin
    std::int32_t code = 0;  // key code; focus: 1 gained, 0 lost
};

/// A rewarded video's answer, in the order the videos were asked for.
struct AdAnswer {
    std::uint32_t frame = 0;  // when it reached the game (a check, not a schedule)
    bool success = false;
    std::int32_t code = 0;
};

/// A named point of the run (a screenshot the script took), after `frames` whole frames.
struct Mark {
    std::uint32_t frames = 0;
    std::string name;
};

/// A frame that carries its own time (a window's real frame time).
struct Step {
    std::uint32_t frame = 0;
    std::uint32_t micros = 0;
};

struct Replay {
    Header header;
    std::vector<Input> inputs;  // in frame order
    std::vector<AdAnswer> ads;
    std::vector<Mark> marks;
    std::vector<Step> steps;  // in frame order; other frames take header.step
    std::uint32_t frames = 0;
    bool hasDigest = false;
    std::uint64_t digest = 0;
    bool stoppedOnError = false;  // kept when the program stopped on an error
};

/// Reads a whole replay. On refusal, nothing and `error` says why in a few words.
std::optional<Replay> parse(std::string_view bytes, std::string* error);
/// Reads a replay file: a regular file of at most maxFileBytes, read whole (files::readFile, whose
/// words say why a file is refused: "is a folder, not a file", "is a pipe, not a regular file", ...).
std::optional<Replay> readFile(const std::filesystem::path& file, std::string* error);

/// Encodes the header block (magic, version and header) of a replay file.
std::string encodeHeader(const Header& header);

/// Appends records to a body whose room is reserved up front: nothing allocates while the body
/// fits, and a body that would pass its bound is closed (full() says so; later appends are dropped).
class BodyWriter {
  public:
    explicit BodyWriter(std::size_t capacity);

    void pointer(Kind kind, float x, float y);
    void key(std::int32_t code);
    void focus(bool gained);
    void adResult(bool success, std::int32_t code);
    void mark(std::string_view name);
    /// One more frame; `micros` 0 for the header's step, else the frame's own time.
    void frame(std::uint32_t micros);

    std::uint32_t frames() const { return frames_; }
    bool full() const { return full_; }
    /// The body so far, closed with the frames still counted and an End record.
    std::string finish(bool hasDigest, std::uint64_t digest, bool stoppedOnError) const;
    /// The same closed body written into `out` (room for it reserved by the caller: body size plus
    /// endRoom) without allocating; for a program that is stopping on a fatal signal.
    std::size_t finishInto(unsigned char* out, std::size_t room, bool stoppedOnError) const;
    std::size_t size() const { return size_; }
    static constexpr std::size_t endRoom = 32;

  private:
    bool reserve(std::size_t n);
    void put(unsigned char b) { data_[size_++] = b; }
    void putVarint(std::uint64_t v);
    void putF32(float v);
    void flushFrames();

    // Taken once and left uninitialised, so pages the run never writes cost no memory.
    std::unique_ptr<unsigned char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    bool full_ = false;
    std::uint32_t frames_ = 0;   // frames counted
    std::uint32_t pending_ = 0;  // of those, frames of the header's step not yet written
    std::int64_t lastMicros_ = 0;
};

}  // namespace engine::replay
