#include "engine/platform/settings.h"

#include <cstdint>
#include <limits>
#include <system_error>

#include "engine/platform/log.h"

namespace engine {

namespace fs = std::filesystem;

Settings::~Settings() {
    if (dirty_ && !dataDir_.empty()) flush();
}

void Settings::inMemoryNotice() const {
    if (memoryNoticed_) return;
    memoryNoticed_ = true;
    log::info("settings: no data folder set; settings are kept in memory only");
}

bool Settings::setDataDir(const fs::path& dir) {
    values_ = Json::object();
    dirty_ = false;
    writable_ = true;
    failureLogged_ = false;
    oddKeysWarned_.clear();
    dataDir_.clear();

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        log::warn("settings: data folder \"{}\" cannot be used ({}); settings are kept in memory only",
                  dir.string(), ec ? ec.message() : "not a folder");
        memoryNoticed_ = true;
        return false;
    }
    dataDir_ = dir;
    const fs::path path = file();
    if (files::removeLeftoverTemp(path))
        log::info("settings: removed the temporary file of an interrupted save");
    if (!fs::exists(fs::symlink_status(path, ec))) return true;  // first run: defaults

    std::string reason;
    std::optional<Json> parsed;
    if (auto text = files::readFile(path, &reason, maxFileBytes)) {
        parsed = json::parse(*text, &reason);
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
        writable_ = false;
        log::warn(
            "settings: {} is damaged ({}); using defaults. It could not be moved aside ({}), so settings are "
            "kept in memory to leave it untouched",
            path.string(), reason, moveError);
    }
    return true;
}

std::optional<fs::path> Settings::dataFile(std::string_view name) const {
    std::string reason;
    if (dataDir_.empty()) return std::nullopt;
    if (!files::isSafeRelativePath(name, &reason)) {
        log::warn("settings: refused data file name \"{}\" ({})", name, reason);
        return std::nullopt;
    }
    return dataDir_ / name;
}

void Settings::warnOddValue(std::string_view key, const Json& value, std::string_view problem,
                            std::string_view used) const {
    if (!oddKeysWarned_.insert(std::string(key)).second) return;
    std::string shown = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    log::warn("settings: \"{}\" holds {} {}, {}; using {}", key, json::kindName(value), shown, problem, used);
}

int Settings::getInt(std::string_view key, int defaultValue) const {
    if (auto run = runOnly_.find(std::string(key)); run != runOnly_.end()) return run->get<int>();
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return defaultValue;
    const bool whole = it->is_number_integer();  // unsigned ones too
    if (whole && it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else if (whole) {
        const auto i = it->get<std::int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return static_cast<int>(i);
    }
    warnOddValue(key, *it, whole ? "outside the 32-bit range" : "not a whole number", std::to_string(defaultValue));
    return defaultValue;
}

std::string Settings::getString(std::string_view key, std::string_view defaultValue) const {
    if (runOnly_.contains(std::string(key))) return std::string(defaultValue);  // an integer, for now
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return std::string(defaultValue);
    if (it->is_string()) return it->get<std::string>();
    warnOddValue(key, *it, "not a text", Json(std::string(defaultValue)).dump(-1, ' ', false, Json::error_handler_t::replace));
    return std::string(defaultValue);
}

bool Settings::holdsText(std::string_view key) const {
    auto it = values_.find(std::string(key));
    return it != values_.end() && it->is_string();
}

std::string Settings::valuesText() const {
    return values_.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool Settings::restoreValues(std::string_view text) {
    auto parsed = json::parse(text, nullptr, 8);
    if (!parsed || !parsed->is_object()) return false;
    values_ = std::move(*parsed);
    dirty_ = true;
    return true;
}

void Settings::noteWritten(std::string_view key) {
    if (written_.find(key) == written_.end()) written_.emplace(key);
}

void Settings::setInt(std::string_view key, int value) {
    if (dataDir_.empty()) inMemoryNotice();
    noteWritten(key);
    runOnly_.erase(std::string(key));
    Json& slot = values_[std::string(key)];
    if (slot.is_number_integer() && slot == Json(value)) return;
    slot = value;
    dirty_ = true;
}

void Settings::setString(std::string_view key, std::string_view value) {
    if (dataDir_.empty()) inMemoryNotice();
    noteWritten(key);
    runOnly_.erase(std::string(key));
    Json& slot = values_[std::string(key)];
    if (slot.is_string() && slot.get_ref<const std::string&>() == value) return;
    slot = std::string(value);
    dirty_ = true;
}

bool Settings::hasKey(std::string_view key) const {
    return runOnly_.contains(std::string(key)) || values_.contains(std::string(key));
}

void Settings::deleteKey(std::string_view key) {
    noteWritten(key);
    runOnly_.erase(std::string(key));
    if (values_.erase(std::string(key)) > 0) dirty_ = true;
}

void Settings::setIntForThisRun(std::string_view key, int value) {
    runOnly_[std::string(key)] = value;
}

void Settings::deleteAll() {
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
    if (!dirty_) return true;
    // Texts that are not valid UTF-8 are written with U+FFFD rather than making the write throw.
    const std::string text = values_.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string error;
    if (files::writeAtomic(file(), text, &error, *ops_)) {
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
