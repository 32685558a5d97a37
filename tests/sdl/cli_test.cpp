// The fenroot program's command line, run as a user runs it: bad values stop it with one line and
// exit code 2, good ones run the game (headless or in an offscreen window) and do what they say.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;
    std::string output;  // stdout and stderr together
};

fs::path program() {
    std::error_code ec;
    return fs::canonical("/proc/self/exe", ec).parent_path().parent_path() / "fenroot";
}

Outcome runProgram(const fs::path& file, const std::string& args, const std::string& environment = "") {
    Outcome r;
    const std::string command = environment + " \"" + file.string() + "\" " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Outcome run(const std::string& args, const std::string& environment = "") {
    return runProgram(program(), args, environment);
}

class Cli : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(program())) << "fenroot is built beside the tests";
        data = fs::path(::testing::TempDir()) / ("fenroot_cli_" + std::to_string(::getpid()));
        fs::remove_all(data);
    }
    void TearDown() override { fs::remove_all(data); }
    std::string dataArg() const { return "--data-dir \"" + data.string() + "\""; }
    fs::path data;
};

TEST_F(Cli, BadValuesStopWithOneLineAndCodeTwo) {
    const char* cases[] = {
        "--windowed 12x3",
        "--windowed wide",
        "--lang 6",
        "--lang two",
        "--seconds -1",
        "--frames 0",
        "--headless",
        "--headless --frames 3 --screenshot shot.png",
        "--assets /no/such/folder",
        "--script /no/such/script.txt",
        "--log-level loud",
        "--ads maybe",
        "--headless --frames 2 --ads interactive",
        "--fullscreen --windowed 450x800",
        "--no-such-flag",
        "--assets /",  // a folder, but no game assets in it
        "--render-panel NoSuchPanel shot.png",
        "--render-panel SettingPanel",
        "--headless --frames 2 --render-models sheet.png",
    };
    for (const char* args : cases) {
        const Outcome r = run(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("fenroot: ", 0), 0u) << args << "\n" << r.output;
    }
}

