/*
 * Gives a run its recording or its playback through one ReplaySession, which holds a Recorder, a
 * Player or neither. record or play has to come first, because native, onMark and screenshotTaken
 * act on whichever of the two exists by then; finish comes last and settles the files and the exit
 * status. While a recording runs, the global g_emergency points at the session's Recorder, so that
 * a fatal signal or an unhandled exception can still write it out. That pointer has to be cleared
 * before the Recorder is destroyed.
 */
#include "app/replay_cli.h"

#include <fcntl.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <thread>
#include <vector>

#include "app/help_groups.h"
#include "engine/core/engine.h"
#include "engine/platform/files.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/replay/journal_native.h"
#include "engine/replay/player.h"
#include "engine/replay/recorder.h"
#include "game/core/StateDigest.h"
#include "game/ui/PanelManager.h"

namespace fenroot::app {

namespace fs = std::filesystem;
using engine::replay::Player;
using engine::replay::Recorder;

namespace {

constexpr std::size_t kKeptRoom = 4u << 20;     // a kept replay: about two hours of windowed play
constexpr std::size_t kRecordRoom = 48u << 20;  // --record
constexpr int kKeptFiles = 5;
constexpr const char* kKeptFolder = "replays";
constexpr const char* kExtension = ".fenreplay";

// ---- the replay written when the program is stopped by a fatal signal or an unhandled exception:
//      everything it needs is taken before, so writing it allocates nothing and takes no lock.
struct Emergency {
    // Doubles as the armed flag: while it is null, writeEmergency does nothing.
    const Recorder* recorder = nullptr;
    std::unique_ptr<unsigned char[]> buffer;
    std::size_t room = 0;
    std::string path;
};
Emergency g_emergency;

// Takes the snapshot into the prepared buffer and writes it with bare system calls, since it may
// run inside a signal handler.
void writeEmergency() {
    // Set before the work starts and never reset, so a process writes at most one emergency file.
    // Without it the abort after an unhandled exception would raise SIGABRT and write the file a
    // second time.
    static volatile std::sig_atomic_t written = 0;
    if (written || !g_emergency.recorder) return;
    written = 1;
    const std::size_t n = g_emergency.recorder->snapshotInto(g_emergency.buffer.get(), g_emergency.room);
    if (n == 0) return;
    const int fd = ::open(g_emergency.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::size_t done = 0;
    while (done < n) {
        // write may take fewer bytes than asked: with 10000 bytes and a first result of 4096, the
        // next call starts at offset 4096 and asks for 5904.
        const ssize_t w = ::write(fd, g_emergency.buffer.get() + done, n - done);
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
    ::close(fd);
}

// Puts the default action back and raises the signal again, so the process still ends by that
// signal instead of returning to the instruction that failed.
void onFatalSignal(int sig) {
    writeEmergency();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC announces the sanitizers with macros, Clang through __has_feature. That test has its own
// nested #if because a compiler without __has_feature could not parse it.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Sets the recorder pointer after the buffer and the path, since a non-null pointer is what lets
// writeEmergency use them. The recorder is only referred to, so it must live until
// disarmEmergency.
void armEmergency(const Recorder& recorder, const fs::path& file) {
    g_emergency.room = recorder.snapshotRoom();
    g_emergency.buffer.reset(new unsigned char[g_emergency.room]);
    g_emergency.path = file.string();
    g_emergency.recorder = &recorder;
    std::set_terminate([] {
        writeEmergency();
        std::abort();
    });
    // The sanitizers report these signals themselves; their report matters more there.
    if (!kSanitized)
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, onFatalSignal);
}

// The handlers stay installed, but with no recorder they write nothing and go straight on to
// ending the process.
void disarmEmergency() {
    g_emergency.recorder = nullptr;
}

// UTC time with the largest unit first, so that sorting by name sorts by time; the process id
// keeps apart two runs started in the same second.
std::string stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return std::string(buf) + "-" + std::to_string(::getpid());
}

// Keeps the newest kKeptFiles replays of the folder (their names start with the time).
void prune(const fs::path& folder) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == kExtension && entry.is_regular_file(ec))
            files.push_back(entry.path());
    if (static_cast<int>(files.size()) <= kKeptFiles) return;
    // The paths share one folder, so their order is that of the names: oldest first.
    std::sort(files.begin(), files.end());
    // With 7 files and 5 to keep, i takes 0 and 1, and the two oldest go. Files ending in
    // "-stopped" count towards the same limit.
    for (std::size_t i = 0; i + kKeptFiles < files.size(); ++i) fs::remove(files[i], ec);
}

bool writeFile(const fs::path& file, const std::string& bytes) {
    std::string error;
    if (engine::files::writeAtomic(file, bytes, &error)) return true;
    engine::log::warn("replay: could not write {}: {}", file.string(), error);
    return false;
}

// Before the panel manager exists this answers false, without asking for its instance.
bool settlementShowing() {
    return PanelManager::Exists() &&
           PanelManager::Instance()->isOpen(com::Tarnwick::UI::PANEL_NAME::gameOverPanel);
}

}  // namespace

