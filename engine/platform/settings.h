#pragma once
// Settings: the stored settings — 32-bit integers and texts by key — kept in one file in the data
// folder (settings.json, a JSON object of key → integer or text) and replaced atomically on flush.
//
// Without a data folder the values live in memory only (said once in the log). Opening a folder:
//   - a leftover temporary file of an interrupted flush is removed;
//   - a missing file means defaults;
//   - a damaged or unreadable file means defaults and one warning, and the file is moved aside
//     (settings.json.damaged, .damaged-2, ...) before anything new is written; if it cannot be moved,
//     the store keeps to memory rather than overwrite it.
// Reading a key stored with the other type gives the default; values of kinds this store does not
// write (a float, a list, an object) and integers outside 32 bits read as defaults too, but are kept
// in the file. Each such key is warned about once, naming the key, what it holds and what was used.
// A flush that fails (full disk, failing write, fsync or rename) leaves the previous file whole,
// keeps the values in memory for the next flush and logs one warning until a flush succeeds again.
// Nothing here throws. Main thread only (background saves write from a thread of the store's own).
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/files.h"
#include "engine/platform/json.h"

namespace engine {

class Settings {
  public:
    static constexpr std::string_view fileName = "settings.json";
    /// A settings file larger than this is damaged (ours are a few hundred bytes).
    static constexpr std::size_t maxFileBytes = 4u << 20;

    Settings();
    /// Flushes what is not yet on disk.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    /// Opens (creating if needed) the data folder and reads the settings file in it, replacing the
    /// values held so far. False when the folder cannot be used: the store then stays in memory.
    bool setDataDir(const std::filesystem::path& dir);
    /// The data folder; empty while the store is in memory only.
    const std::filesystem::path& dataDir() const { return dataDir_; }
    /// A file `name` (a checked relative path) in the data folder; nothing without a folder or for
    /// a refused name.
    std::optional<std::filesystem::path> dataFile(std::string_view name) const;

    int getInt(std::string_view key, int defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    /// The key holds a text (not an integer or anything else); asks without a warning.
    bool holdsText(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    /// All values as one JSON object (what the file would hold).
    std::string valuesText() const;
    /// Takes `text` (a JSON object) as the values held, without counting them as written: a replay
    /// starts from the settings its run started with. False (nothing changed) for text that is no
    /// JSON object.
    bool restoreValues(std::string_view text);
    /// An integer for this run only (a choice on the command line): reads give it in place of the
    /// stored value, and no flush ever writes it, so the file keeps what it held however the run
    /// ends. Writing or deleting the key later (the player chose) drops it and stores as usual.
    void setIntForThisRun(std::string_view key, int value);

    /// Every key this run set or deleted (whatever it holds now), in key order: what the run wrote.
    const std::set<std::string, std::less<>>& writtenKeys() const { return written_; }

    /// Writes the values to the file if they changed since the last successful flush. True when the
    /// file holds them afterwards (or there is no folder: nothing to write).
    bool flush();

    /// From now on (true) flushes hand the file to a thread of the store's own, so that a frame
    /// never waits for the disk; false (the default) writes it in the call. In the background a
    /// flush copies the values and returns true at once; the newest copy is written as a flush
    /// writes it (atomically, synced), a failed write warns as a failed flush does and is written
    /// again by the next flush. Turning it off, and the destructor, wait for the writes under way.
    void saveInBackground(bool on);
    /// Returns once everything flushed so far is on disk, or its write has failed.
    void waitForSaves();

    /// The system calls flushes use; tests substitute failing ones. Must outlive the store.
    void setFileOps(const files::FileOps* ops);

  private:
    struct Writer;

    void inMemoryNotice() const;
    void warnOddValue(std::string_view key, const Json& value, std::string_view problem,
                      std::string_view used) const;
    void noteWritten(std::string_view key);
    /// values_'s slot for `key`; a new key gets one from the room kept for new keys while there is
    /// some. `fresh` says the key was new (its slot holds an empty text, to be overwritten).
    Json& slotFor(std::string_view key, bool& fresh);
    std::filesystem::path file() const { return dataDir_ / fileName; }
    /// The file's text, into `out` (whose storage is reused).
    void serialize(std::string& out) const;

    std::filesystem::path dataDir_;
    Json values_ = Json::object();
    Json runOnly_ = Json::object();  // setIntForThisRun: read over values_, never written
    std::set<std::string, std::less<>> written_;
    bool dirty_ = false;
    bool writable_ = true;        // false when a damaged file could not be moved aside
    bool failureLogged_ = false;  // one warning per run of failing flushes
    mutable bool memoryNoticed_ = false;
    mutable std::set<std::string, std::less<>> oddKeysWarned_;  // keys warned about in this run
    const files::FileOps* ops_ = &files::FileOps::system();
    std::unique_ptr<Writer> writer_;
    // Places for keys written for the first time, made with the store: a first settlement's record
    // is a new key in the middle of play. Each holds a key and a text with room for kTextRoom bytes.
    static constexpr std::size_t kRoomForNewKeys = 8;
    static constexpr std::size_t kTextRoom = 32;
    std::vector<std::set<std::string, std::less<>>::node_type> writtenRoom_;
    std::vector<Json::object_t::node_type> valuesRoom_;
};

}  // namespace engine