// Numbers out of their range or not finite, and values no run can use, each through the real
// program: one line naming the option, exit code 2, before anything starts. {dir} is an empty
// folder, {file} a regular file, {fifo} a FIFO with no writer.
TEST_F(Cli, BadNumbersAndUnusableValuesStopBeforeAnythingStarts) {
    fs::create_directories(data / "empty");
    std::ofstream(data / "file") << "x";
    ASSERT_EQ(::mkfifo((data / "fifo").c_str(), 0600), 0);
    const std::string longName = "/tmp/" + std::string(300, 'a');
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--headless --seconds nan", "--seconds: expects seconds above 0 and at most 86400"},
        {"--headless --seconds inf", "--seconds: expects seconds"},
        {"--headless --seconds 1e300", "--seconds: expects seconds"},
        {"--headless --seconds 86400.5", "--seconds: expects seconds"},
        {"--headless --seconds 0", "--seconds: expects seconds"},
        {"--headless --seconds -1", "got '-1'"},
        {"--headless --seconds 10s", "--seconds: expects seconds"},
        {"--bench --seconds 1e9", "--seconds: expects seconds"},
        {"--headless --frames 9223372036854775808", "--frames: expects a whole number from 1 to 5184000"},
        {"--headless --frames 5184001", "--frames: expects a whole number"},
        {"--headless --frames 1.5", "--frames: expects a whole number"},
        {"--headless --frames -5", "--frames: expects a whole number"},
        {"--headless --frames 2 --seed -1", "--seed: expects a whole number from 0 to 18446744073709551615"},
        {"--headless --frames 2 --seed ''", "--seed: expects a whole number"},
        {"--headless --frames 2 --seed 99999999999999999999999", "--seed: expects a whole number"},
        {"--headless --frames 2 --seed 18446744073709551616", "--seed: expects a whole number"},
        {"--headless --frames 2 --seed 0x10", "--seed: expects a whole number"},
        {"--headless --frames 2 --data-dir ''", "--data-dir: expects a folder, got an empty path"},
        {"--headless --frames 2 --data-dir {file}", "--data-dir: '{file}' is not a folder"},
        {"--headless --frames 2 --data-dir /dev/null", "--data-dir: '/dev/null' is not a folder"},
        {"--headless --frames 2 --data-dir " + longName, "has a name longer than the system allows"},
        {"--headless --frames 2 --data-dir /proc/fenroot-data",
         "--data-dir: '/proc/fenroot-data' cannot be made"},
        {"--headless --frames 2 --data-dir {file}/below", "cannot be made"},
        {"--windowed ''", "--windowed: expects WIDTHxHEIGHT"},
        {"--render-models ''", "--render-models: expects a file to write, got an empty path"},
        {"--render-models /no/such/folder/sheet.png",
         "--render-models: '/no/such/folder/sheet.png': its folder"},
        {"--render-models {dir}", "is not a regular file"},
        {"--screenshot /no/such/folder/shot.png", "--screenshot: '/no/such/folder/shot.png': its folder"},
        {"--headless --frames 2 --ads fail:-1",
         "--ads: expects interactive, succeed or fail:CODE, got 'fail:-1'"},
        {"--headless --frames 2 --ads fail:", "--ads: expects"},
        {"--headless --script /dev/zero", "--script: '/dev/zero' is not a regular file"},
        {"--headless --script {fifo}", "--script: '{fifo}' is not a regular file"},
        {"--headless --script {dir}", "is not a regular file"},
        {"--headless --frames 2 --lang ''", "--lang"},
        {"--headless --frames 2 --battle 1e300", "--battle"},
        {"--headless --frames 2 --battle 21", "--battle"},
        {"--render-panel choosePanel {dir}/p.png --assets /no/such/assets", "--assets"},
        {"--render-panel choosePanel {dir}/p.png --assets {dir}", "--assets: '{dir}' holds no game assets"},
        {"--render-panel choosePanel /no/such/folder/p.png",
         "'/no/such/folder/p.png': its folder does not exist"},
        {"--render-panel choosePanel {dir}/p.png --lang ''", "--lang"},
        {"--render-panel choosePanel {dir}/p.png --data-dir {file}", "--data-dir: '{file}' is not a folder"},
    };
    auto fill = [&](std::string text) {
        for (const auto& [key, value] : {std::pair<std::string, fs::path>{"{dir}", data / "empty"},
                                         {"{file}", data / "file"},
                                         {"{fifo}", data / "fifo"}})
            for (auto at = text.find(key); at != std::string::npos; at = text.find(key))
                text.replace(at, key.size(), value.string());
        return text;
    };
    for (const auto& c : cases) {
        const std::string args = fill(c.args);
        const Outcome r = run(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("fenroot", 0), 0u) << args << "\n" << r.output;
        EXPECT_NE(r.output.find(fill(c.says)), std::string::npos) << args << "\n" << r.output;
        EXPECT_LT(r.output.size(), 300u) << "short, without a float's largest value in full: " << r.output;
    }
    EXPECT_FALSE(fs::exists(data / "empty" / "p.png"));
    EXPECT_TRUE(fs::is_empty(data / "empty")) << "nothing started, nothing written";
}

TEST_F(Cli, AnUnusableDefaultDataFolderIsAnError) {
    // No --data-dir: the user's folder, here under a HOME that is a file.
    std::ofstream(data.string() + "-home") << "x";
    const Outcome r =
        run("--headless --frames 2", "env -u XDG_DATA_HOME HOME=\"" + data.string() + "-home\"");
    fs::remove(data.string() + "-home");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("fenroot: the data folder"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("give one with --data-dir"), std::string::npos) << r.output;
}

