// The replay file as the reader sees it: what the writer wrote reads back the same, and a damaged,
// truncated or hostile file is refused with a reason, never read past its end.
#include "engine/replay/replay_format.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace {

using namespace engine::replay;
namespace fs = std::filesystem;

// Builds one known replay in memory and checks parse against it whole, cut short, damaged and with
// counts no run could have, then checks the limits of BodyWriter and readFile. A file is the bytes
// of encodeHeader followed by what BodyWriter::finish returns, and sampleFile joins the two. The
// helpers give the same bytes on every call, which lets the tests work out offsets and patch
// single bytes. A header string of another length moves those offsets, so the sums in the damage
// test must change with it.
Header sampleHeader() {
    Header h;
    h.programVersion = "0.1.0";
    h.assetsDigest = 0x1122334455667788ull;
    h.seed = 42;
    h.seedGiven = true;
    h.language = 3;
    h.adPolicy = "succeed";
    h.windowed = true;
    h.driver = Driver::Script;
    h.settings = R"({"isMusic":0,"maxWeight":"120"})";
    return h;
}

// A small run: a press, a drag over windowed frames, a release, a video answer, a mark, idle frames.
std::string sampleFile() {
    // Input is written before the frame that takes it in, so the order of calls sets its frame:
    // the press after one frame() call belongs to frame 2, the move to 3, the release to 4. A
    // frame given 0 adds no step, which leaves three steps among all the frames.
    BodyWriter body(4096);
    body.frame(0);
    body.pointer(Kind::PointerDown, 360.5f, 640.25f);
    body.frame(16667);
    body.pointer(Kind::PointerMove, 300.0f, 600.0f);
    body.frame(16601);
    body.pointer(Kind::PointerUp, 300.0f, 600.0f);
    body.adResult(false, -7);
    body.frame(33000);
    body.mark("shot.png");
    // Brings the count to 4 + 200 = 204, too big for the seven bits of a one-byte number, so the
    // end record has to hold it in two bytes.
    for (int i = 0; i < 200; ++i) body.frame(0);
    return encodeHeader(sampleHeader()) + body.finish(true, 0xabcdef0123456789ull, false);
}

// Where the body starts in sampleFile(), the base for offsets into its records.
std::size_t headerSize() {
    return encodeHeader(sampleHeader()).size();
}

TEST(ReplayFormat, WhatIsWrittenReadsBackTheSame) {
    std::string error;
    const auto r = parse(sampleFile(), &error);
    ASSERT_TRUE(r) << error;
    const Header& h = r->header;
    EXPECT_EQ(h.programVersion, "0.1.0");
    EXPECT_EQ(h.assetsDigest, 0x1122334455667788ull);
    EXPECT_EQ(h.seed, 42u);
    EXPECT_TRUE(h.seedGiven);
    EXPECT_EQ(h.language, 3);
    EXPECT_EQ(h.adPolicy, "succeed");
    EXPECT_TRUE(h.windowed);
    EXPECT_EQ(h.driver, Driver::Script);
    // sampleHeader() never sets the step, so this is the header's default going through the file
    // and back unchanged.
    EXPECT_EQ(h.step, 1.0 / 60.0);
    EXPECT_EQ(h.settings, sampleHeader().settings);

    EXPECT_EQ(r->frames, 204u);
    ASSERT_EQ(r->inputs.size(), 3u);
    EXPECT_EQ(r->inputs[0].frame, 2u);  // taken in before the second frame's clock moved
    EXPECT_EQ(r->inputs[0].kind, Kind::PointerDown);
    EXPECT_EQ(r->inputs[0].x, 360.5f);
    EXPECT_EQ(r->inputs[0].y, 640.25f);
    EXPECT_EQ(r->inputs[1].frame, 3u);
    EXPECT_EQ(r->inputs[2].frame, 4u);
    EXPECT_EQ(r->inputs[2].kind, Kind::PointerUp);
    ASSERT_EQ(r->steps.size(), 3u);
    EXPECT_EQ(r->steps[0].frame, 2u);
    EXPECT_EQ(r->steps[0].micros, 16667u);
    EXPECT_EQ(r->steps[1].micros, 16601u);
    EXPECT_EQ(r->steps[2].micros, 33000u);
    ASSERT_EQ(r->ads.size(), 1u);
    EXPECT_FALSE(r->ads[0].success);
    EXPECT_EQ(r->ads[0].code, -7);
    ASSERT_EQ(r->marks.size(), 1u);
    // A mark holds the number of frames done before it, 4 here; an input written at the same point
    // would belong to frame 5.
    EXPECT_EQ(r->marks[0].frames, 4u);
    EXPECT_EQ(r->marks[0].name, "shot.png");
    EXPECT_TRUE(r->hasDigest);
    EXPECT_EQ(r->digest, 0xabcdef0123456789ull);
    EXPECT_FALSE(r->stoppedOnError);
}

