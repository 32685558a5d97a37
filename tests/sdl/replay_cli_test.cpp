// Record and replay through the real program: a recorded windowed match plays back headless to the
// digest its recording ended with, and in the window to the same pictures at the same frames; files
// of another version or assets, and damaged ones, are refused in one line with exit code 2.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/replay/replay_format.h"

namespace {

namespace fs = std::filesystem;

// What one run of the program left behind. The code stays -1 when the command could not be started
// or did not exit normally, which matches none of the codes expected below (0, 1 and 2).
struct Outcome {
    int code = -1;
    std::string out;  // stdout
    std::string err;  // stderr
};

// Found from the running test binary, with symbolic links resolved, so the working directory does
// not matter: /b/tests/sdl_tests gives /b/fenroot.
fs::path program() {
    std::error_code ec;
    return fs::canonical("/proc/self/exe", ec).parent_path().parent_path() / "fenroot";
}

// Reads bytes unchanged, which the PNG comparison and the edited replays rely on. A file that
// cannot be opened gives an empty string, so callers that care check that it exists first.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Trailing newlines go first, or the result would be the empty text after them: "a\nb\n" gives
// "b". With no newline left, rfind returns npos, and npos + 1 wraps to 0, so the whole text is
// returned.
std::string lastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);
}

class Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(program())) << "fenroot is built beside the tests";
        // The process id keeps test processes running at once apart. Tests within one process
        // share the name, so the folder is emptied before each test as well as after it.
        dir = fs::path(::testing::TempDir()) / ("fenroot_replay_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program through the shell and waits for it to end. The pipe carries only stdout, so
    // stderr goes to a file in dir, which each call overwrites. Paths inside args must already be
    // quoted with q().
    Outcome run(const std::string& args) const {
        Outcome r;
        const fs::path err = dir / "stderr.txt";
        const std::string command = "\"" + program().string() + "\" " + args + " 2>\"" + err.string() + "\"";
        FILE* p = popen(command.c_str(), "r");
        if (!p) return r;
        // A line longer than the buffer arrives in pieces and is joined again. Reading to the end
        // before pclose matters: a child blocked on a full pipe would never exit.
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) r.out += buf;
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = slurp(err);
        return r;
    }
    std::string q(const fs::path& p) const { return "\"" + p.string() + "\""; }
    fs::path dir;
};