TEST_F(Cli, HelpAndVersionAnswerAndStop) {
    const Outcome version = run("--version");
    EXPECT_EQ(version.code, 0);
    // "fenroot 0.1.0 (Debug build, SDL 2.26.5)"
    EXPECT_EQ(version.output.rfind(std::string("fenroot ") + FENROOT_VERSION + " (", 0), 0u)
        << version.output;
    EXPECT_NE(version.output.find(" build, SDL 2."), std::string::npos) << version.output;
    const Outcome help = run("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* flag : {"--windowed", "--fullscreen", "--data-dir", "--assets", "--seed", "--headless",
                             "--seconds", "--frames", "--script", "--screenshot", "--lang", "--log-level",
                             "--run-in-background", "--ads", "--render-panel NAME FILE",
                             "--render-models FILE", "\nPlay:\n", "\nHeadless and testing:\n", "\nTools:\n"})
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
    for (const char* noise : {"Excludes", "Needs:", " x 2"})
        EXPECT_EQ(help.output.find(noise), std::string::npos) << noise << "\n" << help.output;
}

// The colour of the PNG's pixel at (x, y) as 0xRRGGBB; -1 when the file cannot be read.
long pixelAt(const fs::path& file, int x, int y) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) return -1;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb || x >= rgb->w || y >= rgb->h) return SDL_FreeSurface(rgb), -1;
    const Uint32 p = static_cast<const Uint32*>(rgb->pixels)[y * (rgb->pitch / 4) + x];
    SDL_FreeSurface(rgb);
    return static_cast<long>(p & 0xFFFFFF);
}

bool isHighlight(long rgb) {  // the settings panel's chosen language: a warm yellow
    return rgb >= 0 && (rgb >> 16) > 200 && ((rgb >> 8) & 0xFF) > 150 && (rgb & 0xFF) < 120;
}

TEST_F(Cli, TheSettingPanelPictureHighlightsTheLanguageOfTheRun) {
    // The folder's stored language is English; the run asks for Japanese and the picture shows it
    // chosen, while the folder keeps English afterwards.
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << R"({"languageType": 1})";
    const fs::path shot = data / "settings.png";
    const Outcome r = run("--render-panel SettingPanel \"" + shot.string() + "\" --lang 3 --log-level off " +
                          dataArg() + " --assets \"" + FENROOT_SOURCE_ASSETS + "\"");
    ASSERT_EQ(r.code, 0) << r.output;
    // Left of the labels in the language buttons (720x1280): Japanese, then English above it.
    EXPECT_TRUE(isHighlight(pixelAt(shot, 395, 955))) << std::hex << pixelAt(shot, 395, 955);
    EXPECT_FALSE(isHighlight(pixelAt(shot, 395, 855))) << std::hex << pixelAt(shot, 395, 855);
    const fs::path script = data / "lang.txt";
    std::ofstream(script) << "frames 2\nprint-setting languageType\n";
    const Outcome after =
        run("--headless --log-level off " + dataArg() + " --script \"" + script.string() + "\"");
    ASSERT_EQ(after.code, 0) << after.output;
    EXPECT_NE(after.output.find("2: 1\n"), std::string::npos) << after.output;  // line 2 printed 1
}