TEST(ReplayFormat, EveryTruncationIsRefused) {
    const std::string file = sampleFile();
    // Starts at the empty file and stops one byte short of the whole one, which is the only length
    // that has to parse.
    for (std::size_t n = 0; n < file.size(); ++n) {
        // A copy of exactly n bytes, so reading past it is a fault the sanitizers see.
        const std::unique_ptr<char[]> cut(new char[n + 1]);
        std::memcpy(cut.get(), file.data(), n);
        std::string error;
        EXPECT_FALSE(parse(std::string_view(cut.get(), n), &error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
}

TEST(ReplayFormat, DamagedFilesAreRefusedWithTheirReason) {
    const std::size_t hs = headerSize();
    const std::size_t body = hs;  // first body byte
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    // The helpers return closures that copy the offset and value, since both parameters are gone
    // by the time the damage is applied.
    auto setByte = [](std::size_t at, unsigned char v) {
        return [=](std::string& f) { f[at] = static_cast<char>(v); };
    };
    auto putF32 = [](std::size_t at, float v) {
        return [=](std::string& f) { std::memcpy(f.data() + at, &v, 4); };
    };
    // Offsets inside the header: 8 magic, 2 version, 4 length, then the fields.
    const std::size_t fields = 14;
    // The version string takes a length byte and 5 characters, then come 8 + 8 + 1 bytes for the
    // digest, the seed and its flag: 14 + 23 = 37.
    const std::size_t language = fields + 1 + 5 + 8 + 8 + 1;
    // Past the language byte, the 1 + 7 bytes of "succeed" and two one-byte fields: 37 + 11 = 48.
    const std::size_t step = language + 1 + 1 + 7 + 1 + 1;
    // The step is an 8-byte double and the settings text has a 4-byte length before it, so its
    // opening brace is at 48 + 12 = 60.
    const std::size_t settings = step + 8 + 4;
    // The body: Frames(1), PointerDown at body + 2.
    const Case cases[] = {
        {"another file", setByte(0, 'X'), "not a fenroot replay"},
        {"another format version", setByte(8, 2), "format version 2"},
        {"a header longer than the file", setByte(12, 0x7f), "truncated in the header"},
        {"a language out of range", setByte(language, 9), "language out of range"},
        {"a frame step that is no number",
         [=](std::string& f) {
             const double nan = std::numeric_limits<double>::quiet_NaN();
             std::memcpy(f.data() + step, &nan, 8);
         },
         "frame step"},
        {"stored settings that are no JSON", setByte(settings, '['), "stored settings"},
        {"an unknown record", setByte(body, 0x42), "unknown record"},
        {"a pointer beyond any screen", putF32(body + 3, std::numeric_limits<float>::infinity()), "position"},
        {"a pointer that is no number", putF32(body + 7, std::nanf("")), "position"},
        {"an empty frames record", setByte(body + 1, 0), "frames record"},
        {"a number that never ends", [=](std::string& f) { f.replace(body + 1, 1, std::string(11, '\xff')); },
         "overlong number"},
        {"an end that counts other frames",
         [](std::string& f) { f[f.size() - 10] = static_cast<char>(f[f.size() - 10] + 1); }, "frame count"},
        {"bytes after the end", [](std::string& f) { f += '\0'; }, "after the end"},
    };
    // Each case damages its own fresh copy, and its reason must appear in the error, so a refusal
    // for some other cause fails too. In the end record 9 bytes follow the frame count, which puts
    // the count's last byte 10 from the end; adding 1 there adds 128, so 204 becomes 332.
    for (const Case& c : cases) {
        std::string file = sampleFile();
        c.damage(file);
        std::string error;
        EXPECT_FALSE(parse(file, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ReplayFormat, HostileCountsAreRefusedBeforeTheyCostAnything) {
    BodyWriter body(64);
    body.frame(0);
    std::string file = encodeHeader(sampleHeader()) + body.finish(false, 0, false);
    // A frames record asking for far more frames than any run has.
    const std::size_t at = headerSize();
    // The count bytes ff ff ff ff 0f hold seven bits each, low bits first, and make 4294967295.
    // The error must name the frames record, so the refusal has to come there and not at the end
    // record's own count.
    std::string huge =
        file.substr(0, at) + "\x10\xff\xff\xff\xff\x0f" + "\x7f\x80\x80\x80\x80\x10" + std::string(9, '\0');
    std::string error;
    EXPECT_FALSE(parse(huge, &error));
    EXPECT_NE(error.find("frames record"), std::string::npos) << error;
    // A frame time of zero or beyond ten seconds.
    for (const char* step : {"\x11\x00", "\x11\xfe\xdf\x8f\x13"}) {
        // The length is given by hand because the first step holds a zero byte, at which a plain C
        // string would end. The second is a kind byte and four number bytes that make 40103934.
        std::string bad =
            file.substr(0, at) + std::string(step, step[1] == 0 ? 2 : 5) + "\x7f\x01" + std::string(9, '\0');
        EXPECT_FALSE(parse(bad, &error));
        EXPECT_NE(error.find("step record"), std::string::npos) << error;
    }
}

TEST(ReplayFormat, AnyFlippedByteIsReadOrRefusedWithoutHarm) {
    const std::string file = sampleFile();
    // The three masks turn over the lowest bit, the highest bit, which in a packed number says
    // whether another byte follows, and the whole byte.
    for (std::size_t i = 0; i < file.size(); ++i)
        for (unsigned char flip : {0x01, 0x80, 0xff}) {
            std::string damaged = file;
            damaged[i] = static_cast<char>(damaged[i] ^ flip);
            std::string error;
            // A flip may still leave a readable file, for instance in a digest byte, so success is
            // allowed here and only a refusal without a reason fails.
            if (!parse(damaged, &error)) {
                EXPECT_FALSE(error.empty()) << i;
            }
        }
}

TEST(ReplayFormat, AWriterThatFillsItsRoomStopsWholeAndAllocatesNothingMore) {
    BodyWriter body(256);
    // A thousand pairs cannot fit in 256 bytes, so the writer fills up early and the later calls
    // must leave the body as it is.
    for (int i = 0; i < 1000; ++i) {
        body.pointer(Kind::PointerMove, static_cast<float>(i), 1.0f);
        body.frame(16000 + static_cast<std::uint32_t>(i % 7));
    }
    EXPECT_TRUE(body.full());
    EXPECT_LE(body.size(), 256u);
    std::string error;
    // finish must still be able to close a full body, so that what was recorded up to then remains
    // a complete file.
    const auto r = parse(encodeHeader(sampleHeader()) + body.finish(false, 0, false), &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->frames, body.frames());
    // Every frame here has a time from 16000 to 16006, never 0, so each counted frame must have
    // its step. A frame counted after its step was dropped would show up here.
    EXPECT_EQ(r->steps.size(), r->frames);
}

TEST(ReplayFormat, OnlyRegularFilesOfAReplaysSizeAreRead) {
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::path(::testing::TempDir()) / ("replay_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    EXPECT_FALSE(readFile(dir / "missing.fenreplay", &error));
    EXPECT_FALSE(readFile(dir, &error));
    EXPECT_EQ(error, "is a folder, not a file");
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(readFile(fifo, &error));  // and does not wait for a writer
    EXPECT_EQ(error, "is a pipe, not a regular file");
    const fs::path big = dir / "big.fenreplay";
    { std::ofstream(big) << sampleFile(); }
    // Grows a valid replay to one byte over the limit without writing 64 MiB by hand.
    fs::resize_file(big, maxFileBytes + 1);
    EXPECT_FALSE(readFile(big, &error));
    EXPECT_NE(error.find("more than the 64.0 MiB allowed"), std::string::npos) << error;
    const fs::path good = dir / "good.fenreplay";
    { std::ofstream(good, std::ios::binary) << sampleFile(); }
    EXPECT_TRUE(readFile(good, &error)) << error;
    fs::remove_all(dir);
}

}  // namespace
