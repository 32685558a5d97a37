/*
 * Writes and reads the bytes of a replay: a length-prefixed header, then tagged records up to an
 * End record. BodyWriter appends records to a fixed buffer during a run, and parse walks the same
 * layout through a Cursor, header first and body second. Records carry no frame number of their
 * own: both sides count frames from the Frames and Step records, so a record's place in the stream
 * gives its frame. Writer and reader must therefore change together, field by field.
 */
#include "engine/replay/replay_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/platform/files.h"
#include "engine/platform/json.h"

namespace engine::replay {

namespace {

// ---- writing

void putU8(std::string& out, std::uint8_t v) {
    out.push_back(static_cast<char>(v));
}
// Lowest byte first, whatever the machine's own order: the value 0x0102 in two bytes is written as
// 02 01.
void putLE(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// The length has to fit in one byte, so longer text is cut: 300 bytes are stored as the first 255.
void putText8(std::string& out, std::string_view s) {
    const std::size_t n = std::min(s.size(), maxTextBytes);
    putU8(out, static_cast<std::uint8_t>(n));
    out.append(s.substr(0, n));
}
// Folds the sign into the lowest bit so that small negative numbers stay short as varints: 0, -1,
// 1, -2 become 0, 1, 2, 3. The right shift gives all ones for a negative value and zero otherwise.
std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// Undoes zigzag: for 3, the shift gives 1 and the low bit gives a mask of -1, and 1 ^ -1 is -2.
std::int64_t unzigzag(std::uint64_t v) {
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

// ---- reading: a cursor that never passes the end and reports the first fault

class Cursor {
  public:
    // Only views the bytes, so they must outlive the cursor and each view that bytes() hands out;
    // text8() copies.
    explicit Cursor(std::string_view bytes) : p_(bytes) {}
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    bool atEnd() const { return pos_ >= p_.size(); }
    std::size_t left() const { return p_.size() - pos_; }
    std::size_t position() const { return pos_; }

    // Later faults are dropped, because once one read has failed the ones after it fail as a
    // consequence. Returning false lets a caller refuse and return in one statement.
    bool fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        return false;
    }
    // Each read passes through here, so after a fault all further reads give zero or empty and
    // move nothing. A caller may read several fields and test ok() once, but must not trust a
    // value before that test. Comparing with left() avoids a sum that could overflow for a huge n.
    bool need(std::size_t n, const char* what) {
        if (!ok()) return false;
        if (left() < n) return fail(std::string("truncated in ") + what);
        return true;
    }
    std::uint64_t le(int bytes, const char* what) {
        if (!need(static_cast<std::size_t>(bytes), what)) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(p_[pos_ + i])) << (8 * i);
        pos_ += static_cast<std::size_t>(bytes);
        return v;
    }
    std::uint8_t u8(const char* what) { return static_cast<std::uint8_t>(le(1, what)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: AC 02 reads as 0x2C
    // + (2 << 7) = 300.
    std::uint64_t varint(const char* what) {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (!need(1, what)) return 0;
            const auto b = static_cast<unsigned char>(p_[pos_++]);
            // Nine bytes have filled 63 bits, so the tenth can add only one. Anything above 1, a
            // continuation bit included, would overflow and is refused.
            if (shift == 63 && b > 1) break;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        fail(std::string("an overlong number in ") + what);
        return 0;
    }
    float f32(const char* what) {
        const auto bits = static_cast<std::uint32_t>(le(4, what));
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    double f64(const char* what) {
        const std::uint64_t bits = le(8, what);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string_view bytes(std::size_t n, const char* what) {
        if (!need(n, what)) return {};
        const std::string_view s = p_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    std::string text8(const char* what) { return std::string(bytes(u8(what), what)); }

  private:
    std::string_view p_;
    std::size_t pos_ = 0;
    std::string error_;
};

bool validStoredSettings(std::string_view text, std::string& why) {
    auto json = engine::json::parse(text, &why, 8);
    // The old text of why is read before the assignment replaces it, and the comma makes the
    // function return false.
    if (!json) return why = "the stored settings are no JSON (" + why + ")", false;
    if (!json->is_object()) return why = "the stored settings are no JSON object", false;
    return true;
}

// Reads the fields in the order encodeHeader writes them. On failure h may be partly filled, which
// is harmless as parse then returns no replay.
bool readHeader(Cursor& c, Header& h) {
    const std::string_view m = c.bytes(sizeof magic, "the file's mark");
    if (!c.ok()) return false;
    if (m != std::string_view(magic, sizeof magic)) return c.fail("not a fenroot replay");
    const auto version = static_cast<std::uint16_t>(c.le(2, "the format version"));
    if (c.ok() && version != formatVersion)
        return c.fail("replay format version " + std::to_string(version) + ", this program reads version " +
                      std::to_string(formatVersion));
    const std::uint64_t length = c.le(4, "the header");
    if (!c.ok()) return false;
    if (length > c.left()) return c.fail("truncated in the header");
    // A cursor over just the header block: a damaged field length inside it cannot run on into the
    // body, and leftover bytes show up as an error. Its faults have to be passed on to c, whose
    // state is what parse looks at.
    Cursor hc(c.bytes(static_cast<std::size_t>(length), "the header"));
    h.programVersion = hc.text8("the program version");
    h.assetsDigest = hc.le(8, "the assets digest");
    h.seed = hc.le(8, "the seed");
    const std::uint8_t seedGiven = hc.u8("the seed");
    h.language = static_cast<std::int8_t>(hc.u8("the language"));
    h.adPolicy = hc.text8("the ad policy");
    const std::uint8_t flags = hc.u8("the flags");
    const std::uint8_t driver = hc.u8("the driver");
    h.step = hc.f64("the frame step");
    const std::uint64_t settingsBytes = hc.le(4, "the stored settings");
    // Tested before the bytes are taken, so an oversized length gets its own reason instead of
    // being called truncated.
    if (hc.ok() && settingsBytes > maxSettingsBytes) return c.fail("the stored settings are too large");
    h.settings = std::string(hc.bytes(static_cast<std::size_t>(settingsBytes), "the stored settings"));
    if (!hc.ok()) return c.fail(hc.error());
    if (!hc.atEnd()) return c.fail("the header is longer than its fields");
    // Range checks wait until all fields have been read, since a failed read yields 0, which would
    // pass them.
    if (seedGiven > 1 || flags > 1 || driver > 2) return c.fail("damaged header (a flag out of range)");
    if (h.language < -1 || h.language > 5) return c.fail("damaged header (language out of range)");
    // NaN compares false with both bounds, so it needs the isfinite test to be caught.
    if (!std::isfinite(h.step) || h.step < 1e-4 || h.step > 1.0)
        return c.fail("damaged header (frame step out of range)");
    h.seedGiven = seedGiven == 1;
    h.windowed = (flags & 1) != 0;
    h.driver = static_cast<Driver>(driver);
    std::string why;
    if (!validStoredSettings(h.settings, why)) return c.fail(why);
    return true;
}

bool finitePosition(float v) {
    return std::isfinite(v) && std::fabs(v) <= 1.0e6f;
}

// Each record is read by its tag until End, the only way to succeed. Every refusal leaves a reason
// in c, which parse relies on because it ignores the returned value.
bool readBody(Cursor& c, Replay& r) {
    std::uint64_t frames = 0;  // whole frames so far; inputs belong to frame frames + 1
    std::int64_t lastMicros = 0;
    while (c.ok()) {
        const std::uint8_t tag = c.u8("a record");
        if (!c.ok()) return c.fail("truncated: the file ends before its end record");
        // Frames are counted from 1 and input comes before its frame's own record: after 10 whole
        // frames, a pointer record belongs to frame 11. The cast cannot lose bits, as frames never
        // passes maxFrames.
        const auto frameNow = static_cast<std::uint32_t>(frames + 1);
        switch (static_cast<Kind>(tag)) {
            case Kind::PointerDown:
            case Kind::PointerMove:
            case Kind::PointerUp: {
                Input in;
                in.frame = frameNow;
                in.kind = static_cast<Kind>(tag);
                in.x = c.f32("a pointer record");
                in.y = c.f32("a pointer record");
                if (c.ok() && (!finitePosition(in.x) || !finitePosition(in.y)))
                    return c.fail("damaged pointer record (position out of range)");
                // After a failed read this still adds an entry of zeros, but the loop then ends
                // and the whole replay is dropped.
                r.inputs.push_back(in);
                break;
            }
            case Kind::Key: {
                const std::uint64_t code = c.varint("a key record");
                if (c.ok() && code > 0xffff) return c.fail("damaged key record");
                r.inputs.push_back({frameNow, Kind::Key, 0, 0, static_cast<std::int32_t>(code)});
                break;
            }
            case Kind::Focus: {
                const std::uint8_t gained = c.u8("a focus record");
                if (c.ok() && gained > 1) return c.fail("damaged focus record");
                r.inputs.push_back({frameNow, Kind::Focus, 0, 0, gained});
                break;
            }
            case Kind::AdResult: {
                const std::uint8_t success = c.u8("an ad record");
                const std::int64_t code = unzigzag(c.varint("an ad record"));
                if (c.ok() && (success > 1 || code < std::numeric_limits<std::int32_t>::min() ||
                               code > std::numeric_limits<std::int32_t>::max()))
                    return c.fail("damaged ad record");
                r.ads.push_back({frameNow, success == 1, static_cast<std::int32_t>(code)});
                break;
            }
            case Kind::Mark: {
                std::string name = c.text8("a mark record");
                // Uses frames, not frameNow: a mark names the point after the frames already done,
                // so one ahead of any frame gets 0 and is reported by startMarks.
                r.marks.push_back({static_cast<std::uint32_t>(frames), std::move(name)});
                break;
            }
            case Kind::Frames: {
                const std::uint64_t n = c.varint("a frames record");
                // Subtracting from maxFrames instead of adding to frames keeps a huge n from
                // wrapping round. A zero count is refused because the writer never emits one.
                if (c.ok() && (n == 0 || n > maxFrames - frames)) return c.fail("damaged frames record");
                frames += n;
                break;
            }
            case Kind::Step: {
                const std::int64_t delta = unzigzag(c.varint("a step record"));
                if (!c.ok()) break;
                // Bounding the delta first keeps the sum below from overflowing on an extreme
                // value.
                if (delta < -static_cast<std::int64_t>(maxStepMicros) ||
                    delta > static_cast<std::int64_t>(maxStepMicros))
                    return c.fail("damaged step record");
                // Times are stored as the change from the previous Step record, starting from 0;
                // frames of the header's step in between leave it alone. 16667 then 16650 arrive
                // as +16667 and -17.
                const std::int64_t micros = lastMicros + delta;
                if (micros < 1 || micros > maxStepMicros) return c.fail("damaged step record (frame time)");
                if (frames >= maxFrames) return c.fail("damaged step record (too many frames)");
                lastMicros = micros;
                r.steps.push_back({frameNow, static_cast<std::uint32_t>(micros)});
                ++frames;
                break;
            }
            case Kind::End: {
                const std::uint64_t total = c.varint("the end record");
                const std::uint8_t flags = c.u8("the end record");
                const std::uint64_t digest = c.le(8, "the end record");
                if (!c.ok()) return false;
                // The total repeats what the records add up to, so a lost or altered frame record
                // that still parses is noticed here.
                if (total != frames) return c.fail("damaged end record (frame count)");
                if (flags > 3) return c.fail("damaged end record (flags)");
                if (!c.atEnd()) return c.fail("bytes after the end record");
                r.frames = static_cast<std::uint32_t>(frames);
                r.hasDigest = (flags & 1) != 0;
                r.stoppedOnError = (flags & 2) != 0;
                r.digest = digest;
                return true;
            }
            default:
                return c.fail("damaged: unknown record " + std::to_string(tag) + " at byte " +
                              std::to_string(c.position() - 1));
        }
    }
    return false;
}

}  // namespace

// The outcome is decided by the cursor's state alone, so a new check in the readers must report
// through fail() to have any effect. The error text is written only on refusal, and may be null.
std::optional<Replay> parse(std::string_view bytes, std::string* error) {
    Cursor c(bytes);
    Replay r;
    if (bytes.size() > maxFileBytes) {
        c.fail("larger than a replay can be");
    } else if (readHeader(c, r.header)) {
        readBody(c, r);
    }
    if (c.ok()) return r;
    if (error) *error = c.error();
    return std::nullopt;
}

std::optional<Replay> readFile(const std::filesystem::path& file, std::string* error) {
    auto bytes = files::readFile(file, error, maxFileBytes);
    if (!bytes) return std::nullopt;
    // The replay keeps copies of its texts, so the file's bytes may go when this returns.
    return parse(*bytes, error);
}

// The fields are built first because their total length is written ahead of them.
std::string encodeHeader(const Header& h) {
    std::string fields;
    putText8(fields, h.programVersion);
    putLE(fields, h.assetsDigest, 8);
    putLE(fields, h.seed, 8);
    putU8(fields, h.seedGiven ? 1 : 0);
    putU8(fields, static_cast<std::uint8_t>(h.language));
    putText8(fields, h.adPolicy);
    putU8(fields, h.windowed ? 1 : 0);
    putU8(fields, static_cast<std::uint8_t>(h.driver));
    std::uint64_t stepBits;
    std::memcpy(&stepBits, &h.step, sizeof stepBits);
    putLE(fields, stepBits, 8);
    // Settings over the limit are replaced by an empty object, not cut: a cut text would no longer
    // be JSON, and the reader would refuse the whole file.
    const std::string_view settings =
        h.settings.size() <= maxSettingsBytes ? std::string_view(h.settings) : std::string_view("{}");
    putLE(fields, settings.size(), 4);
    fields.append(settings);

    std::string out(magic, sizeof magic);
    putLE(out, formatVersion, 2);
    putLE(out, fields.size(), 4);
    out += fields;
    return out;
}

// ---- BodyWriter

BodyWriter::BodyWriter(std::size_t capacity) : data_(new unsigned char[capacity]), capacity_(capacity) {}

// Callers pass the most bytes their record can take and must ask before flushing or writing. With
// a capacity of 100 and 80 bytes used, a pointer record's 9 just fit (80 + 9 + 11); at 81 the body
// closes. It stays closed even for a smaller record, so what is kept is the run's unbroken
// beginning.
bool BodyWriter::reserve(std::size_t n) {
    // Room is always kept for the frames record that may have to precede this one.
    if (full_ || size_ + n + 11 > capacity_) {
        full_ = true;
        return false;
    }
    return true;
}

void BodyWriter::putVarint(std::uint64_t v) {
    while (v >= 0x80) {
        // The cast keeps the low eight bits, so 300 goes out as AC, then 02.
        put(static_cast<unsigned char>(v | 0x80));
        v >>= 7;
    }
    put(static_cast<unsigned char>(v));
}

void BodyWriter::putF32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) put(static_cast<unsigned char>(bits >> (8 * i)));
}

// Has to run before any other record is written, or that record would be read as belonging to an
// earlier frame. Needs no reserve() of its own: the margin kept there covers the tag and the
// count.
void BodyWriter::flushFrames() {
    if (pending_ == 0) return;
    put(static_cast<unsigned char>(Kind::Frames));
    putVarint(pending_);
    pending_ = 0;
}

void BodyWriter::pointer(Kind kind, float x, float y) {
    if (!reserve(9)) return;
    flushFrames();
    put(static_cast<unsigned char>(kind));
    putF32(x);
    putF32(y);
}

void BodyWriter::key(std::int32_t code) {
    if (!reserve(6)) return;
    flushFrames();
    put(static_cast<unsigned char>(Kind::Key));
    // Cut to 16 bits because the reader refuses a larger key code.
    putVarint(static_cast<std::uint32_t>(code) & 0xffff);
}

void BodyWriter::focus(bool gained) {
    if (!reserve(2)) return;
    flushFrames();
    put(static_cast<unsigned char>(Kind::Focus));
    put(gained ? 1 : 0);
}

void BodyWriter::adResult(bool success, std::int32_t code) {
    if (!reserve(12)) return;
    flushFrames();
    put(static_cast<unsigned char>(Kind::AdResult));
    put(success ? 1 : 0);
    // A 32-bit code takes at most five bytes here, well within the room asked for.
    putVarint(zigzag(code));
}

void BodyWriter::mark(std::string_view name) {
    const std::size_t n = std::min(name.size(), maxTextBytes);
    if (!reserve(2 + n)) return;
    flushFrames();
    put(static_cast<unsigned char>(Kind::Mark));
    put(static_cast<unsigned char>(n));
    for (std::size_t i = 0; i < n; ++i) put(static_cast<unsigned char>(name[i]));
}

void BodyWriter::frame(std::uint32_t micros) {
    // Stops at the count the reader accepts, so a longer run still yields a readable file.
    if (full_ || frames_ >= maxFrames) return;
    // Costs no bytes yet: 600 such frames in a row become one three-byte record (the tag, D8, 04)
    // when something else is written or the body is finished.
    if (micros == 0) {
        ++frames_;
        ++pending_;
        return;
    }
    if (!reserve(11)) return;
    flushFrames();
    put(static_cast<unsigned char>(Kind::Step));
    // The base must be the last time written, as the reader adds up the same changes. A change of
    // -17 becomes 33 and fits in one byte.
    putVarint(zigzag(static_cast<std::int64_t>(micros) - lastMicros_));
    lastMicros_ = micros;
    ++frames_;
}

// Leaves the writer untouched, pending_ included, so recording can go on after a snapshot. Returns
// 0 and writes nothing if the room is short. The digest stays zero with its flag bit clear, since
// none is passed in.
std::size_t BodyWriter::finishInto(unsigned char* out, std::size_t room, bool stoppedOnError) const {
    if (room < size_ + endRoom) return 0;
    std::memcpy(out, data_.get(), size_);
    std::size_t n = size_;
    auto varint = [&](std::uint64_t v) {
        while (v >= 0x80) {
            out[n++] = static_cast<unsigned char>(v | 0x80);
            v >>= 7;
        }
        out[n++] = static_cast<unsigned char>(v);
    };
    // At most five bytes go here and fourteen into the End record, as a count up to maxFrames
    // takes four as a varint; endRoom covers both.
    if (pending_ > 0) {
        out[n++] = static_cast<unsigned char>(Kind::Frames);
        varint(pending_);
    }
    out[n++] = static_cast<unsigned char>(Kind::End);
    varint(frames_);
    out[n++] = stoppedOnError ? 2 : 0;
    for (int i = 0; i < 8; ++i) out[n++] = 0;
    return n;
}

std::string BodyWriter::finish(bool hasDigest, std::uint64_t digest, bool stoppedOnError) const {
    std::string out(size_ + endRoom, '\0');
    // The buffer always has the room finishInto asks for, so n is never 0 and counting back from
    // the end is valid. The flags byte sits just ahead of the eight digest bytes, hence n - 9.
    const std::size_t n =
        finishInto(reinterpret_cast<unsigned char*>(out.data()), out.size(), stoppedOnError);
    out.resize(n);
    // The digest goes in the last eight bytes of the end record.
    out[n - 9] = static_cast<char>((hasDigest ? 1 : 0) | (stoppedOnError ? 2 : 0));
    for (int i = 0; i < 8; ++i)
        out[n - 8 + static_cast<std::size_t>(i)] = static_cast<char>((digest >> (8 * i)) & 0xff);
    return out;
}

}  // namespace engine::replay