TEST_F(Replay, OtherVersionsAndDamagedFilesAreRefusedInOneLineUnlessAskedAnyway) {
    const fs::path file = dir / "run.fenreplay";
    const Outcome recorded = run("--headless --bot --seconds 8 --seed 2 --log-level off --data-dir " +
                                 q(dir / "data") + " --record " + q(file));
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    const std::string bytes = slurp(file);
    const std::string version = FENROOT_VERSION;
    // Found by search rather than by a fixed offset. The edits below are placed relative to it, so
    // this must be the first appearance of the version text in the file.
    const std::size_t versionAt = bytes.find(version);
    ASSERT_NE(versionAt, std::string::npos);

    auto variant = [&](const std::string& name, std::string content) {
        std::ofstream(dir / name, std::ios::binary) << content;
        return dir / name;
    };
    std::string otherProgram = bytes;
    // One digit is swapped for a different one, so the length and every later offset stay the
    // same: a leading 1 becomes 9, and a leading 9 becomes 8.
    otherProgram[versionAt] = otherProgram[versionAt] == '9' ? '8' : '9';
    std::string otherAssets = bytes;
    // XOR with a nonzero value changes the byte whatever it held, so the digest is sure to differ.
    otherAssets[versionAt + version.size()] ^= 0x5a;  // the assets digest follows the version
    std::string otherFormat = bytes;
    otherFormat[8] = 9;
    // This local hides the function program() for the rest of the test; run() is a member and
    // still calls the function.
    const fs::path program = variant("program.fenreplay", otherProgram);
    const fs::path assets = variant("assets.fenreplay", otherAssets);
    const struct {
        fs::path file;
        const char* reason;
    } refused[] = {
        {program, "recorded by fenroot"},
        {assets, "other assets"},
        {variant("format.fenreplay", otherFormat), "format version 9"},
        {variant("truncated.fenreplay", bytes.substr(0, bytes.size() - 1)), "truncated"},
        {variant("empty.fenreplay", ""), "truncated"},
        {variant("text.fenreplay", "state_digest: 0123\n"), "not a fenroot replay"},
        {dir / "missing.fenreplay", "No such file"},
        {dir, "is a folder, not a file"},
    };
    // Each refusal must leave stdout empty and write exactly one newline to stderr, so a second
    // message or a stray log line fails the case too.
    for (const auto& c : refused) {
        const Outcome r = run("--replay " + q(c.file) + " --headless");
        EXPECT_EQ(r.code, 2) << c.file;
        EXPECT_EQ(r.out, "") << c.file;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(r.err.rfind("fenroot: cannot replay ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    // The same play under another version's name still plays when asked to, to the same end.
    for (const fs::path& f : {file, program, assets}) {
        const Outcome r = run("--replay " + q(f) + " --replay-anyway --headless --log-level off");
        EXPECT_EQ(r.code, 0) << f << r.err;
        EXPECT_EQ(lastLine(r.out), lastLine(recorded.out)) << f;
    }
    // What the file decides cannot be given beside it.
    const Outcome clash = run("--replay " + q(file) + " --headless --seed 3");
    EXPECT_EQ(clash.code, 2);
}

// No --record is given here: the program itself must leave a replay under the data folder when the
// script's last line fails.
TEST_F(Replay, ARunThatStopsOnAnErrorKeepsItselfWholeForTheBugReport) {
    const fs::path script = dir / "fails.script";
    std::ofstream(script) << "frames 5\npress Canvas/choosePanel/startBtn\nwait 2.5\n"
                          << "press Canvas/superEvolutionPanel/normalStartBtn\nwait 3\n"
                          << "expect-active Canvas/No/Such/Panel\n";
    const fs::path data = dir / "data";
    const Outcome failed =
        run("--headless --seed 6 --log-level off --data-dir " + q(data) + " --script " + q(script));
    // A failed script exits with 1, distinct from the 2 of a refused replay.
    EXPECT_EQ(failed.code, 1) << failed.err;
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(data / "replays")) kept.push_back(entry.path());
    // Must stop the test on failure, since kept[0] is used from here on.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NE(kept[0].filename().string().find("-stopped.fenreplay"), std::string::npos) << kept[0];
    std::string error;
    const auto replay = engine::replay::readFile(kept[0], &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_TRUE(replay->stoppedOnError);
    EXPECT_EQ(replay->header.driver, engine::replay::Driver::Script);
    EXPECT_GT(replay->frames, 300u);  // the match in progress is in it
    // Playing it back is expected to exit with 0, although the recorded run itself ended with 1.
    const Outcome replayed = run("--replay " + q(kept[0]) + " --headless --log-level off");
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    // Sixteen hex digits and the terminating zero. Leading zeros are kept, so 0x1f prints as
    // 000000000000001f, the form the program's last line is compared with.
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(replay->digest));
    EXPECT_EQ(lastLine(replayed.out), std::string("state_digest: ") + digest);
    EXPECT_EQ(lastLine(replayed.out), lastLine(failed.out));
}

TEST_F(Replay, AWindowedMatchReplaysHeadlessToItsDigestAndInTheWindowToTheSamePictures) {
    const fs::path recordedShots = dir / "recorded";
    const fs::path replayedShots = dir / "replayed";
    fs::create_directories(recordedShots);
    fs::create_directories(replayedShots);
    const fs::path script = dir / "match.script";
    std::ofstream(script) << "frames 5\n"
                          << "screenshot " << (recordedShots / "home.png").string() << "\n"
                          << "press Canvas/choosePanel/startBtn\n"
                          << "wait 2.5\n"
                          << "press Canvas/superEvolutionPanel/normalStartBtn\n"
                          << "wait 1.5\n"
                          << "drag 360 640 200 500 1\n"
                          << "screenshot " << (recordedShots / "field.png").string() << "\n"
                          << "drag 200 500 500 900 1\n"
                          << "frames 20\n"
                          << "screenshot " << (recordedShots / "later.png").string() << "\n";
    const fs::path file = dir / "window.fenreplay";
    const Outcome recorded = run("--windowed 360x640 --seed 4 --ads succeed --log-level warning --data-dir " +
                                 q(dir / "data") + " --script " + q(script) + " --record " + q(file));
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    std::string error;
    const auto replay = engine::replay::readFile(file, &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_TRUE(replay->header.windowed);
    EXPECT_FALSE(replay->steps.empty()) << "a window's frames carry their own times";
    // One mark for each of the script's three screenshot commands.
    EXPECT_EQ(replay->marks.size(), 3u);
    ASSERT_TRUE(replay->hasDigest);
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(replay->digest));

    const Outcome headless = run("--replay " + q(file) + " --headless --log-level warning");
    EXPECT_EQ(headless.code, 0) << headless.err;
    EXPECT_EQ(lastLine(headless.out), std::string("state_digest: ") + digest);

    // The same window size as the recording, or the pictures could not match byte for byte. They
    // go to a second folder under their recorded names, leaving the originals to compare with.
    const Outcome windowed = run(
        "--replay " + q(file) + " --windowed 360x640 --log-level warning --replay-shots " + q(replayedShots));
    EXPECT_EQ(windowed.code, 0) << windowed.err;
    EXPECT_EQ(lastLine(windowed.out), std::string("state_digest: ") + digest);
    for (const char* shot : {"home.png", "field.png", "later.png"}) {
        // Both files must exist first, because two missing ones would both read as empty and
        // compare equal.
        ASSERT_TRUE(fs::exists(recordedShots / shot)) << shot;
        ASSERT_TRUE(fs::exists(replayedShots / shot)) << shot;
        // Comparing inside EXPECT_TRUE keeps the PNG bytes out of the failure message.
        EXPECT_TRUE(slurp(recordedShots / shot) == slurp(replayedShots / shot)) << shot << " differs";
    }
}

}  // namespace
