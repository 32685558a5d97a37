/*
 * Keeps the values in one JSON object, reads them through a layer of integers for this run only,
 * and writes the object out as text. Setters change memory and raise dirty_; flush turns the
 * object into text and either writes it in the call or hands it to the writer thread. That thread
 * never touches the JSON: it shares only the Writer's fields, guarded by its mutex, which it
 * releases while it writes to disk. Opening a folder waits for the writer first, then replaces the
 * values, and closing the store joins the thread before a last flush in the call.
 */
#include "engine/platform/settings.h"

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/platform/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Appends to a string whose storage is kept from one save to the next. The library's own ways of
// dumping a document make a new string or a new adapter each time; this one is made once.
class StringSink final : public nlohmann::detail::output_adapter_protocol<char> {
  public:
    std::string* out = nullptr;
    void write_character(char c) override { out->push_back(c); }
    void write_characters(const char* s, std::size_t length) override { out->append(s, length); }
};
}  // namespace

// The background writer: the newest text waits in `pending`, the one being written sits in
// `writing`; the two swap, so once both have grown to the file's size a save allocates nothing.
struct Settings::Writer {
    // Guards the fields below it, except that the thread uses `writing` and the target without it
    // while busy is set.
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::string pending, writing;
    bool hasPending = false;
    bool busy = false;
    bool stop = false;
    bool failed = false;  // the last write failed and nothing newer is waiting: write again
    bool failureLogged = false;
    files::AtomicTarget target;
    const files::FileOps* ops = nullptr;
    std::thread thread;

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            // Stop is looked at only once nothing is pending, so text handed over just before the
            // stop is still written.
            wake.wait(lock, [&] { return hasPending || stop; });
            if (!hasPending) return;  // stopping, and everything is written
            std::swap(pending, writing);
            hasPending = false;
            busy = true;
            // The target changes only while nothing is being written (setDataDir waits first).
            const files::AtomicTarget& to = target;
            const files::FileOps& with = *ops;
            // Released for the slow part, so a flush can fill `pending` while this thread reads
            // `writing`.
            lock.unlock();
            std::string error;
            const bool ok = files::writeAtomic(to, writing, &error, with);
            lock.lock();
            busy = false;
            if (ok) {
                failureLogged = false;
            } else {
                // If newer text is already waiting, the next turn of the loop writes it and no
                // retry is needed. Otherwise the flag makes the next flush write again, although
                // dirty_ was cleared at the handover.
                failed = !hasPending;
                if (!failureLogged) {
                    failureLogged = true;
                    log::warn(
                        "settings: could not save {} ({}); the previous file is kept and the values stay "
                        "in memory",
                        to.file, error);
                }
            }
            idle.notify_all();
        }
    }
};

// Makes the nodes for the first eight new keys in advance. noteWritten and slotFor take them from
// the back of the two vectors, and a used node is not replaced.
Settings::Settings() {
    writtenRoom_.reserve(kRoomForNewKeys);
    valuesRoom_.reserve(kRoomForNewKeys);
    for (std::size_t i = 0; i < kRoomForNewKeys; ++i) {
        // An entry made in a scratch container and taken out again: its node is the room.
        std::string key;
        key.reserve(kTextRoom);
        std::set<std::string, std::less<>> written;
        writtenRoom_.push_back(written.extract(written.insert(key).first));
        Json::object_t values;
        auto slot = values.emplace(std::move(key), Json::string_t()).first;
        slot->second.get_ref<std::string&>().reserve(kTextRoom);
        valuesRoom_.push_back(values.extract(slot));
    }
}

Settings::~Settings() {
    // Comes first, because it joins the thread and turns a failed background write into dirty_,
    // which the flush below then writes in the call.
    saveInBackground(false);
    if (dirty_ && !dataDir_.empty()) flush();
}

