#pragma once
// What the fuzz targets share: a quiet log, a headless engine for readers that need one, and a
// scratch folder for readers that only read files (the input is written there first, so the real
// file path runs, size limits and all).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "engine/backends/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace fenroot::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Once per process: the log says nothing (a fuzzer feeds damaged input on purpose, every run).
inline void quiet() {
    static const bool done = [] {
        engine::log::setLevel(engine::LogLevel::Off);
        return true;
    }();
    (void)done;
}

/// One headless engine for the whole run; the scene is emptied by whoever fills it.
inline engine::Engine& headlessEngine() {
    quiet();
    static engine::Engine* engine = new engine::Engine(std::make_unique<engine::HeadlessBackend>());
    return *engine;
}

/// A folder of this process's own, empty at each call: in memory (/dev/shm) where there is one, so a
/// save's fsync costs nothing, else under the system's temporary folder.
inline const std::filesystem::path& freshFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0
                              ? shm
                              : std::filesystem::temp_directory_path();
        return base / ("fenroot-fuzz-" + std::to_string(::getpid()));
    }();
    // The folder goes when the run ends (libFuzzer leaves through exit()).
    static const bool cleared = [] {
        return std::atexit([] {
                   std::error_code ignored;
                   std::filesystem::remove_all(folder, ignored);
               }) == 0;
    }();
    (void)cleared;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    return folder;
}

inline void writeFile(const std::filesystem::path& file, std::string_view contents) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
}

}  // namespace fenroot::fuzz