TEST_F(Cli, APictureOfTheHomeScreenLogsNoWarnings) {
    // The home screen asks for the banner and reports to analytics; a picture run has neither, on
    // purpose, and says nothing about it (the console shows warnings and errors only).
    fs::create_directories(data);
    const fs::path shot = data / "home.png";
    const Outcome r = run("--render-panel choosePanel \"" + shot.string() + "\" " + dataArg() +
                          " --assets \"" + FENROOT_SOURCE_ASSETS + "\"");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(r.output.find("[warning]"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
}

TEST_F(Cli, AWindowedRunWritesItsScreenshot) {
    const fs::path shot = data / "shot.png";
    fs::create_directories(data);
    const Outcome r =
        run("--seconds 0.5 --log-level warning " + dataArg() + " --screenshot \"" + shot.string() + "\"");
    EXPECT_EQ(r.code, 0) << r.output;
    ASSERT_TRUE(fs::exists(shot));
    std::ifstream in(shot, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// A hard link where the folders share a file system (the programs are large), else a copy.
void linkOrCopy(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_hard_link(from, to, ec);
    if (ec) fs::copy_file(from, to);
}

// The window module is opened from one place found from the program's own file: PREFIX/lib/fenroot
// when it is there (an install), else beside the program (a build tree). A copy of the program in
// a folder of its own shows where it looks: a module it cannot use stops a windowed run with one
// line and code 2, the other place is then not tried, and a headless run never needs one.
TEST_F(Cli, TheWindowModuleComesFromTheProgramsOwnPlaceOrTheWindowedRunStops) {
    const fs::path module = program().parent_path() / "fenroot-window.so";
    ASSERT_TRUE(fs::exists(module)) << "the window module is built beside the program";
    enum class Put { Nothing, Module, Damaged, WritableByAnyone };
    const struct {
        const char* name;
        Put installed, beside;
        int code;
        const char* says;  // the one line's reason; empty: the run went well
    } cases[] = {
        {"none anywhere", Put::Nothing, Put::Nothing, 2, "no window module: neither"},
        {"beside the program", Put::Nothing, Put::Module, 0, ""},
        {"installed", Put::Module, Put::Nothing, 0, ""},
        {"damaged beside", Put::Nothing, Put::Damaged, 2, "cannot be loaded ("},
        {"damaged installed, a good one beside", Put::Damaged, Put::Module, 2,
         "lib/fenroot/fenroot-window.so cannot be loaded"},
        {"writable by anyone", Put::Nothing, Put::WritableByAnyone, 2, "can be written by anyone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(data);
        const fs::path prefix = data / "prefix";
        fs::create_directories(prefix / "games");
        fs::create_directories(prefix / "lib/fenroot");
        const fs::path copy = prefix / "games/fenroot";
        linkOrCopy(program(), copy);
        const auto put = [&module](Put what, const fs::path& file) {
            if (what == Put::Nothing) return;
            if (what == Put::Damaged)
                std::ofstream(file) << "not a shared object";
            else if (what == Put::Module)
                linkOrCopy(module, file);
            else
                fs::copy_file(module, file);  // its own file: the permissions change
            if (what == Put::WritableByAnyone)
                fs::permissions(file, fs::perms::others_write, fs::perm_options::add);
        };
        put(c.installed, prefix / "lib/fenroot/fenroot-window.so");
        put(c.beside, prefix / "games/fenroot-window.so");
        const std::string common = "--log-level warning --data-dir \"" + (data / "home").string() +
                                   "\" --assets \"" + FENROOT_SOURCE_ASSETS + "\"";
        const Outcome windowed = runProgram(copy, "--frames 3 " + common);
        EXPECT_EQ(windowed.code, c.code) << windowed.output;
        if (*c.says) {
            EXPECT_EQ(std::count(windowed.output.begin(), windowed.output.end(), '\n'), 1) << windowed.output;
            EXPECT_EQ(windowed.output.rfind("fenroot: ", 0), 0u) << windowed.output;
            EXPECT_NE(windowed.output.find(c.says), std::string::npos) << windowed.output;
            EXPECT_NE(windowed.output.find("--headless"), std::string::npos) << windowed.output;
        }
        const Outcome headless = runProgram(copy, "--headless --frames 3 " + common);
        EXPECT_EQ(headless.code, 0) << headless.output;
        EXPECT_NE(headless.output.find("state_digest: "), std::string::npos) << headless.output;
    }
}

TEST_F(Cli, ALanguageGivenOnTheCommandLineLastsOneRun) {
    const fs::path script = data / "lang.txt";
    fs::create_directories(data);
    std::ofstream(script) << "frames 2\nprint-setting languageType\n";
    const Outcome during =
        run("--headless --log-level off " + dataArg() + " --lang 4 --script \"" + script.string() + "\"");
    EXPECT_EQ(during.code, 0) << during.output;
    EXPECT_NE(during.output.find(": 4"), std::string::npos) << during.output;
    // The next run, without --lang, is back to the stored (here: default) language.
    const Outcome after =
        run("--headless --log-level off " + dataArg() + " --script \"" + script.string() + "\"");
    EXPECT_EQ(after.code, 0) << after.output;
    EXPECT_EQ(after.output.find(": 4"), std::string::npos) << after.output;
}

// However the run ends, the one-run language never reaches the settings file: killed once the game
// has started (past the start-up's flush), the file still holds the language stored before.
TEST_F(Cli, ALanguageGivenOnTheCommandLineIsNeverWrittenToTheSettingsFile) {
    fs::create_directories(data);
    std::ofstream(data / "settings.json") << "{\"languageType\":2}\n";
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string exe = program().string(), dir = data.string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        execl(exe.c_str(), "fenroot", "--headless", "--log-level", "info", "--data-dir", dir.c_str(),
              "--lang", "3", "--seconds", "86400", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    // The start-up says the language it starts in ("language: 3 (Japanese)") right after its flush.
    std::string seen;
    char buf[512];
    for (ssize_t n;
         seen.find("language: 3 (Japanese)") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0;)
        seen.append(buf, static_cast<std::size_t>(n));
    usleep(300 * 1000);  // and a few hundred frames of the game
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    ASSERT_NE(seen.find("language: 3 (Japanese)"), std::string::npos) << "the game started in language 3:\n"
                                                                      << seen;
    ASSERT_TRUE(WIFSIGNALED(status)) << "killed, not ended by itself:\n" << seen;
    std::ifstream in(data / "settings.json");
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("\"languageType\":2"), std::string::npos) << file;
    EXPECT_EQ(file.find("\"languageType\":3"), std::string::npos) << file;
}

// The last line of a run's output, without its newline.
std::string lastLine(const std::string& output) {
    std::string text = output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.rfind('\n') + 1);
}

TEST_F(Cli, AHeadlessRunEndsWithItsStateDigestTheSameForTheSameSeed) {
    auto digestOf = [&](const std::string& args) {
        fs::remove_all(data);
        const Outcome r = run("--log-level off " + dataArg() + " " + args);
        EXPECT_EQ(r.code, 0) << args << "\n" << r.output;
        const std::string line = lastLine(r.output);
        EXPECT_EQ(line.rfind("state_digest: ", 0), 0u) << args << "\n" << r.output;
        EXPECT_EQ(line.size(), 14u + 16u) << line;
        return line;
    };
    const std::string played = digestOf("--headless --bot --seconds 40 --seed 5");
    EXPECT_EQ(digestOf("--headless --bot --seconds 40 --seed 5"), played);
    EXPECT_NE(digestOf("--headless --bot --seconds 40 --seed 6"), played);
    EXPECT_NE(digestOf("--headless --bot --frames 2399 --seed 5"), played);
    // The bench, too, and without a data folder it starts from fresh settings every time.
    const Outcome bench = run("--bench --seconds 20 --seed 5 --log-level off");
    const Outcome again = run("--bench --seconds 20 --seed 5 --log-level off");
    EXPECT_EQ(lastLine(bench.output).rfind("state_digest: ", 0), 0u) << bench.output;
    EXPECT_EQ(lastLine(bench.output), lastLine(again.output));
}

// In a window the stand-in shows a rewarded video for real, while the run keeps its replay: the
// video must count down, pay out and hand the game back, and the super start must follow. The
// script's wait stands still while the video holds the game, so it covers the start's 2.5 s.
TEST_F(Cli, AWindowedRewardedVideoPlaysToTheEndAndTheGameGoesOn) {
    const fs::path script = data / "video.txt";
    fs::create_directories(data);
    std::ofstream(script) << "frames 5\n"
                             "press Canvas/choosePanel/startBtn\n"
                             "wait 0.5\n"
                             "press Canvas/superEvolutionPanel/evolutionStartBtn\n"
                             "wait 3\n"
                             "expect-active Canvas/gameScenePanel\n";
    const Outcome r =
        run("--windowed 180x320 --log-level info " + dataArg() + " --script \"" + script.string() + "\"",
            "timeout 60");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("rewarded video: watched to the end"), std::string::npos) << r.output;
}

TEST_F(Cli, AFailingScriptFailsTheRun) {
    const fs::path script = data / "bad.txt";
    fs::create_directories(data);
    std::ofstream(script) << "frames 1\nexpect-active No/Such/Object\n";
    const Outcome r =
        run("--headless --log-level off " + dataArg() + " --script \"" + script.string() + "\"");
    EXPECT_EQ(r.code, 1) << r.output;
}

}  // namespace
