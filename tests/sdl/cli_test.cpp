// The fenroot program's command line, run as a user runs it: bad values stop it with one line and
// exit code 2, good ones run the game (headless or in an offscreen window) and do what they say.
#include <gtest/gtest.h>

#include <signal.h>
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

Outcome run(const std::string& args) {
    Outcome r;
    const std::string command = "\"" + program().string() + "\" " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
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
    };
    for (const char* args : cases) {
        const Outcome r = run(args);
        EXPECT_EQ(r.code, 2) << args << "\n" << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << args << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("fenroot: ", 0), 0u) << args << "\n" << r.output;
    }
}

TEST_F(Cli, HelpAndVersionAnswerAndStop) {
    const Outcome version = run("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output, std::string("fenroot ") + FENROOT_VERSION + "\n");
    const Outcome help = run("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* flag :
         {"--windowed", "--fullscreen", "--data-dir", "--assets", "--seed", "--headless", "--seconds",
          "--frames", "--script", "--screenshot", "--lang", "--log-level", "--run-in-background", "--ads"})
        EXPECT_NE(help.output.find(flag), std::string::npos) << flag;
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
        execl(exe.c_str(), "fenroot", "--headless", "--data-dir", dir.c_str(), "--lang", "3", "--seconds", "100000",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    // The start-up reports the language it starts in ("[error] 3") right after its flush.
    std::string seen;
    char buf[512];
    for (ssize_t n; seen.find("] 3\n") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0;)
        seen.append(buf, static_cast<std::size_t>(n));
    usleep(300 * 1000);  // and a few hundred frames of the game
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    ASSERT_NE(seen.find("] 3\n"), std::string::npos) << "the game started in language 3:\n" << seen;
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

TEST_F(Cli, AFailingScriptFailsTheRun) {
    const fs::path script = data / "bad.txt";
    fs::create_directories(data);
    std::ofstream(script) << "frames 1\nexpect-active No/Such/Object\n";
    const Outcome r =
        run("--headless --log-level off " + dataArg() + " --script \"" + script.string() + "\"");
    EXPECT_EQ(r.code, 1) << r.output;
}

}  // namespace