void Settings::saveInBackground(bool on) {
    if (on == (writer_ != nullptr)) return;
    if (on) {
        writer_ = std::make_unique<Writer>();
        // Target and ops are set before the thread starts, so no lock is needed here.
        writer_->target = files::AtomicTarget(file());
        writer_->ops = ops_;
        writer_->thread = std::thread([w = writer_.get()] { w->run(); });
        return;
    }
    {
        // Set under the mutex, so the change cannot fall between the thread's test of its
        // condition and its going to sleep, where the notify would be lost.
        std::lock_guard lock(writer_->mutex);
        writer_->stop = true;
    }
    writer_->wake.notify_one();
    writer_->thread.join();
    // What failed in the background is left for the next flush in the call.
    if (writer_->failed) dirty_ = true;
    // The thread has ended, so its fields are read without the lock. Carrying this flag over keeps
    // a failure already logged from being logged again by flush.
    failureLogged_ = writer_->failureLogged;
    writer_.reset();
}

void Settings::waitForSaves() {
    if (!writer_) return;
    std::unique_lock lock(writer_->mutex);
    // Both flags count: run() clears hasPending when it takes the text, well before the text is on
    // disk.
    writer_->idle.wait(lock, [&] { return !writer_->hasPending && !writer_->busy; });
}

void Settings::setFileOps(const files::FileOps* ops) {
    ops_ = ops ? ops : &files::FileOps::system();
    if (!writer_) return;
    std::lock_guard lock(writer_->mutex);
    // A write already under way keeps the operations it started with; the next one uses these.
    writer_->ops = ops_;
}

void Settings::serialize(std::string& out) const {
    // One sink per thread, pointed at the caller's string before each dump.
    static thread_local std::shared_ptr<StringSink> sink = std::make_shared<StringSink>();
    sink->out = &out;
    // Texts that are not valid UTF-8 are written with U+FFFD rather than making the write throw.
    nlohmann::detail::serializer<Json> dump(sink, ' ', Json::error_handler_t::replace);
    dump.dump(values_, false, false, 0);
    out.push_back('\n');
}

void Settings::inMemoryNotice() const {
    if (memoryNoticed_) return;
    memoryNoticed_ = true;
    log::info("settings: no data folder set; settings are kept in memory only");
}

bool Settings::setDataDir(const fs::path& dir) {
    // The writer uses its target without the lock while it writes, so it must be idle before the
    // target is replaced below. Values not yet flushed are dropped here; runOnly_ and written_ are
    // kept.
    waitForSaves();
    values_ = Json::object();
    dirty_ = false;
    writable_ = true;
    failureLogged_ = false;
    oddKeysWarned_.clear();
    // Emptied before the folder is tried, so each failure below leaves the store in memory only.
    dataDir_.clear();

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        log::warn("settings: data folder \"{}\" cannot be used ({}); settings are kept in memory only",
                  dir.string(), ec ? ec.message() : "not a folder");
        // The warning above has said it, so inMemoryNotice stays quiet from now on.
        memoryNoticed_ = true;
        return false;
    }
    dataDir_ = dir;
    const fs::path path = file();
    if (writer_) {
        std::lock_guard lock(writer_->mutex);
        writer_->target = files::AtomicTarget(path);
        // A failed write to the former folder must not make the next flush write to this one.
        writer_->failed = false;
        writer_->failureLogged = false;
    }
    if (files::removeLeftoverTemp(path))
        log::info("settings: removed the temporary file of an interrupted save");
    // The link itself is looked at, not what it points to: a dangling link counts as present and
    // goes on to be read, instead of passing for a first run.
    if (!fs::exists(fs::symlink_status(path, ec))) return true;  // first run: defaults

    std::string reason;
    std::optional<Json> parsed;
    if (auto text = files::readFile(path, &reason, maxFileBytes)) {
        parsed = json::parse(*text, &reason);
        // Valid JSON of another kind, such as a list, is handled like text that does not parse.
        if (parsed && !parsed->is_object()) {
            reason = std::string("holds ") + std::string(json::kindName(*parsed)) + ", not an object";
            parsed.reset();
        }
    } else {
        reason = "cannot be read: " + reason;
    }
    if (parsed) {
        values_ = std::move(*parsed);
        return true;
    }

    // Damaged: keep it for whoever wants to look, under the first free ".damaged" name.
    std::string moveError;
    if (const auto aside = files::keepAside(path, &moveError)) {
        log::warn("settings: {} is damaged ({}); using defaults. The damaged file is kept as {}",
                  path.string(), reason, aside->filename().string());
    } else {
        // From here flush returns false without writing, until setDataDir is called again.
        writable_ = false;
        log::warn(
            "settings: {} is damaged ({}); using defaults. It could not be moved aside ({}), so settings are "
            "kept in memory to leave it untouched",
            path.string(), reason, moveError);
    }
    // The result tells whether the folder can be used, so a damaged file still gives true.
    return true;
}