void addReplayOptions(CLI::App& cli, ReplayCli& out) {
    auto* record = cli.add_option("--record", out.record, "Record the run into this replay file")
                       ->type_name("FILE")
                       ->group(kTestingGroup);
    auto* replay = cli.add_option("--replay", out.replay,
                                  "Play this replay file back (with --headless: as fast as it goes)")
                       ->type_name("FILE")
                       ->group(kTestingGroup);
    // Giving both options is a parse error, so one command line cannot ask to record and to
    // replay.
    record->excludes(replay);
    cli.add_flag("--replay-anyway", out.anyway,
                 "With --replay: play a replay made by another program version or\nwith other assets")
        ->needs(replay)
        ->group(kTestingGroup);
    cli.add_option("--replay-shots", out.shots,
                   "With --replay: write the screenshots the recorded run took into\nthis folder")
        ->needs(replay)
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR")
        ->group(kTestingGroup);
}

std::uint64_t assetsDigest(const fs::path& root) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory iteration has no specified order; without the sort the same assets could give
    // different digests.
    std::sort(files.begin(), files.end());
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](std::string_view bytes) {
        for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
        // Closes each string, so that "ab" followed by "c" does not feed in the same bytes as "a"
        // followed by "bc".
        h = (h ^ 0xff) * 0x100000001b3ull;
    };
    for (const fs::path& file : files) {
        // The path is taken relative to the root and with forward slashes, so the digest does not
        // depend on where the assets are installed.
        mix(fs::relative(file, root, ec).generic_string());
        mix(engine::files::readFile(file).value_or(std::string()));
    }
    return h;
}

// The version is compared first because it is cheap, while the assets digest reads every file.
// --replay-anyway skips both comparisons, but a file that cannot be read is still refused.
std::optional<engine::replay::Replay> loadReplay(const ReplayCli& options, const fs::path& assetsRoot) {
    std::string error;
    auto replay = engine::replay::readFile(options.replay, &error);
    auto refuse = [&](const std::string& why) {
        std::fprintf(stderr, "fenroot: cannot replay %s: %s\n", options.replay.c_str(), why.c_str());
        return std::nullopt;
    };
    if (!replay) return refuse(error);
    const auto& h = replay->header;
    if (!options.anyway) {
        if (h.programVersion != FENROOT_VERSION)
            return refuse("recorded by fenroot " + h.programVersion + ", this is " + FENROOT_VERSION +
                          " (--replay-anyway tries regardless)");
        if (h.assetsDigest != assetsDigest(assetsRoot))
            return refuse("recorded with other assets (--replay-anyway tries regardless)");
    }
    return replay;
}

struct ReplaySession::Impl {
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<Player> player;
    engine::replay::Replay replay;
    fs::path recordFile;  // --record
    fs::path keptFile;    // the run's kept replay (empty: none)
    fs::path keptFolder;
    // Whether the last frame showed the settlement.
    bool settled = false;
    std::thread writer;

    void keep(std::string bytes) {
        // Assigning to a thread that is still joinable ends the program, so the previous write is
        // waited for first. This also keeps two writes to keptFile from overlapping.
        if (writer.joinable()) writer.join();
        writer = std::thread([this, bytes = std::move(bytes)] {
            std::error_code ec;
            fs::create_directories(keptFolder, ec);
            if (writeFile(keptFile, bytes)) prune(keptFolder);
        });
    }

    // After every game frame: a settlement just shown ends a match, and the run so far is kept.
    void afterFrame(engine::Engine& engine) {
        const bool showing = settlementShowing();
        // Only the change from hidden to shown counts: frames showing no, yes, yes, no keep one
        // replay, at the second. A later settlement replaces the same file with a longer run. The
        // snapshot is taken here, between frames, and only the file work goes to the writer
        // thread.
        if (showing && !settled && !keptFile.empty() && !recorder->full())
            keep(recorder->snapshot(true, fenroot::stateDigest(engine), false));
        settled = showing;
    }

    // Runs before the members are destroyed, so the writer can still use the paths it reads
    // through this.
    ~Impl() {
        if (writer.joinable()) writer.join();
    }
};

ReplaySession::ReplaySession() : impl_(std::make_unique<Impl>()) {}

ReplaySession::~ReplaySession() {
    // Has to happen here, while impl_ still owns the recorder that g_emergency points at.
    disarmEmergency();
}

