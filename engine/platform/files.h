#pragma once
// Files: the few file operations the engine allows itself. Relative paths are checked before they
// touch the disk (isSafeRelativePath, resolveInside); files in the data folder are replaced
// atomically (writeAtomic), so a crash or a full disk leaves either the old file or the new one,
// never a torn one. Nothing here throws.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::files {

/// A relative path that may be joined to a root: not empty, not absolute, no "..", no backslash, no
/// NUL. On refusal `reason` (if given) says why, for the log.
bool isSafeRelativePath(std::string_view path, std::string* reason = nullptr);

/// root/(relative + extension) when the relative path is safe and the file exists as a regular
/// file whose real location (links followed) is inside the real root. A refused path or a link
/// leading outside logs a warning naming `what` (the asking subsystem); a missing file is silent.
std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& root,
                                                   std::string_view relative, std::string_view extension,
                                                   std::string_view what);

/// The whole file as bytes; nothing when it cannot be opened or read (errno-based reason in `error`).
std::optional<std::string> readFile(const std::filesystem::path& file, std::string* error = nullptr);

/// The system calls writeAtomic makes, replaceable so tests can make them fail (a full disk, a
/// failing fsync or rename) without one. The default forwards to the system.
struct FileOps {
    virtual ~FileOps() = default;
    virtual ssize_t write(int fd, const void* data, std::size_t size) const;
    virtual int fsync(int fd) const;
    virtual int rename(const char* from, const char* to) const;
    static const FileOps& system();
};

/// Suffix of the temporary file writeAtomic writes beside its target ("settings.json.tmp").
inline constexpr std::string_view tempSuffix = ".tmp";

/// Replaces `target` with `contents`: writes target+".tmp", fsyncs it, renames it over the target,
/// fsyncs the folder. On any failure the temporary file is removed, the old target is left as it
/// was, `error` says which step failed and why, and the result is false.
bool writeAtomic(const std::filesystem::path& target, std::string_view contents, std::string* error = nullptr,
                 const FileOps& ops = FileOps::system());

/// A file replaced again and again, with the names writeAtomic needs spelled out once: writing it
/// builds no paths (and so allocates nothing unless it fails).
struct AtomicTarget {
    AtomicTarget() = default;
    explicit AtomicTarget(const std::filesystem::path& target);
    std::string file, temp, folder;
};
bool writeAtomic(const AtomicTarget& target, std::string_view contents, std::string* error = nullptr,
                 const FileOps& ops = FileOps::system());
/// Moves a damaged file out of the way so that nothing written later replaces it: renames it to the
/// first free name of file+".damaged", file+".damaged-2", ".damaged-3", ... and returns that name.
/// Nothing (with `error` saying why) when it could not be moved; the file is then where it was.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string* error = nullptr);

/// Removes a temporary file an interrupted writeAtomic of `target` left behind. True if one was there.
bool removeLeftoverTemp(const std::filesystem::path& target);

}  // namespace engine::files