std::optional<fs::path> Settings::dataFile(std::string_view name) const {
    std::string reason;
    if (dataDir_.empty()) return std::nullopt;
    // Checked before joining, because an absolute name would replace the folder in the path
    // instead of extending it.
    if (!files::isSafeRelativePath(name, &reason)) {
        log::warn("settings: refused data file name \"{}\" ({})", name, reason);
        return std::nullopt;
    }
    return dataDir_ / name;
}

void Settings::warnOddValue(std::string_view key, const Json& value, std::string_view problem,
                            std::string_view used) const {
    // The insert is also the test: it fails for a key already warned about, until setDataDir
    // clears the set.
    if (!oddKeysWarned_.insert(std::string(key)).second) return;
    std::string shown = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // A dump of 50 bytes is cut to 37 plus three dots, 40 in all.
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    log::warn("settings: \"{}\" holds {} {}, {}; using {}", key, json::kindName(value), shown, problem, used);
}

int Settings::getInt(std::string_view key, int defaultValue) const {
    // setIntForThisRun is the only place that adds entries here, so each one is an int and get
    // cannot meet another kind.
    if (auto run = runOnly_.find(std::string(key)); run != runOnly_.end()) return run->get<int>();
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return defaultValue;
    const bool whole = it->is_number_integer();  // unsigned ones too
    // The two kinds are compared in their own types, so neither is narrowed before its check. A
    // stored 3000000000 is above 2147483647 and gives the default with a warning, as does 2.5,
    // which is not whole.
    if (whole && it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else if (whole) {
        const auto i = it->get<std::int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return static_cast<int>(i);
    }
    warnOddValue(key, *it, whole ? "outside the 32-bit range" : "not a whole number",
                 std::to_string(defaultValue));
    return defaultValue;
}

std::string Settings::getString(std::string_view key, std::string_view defaultValue) const {
    // Even a stored text is hidden by the run's integer, and the default comes back without a
    // warning.
    if (runOnly_.contains(std::string(key))) return std::string(defaultValue);  // an integer, for now
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return std::string(defaultValue);
    if (it->is_string()) return it->get<std::string>();
    warnOddValue(key, *it, "not a text",
                 Json(std::string(defaultValue)).dump(-1, ' ', false, Json::error_handler_t::replace));
    return std::string(defaultValue);
}

bool Settings::holdsText(std::string_view key) const {
    auto it = values_.find(std::string(key));
    return it != values_.end() && it->is_string();
}

// Run-only integers are left out, as they are from the file.
std::string Settings::valuesText() const {
    return values_.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool Settings::restoreValues(std::string_view text) {
    auto parsed = json::parse(text, nullptr, 8);
    // Tested before values_ is touched, so refused text changes nothing.
    if (!parsed || !parsed->is_object()) return false;
    values_ = std::move(*parsed);
    // The file does not hold these values yet, so the next flush must write them.
    dirty_ = true;
    return true;
}

void Settings::noteWritten(std::string_view key) {
    if (written_.find(key) != written_.end()) return;
    // Once the prepared nodes are used up, new keys are allocated in the ordinary way.
    if (writtenRoom_.empty()) {
        written_.emplace(key);
        return;
    }
    auto node = std::move(writtenRoom_.back());
    writtenRoom_.pop_back();
    // A node outside a set may have its key changed in place; putting it back needs no new node.
    node.value().assign(key);
    written_.insert(std::move(node));
}

Json& Settings::slotFor(std::string_view key, bool& fresh) {
    fresh = false;
    if (!values_.is_object() || valuesRoom_.empty()) {
        // Asked before operator[], which itself adds a missing key, with a null value.
        fresh = !values_.contains(std::string(key));
        return values_[std::string(key)];
    }
    auto& object = values_.get_ref<Json::object_t&>();
    if (auto it = object.find(key); it != object.end()) return it->second;
    fresh = true;
    auto node = std::move(valuesRoom_.back());
    valuesRoom_.pop_back();
    node.key().assign(key);
    return object.insert(std::move(node)).position->second;
}

// The key is noted and its run-only integer dropped even when the stored value is already equal;
// only dirty_ depends on a change.
void Settings::setInt(std::string_view key, int value) {
    if (dataDir_.empty()) inMemoryNotice();
    noteWritten(key);
    runOnly_.erase(std::string(key));
    bool fresh = false;
    Json& slot = slotFor(key, fresh);
    // The kind is tested as well because JSON numbers compare across kinds: a stored 5.0 equals 5,
    // but is still replaced by the integer.
    if (!fresh && slot.is_number_integer() && slot == Json(value)) return;
    slot = value;
    dirty_ = true;
}

void Settings::setString(std::string_view key, std::string_view value) {
    if (dataDir_.empty()) inMemoryNotice();
    noteWritten(key);
    runOnly_.erase(std::string(key));
    bool fresh = false;
    Json& slot = slotFor(key, fresh);
    // Without the test of fresh, storing an empty text under a new key would match the empty text
    // of a prepared slot and never reach the file.
    if (!fresh && slot.is_string() && slot.get_ref<const std::string&>() == value) return;
    if (slot.is_string())
        slot.get_ref<std::string&>().assign(value);  // in the text's own room: a new record allocates nothing
    else
        slot = std::string(value);
    dirty_ = true;
}

bool Settings::hasKey(std::string_view key) const {
    return runOnly_.contains(std::string(key)) || values_.contains(std::string(key));
}

void Settings::deleteKey(std::string_view key) {
    noteWritten(key);
    runOnly_.erase(std::string(key));
    // Dropping only a run-only integer leaves the file's content as it was, so it does not call
    // for a write.
    if (values_.erase(std::string(key)) > 0) dirty_ = true;
}

void Settings::setIntForThisRun(std::string_view key, int value) {
    runOnly_[std::string(key)] = value;
}

void Settings::deleteAll() {
    // Noted first, while the keys are still there to be read.
    for (const auto& [key, value] : values_.items()) noteWritten(key);
    runOnly_ = Json::object();
    if (values_.empty()) return;
    values_ = Json::object();
    dirty_ = true;
}

bool Settings::flush() {
    if (dataDir_.empty()) {
        inMemoryNotice();
        return true;
    }
    if (!writable_) return false;
    if (writer_) {
        {
            std::lock_guard lock(writer_->mutex);
            // dirty_ alone is not enough: it is cleared when text is handed over, so a write that
            // failed later shows only in the writer's flag.
            if (!dirty_ && !writer_->failed) return true;
            // May still hold an older text the thread has not taken. It is replaced, so only the
            // newest one is written, and its storage is reused.
            writer_->pending.clear();
            serialize(writer_->pending);
            writer_->hasPending = true;
            writer_->failed = false;
        }
        writer_->wake.notify_one();
        dirty_ = false;
        return true;
    }
    if (!dirty_) return true;
    std::string text;
    serialize(text);
    std::string error;
    if (files::writeAtomic(file(), text, &error, *ops_)) {
        // Cleared only after the write succeeded, so a failed flush is tried again by the next
        // one.
        dirty_ = false;
        failureLogged_ = false;
        return true;
    }
    if (!failureLogged_) {
        failureLogged_ = true;
        log::warn("settings: could not save {} ({}); the previous file is kept and the values stay in memory",
                  file().string(), error);
    }
    return false;
}

}  // namespace engine