void ReplaySession::record(engine::Engine& engine, Start start, const ReplayCli& options) {
    if (options.record.empty() && !start.keep) return;
    // The header is completed before it moves into the Recorder; loadReplay later compares the
    // version and the digest.
    start.header.programVersion = FENROOT_VERSION;
    start.header.assetsDigest = assetsDigest(start.assetsRoot);
    start.header.settings = engine.settings().valuesText();
    impl_->recordFile = options.record;
    impl_->recorder = std::make_unique<Recorder>(engine, std::move(start.header),
                                                 options.record.empty() ? kKeptRoom : kRecordRoom);
    if (options.record.empty()) {
        // Without a data folder keptFile stays empty, which turns off both the settlement replays
        // and the one for a failed run.
        if (auto folder = engine.settings().dataFile(kKeptFolder)) {
            impl_->keptFolder = *folder;
            // Made now: a program stopping on a fatal signal can only open a file, not make a folder.
            std::error_code ec;
            fs::create_directories(*folder, ec);
            const std::string name = stamp();
            impl_->keptFile = *folder / (name + kExtension);
            armEmergency(*impl_->recorder, *folder / (name + "-stopped" + kExtension));
        }
    } else {
        armEmergency(*impl_->recorder, fs::path(options.record));
    }
    // The callback holds this session and the engine by reference, so both must outlive the
    // recorder's calls.
    impl_->recorder->setAfterFrame([this, &engine] { impl_->afterFrame(engine); });
}

void ReplaySession::play(engine::Engine& engine, engine::replay::Replay replay) {
    // Stored in the session first: the player is built on this copy, and finish reads the expected
    // digest from it.
    impl_->replay = std::move(replay);
    impl_->player = std::make_unique<Player>(engine, impl_->replay);
}

std::shared_ptr<engine::NativeComponent> ReplaySession::native(
    std::shared_ptr<engine::NativeComponent> inner) {
    // Called before record or play, this would hand back inner and no native call would pass
    // through the journal.
    if (!impl_->recorder && !impl_->player) return inner;
    return std::make_shared<engine::replay::JournalNative>(std::move(inner), impl_->recorder.get(),
                                                           impl_->player.get());
}

bool ReplaySession::playing() const {
    return impl_->player != nullptr;
}

bool ReplaySession::finished() const {
    return impl_->player && impl_->player->finished();
}

void ReplaySession::screenshotTaken(const std::string& file) {
    // Only the name is marked, so "shots/menu.png" becomes "menu.png" and a replay can write it
    // into another folder.
    if (impl_->recorder) impl_->recorder->mark(fs::path(file).filename().string());
}

void ReplaySession::onMark(std::function<void(const std::string&)> handler) {
    if (!impl_->player) return;
    // The handler is in place before the marks start, so the first one already has a receiver.
    impl_->player->setMarkHandler(std::move(handler));
    impl_->player->startMarks();
}

int ReplaySession::finish(engine::Engine&, int status, std::uint64_t digest) {
    disarmEmergency();
    // A settlement replay may still be on its way to disk; waiting keeps its pruning from running
    // alongside the one below.
    if (impl_->writer.joinable()) impl_->writer.join();
    if (impl_->recorder) {
        if (!impl_->recordFile.empty()) {
            if (!writeFile(impl_->recordFile, impl_->recorder->snapshot(true, digest, status != 0)) &&
                status == 0)
                status = 1;
        } else if (status != 0 && !impl_->keptFile.empty()) {
            // The run stopped on an error: keep it whole, the match in progress with it.
            fs::path file = impl_->keptFile;
            // The same name the emergency replay would have had, so the last settlement's file
            // stays beside it.
            file.replace_filename(file.stem().string() + "-stopped" + kExtension);
            std::error_code ec;
            fs::create_directories(impl_->keptFolder, ec);
            if (writeFile(file, impl_->recorder->snapshot(true, digest, true))) prune(impl_->keptFolder);
        }
    }
    if (impl_->player) {
        const auto& r = impl_->replay;
        // The digests are compared only after a complete playback, since a state from halfway
        // would differ anyway. Either failure turns status 0 into 1, while a status that is
        // already nonzero is passed on unchanged.
        if (!impl_->player->finished()) {
            std::fprintf(stderr, "fenroot: the replay stopped before its end\n");
            if (status == 0) status = 1;
        } else if (r.hasDigest && r.digest != digest) {
            std::fprintf(stderr, "fenroot: the replay ended in another state than its recording (%016llx)\n",
                         static_cast<unsigned long long>(r.digest));
            if (status == 0) status = 1;
        }
    }
    return status;
}

}  // namespace fenroot::app
