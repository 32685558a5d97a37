#pragma once
// Files: the few file operations the engine allows itself. Relative paths are checked before they
// touch the disk (isSafeRelativePath, resolveInside); files in the data folder are replaced
// atomically (writeAtomic), so a crash or a full disk leaves either the old file or the new one,
// never a torn one. Nothing here throws.
#include <sys/types.h>

#include <cstdint>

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

/// Largest file readFile takes unless told otherwise. Every file the engine reads whole (templates,
/// catalogues, pictures, sounds' descriptions) is far smaller; the cap keeps an endless or huge file
/// (a device, /dev/zero) from filling the memory.
inline constexpr std::size_t maxReadBytes = 64u << 20;

/// The whole file as bytes; nothing when it cannot be opened or read (errno-based reason in `error`).
/// Only a regular file is read: a folder, a FIFO or a device is refused without waiting on it, and so
/// is a file of more than `limit` bytes ("is 100.0 MiB, more than the 64.0 MiB allowed").
std::optional<std::string> readFile(const std::filesystem::path& file, std::string* error = nullptr,
                                    std::size_t limit = maxReadBytes);

/// A byte count as people read it: "512 bytes", "4.0 KiB", "100.0 MiB".
std::string byteSize(std::uint64_t bytes);

/// The system calls writeAtomic makes, replaceable so tests can make them fail (a full disk, a
/// failing fsync or rename) without one. The default forwards to the system.
struct FileOps {
    virtual ~FileOps() = default;
    virtual ssize_t write(int fd, const void* data, std::size_t size) const;
    virtual int fsync(int fd) const;
    virtual int rename(const char* from, const char* to) const;
    static const FileOps& system();
};

/// Appends `line` and a line end to `file` (created if missing) as one write, so the file only
/// ever gains whole lines: a short write is cut back off (the file is truncated to its old length)
/// and reported as a failure. A file that ends inside a line (a crash or power cut tore the last
/// write of an earlier run) is first cut back to its last whole line, so the new line does not
/// join the torn one; `torn` (if given) says how many bytes that dropped. Only a regular file is
/// appended to. False with `error` set when nothing was appended.
bool appendLine(const std::filesystem::path& file, std::string_view line, std::string* error = nullptr,
                std::size_t* torn = nullptr, const FileOps& ops = FileOps::system());

/// A file that gains whole lines, kept open from one line to the next (a log written all through a
/// run): each line is one write with appendLine's guarantees. The file is opened (created if
/// missing, a torn last line cut back) at the first line, and again after a failure, so a disk that
/// was full or a file that went away is tried afresh with the next line. A line no longer than
/// the longest before it allocates nothing. One thread at a time.
class LineAppender {
  public:
    explicit LineAppender(std::filesystem::path file, const FileOps& ops = FileOps::system());
    ~LineAppender();
    LineAppender(const LineAppender&) = delete;
    LineAppender& operator=(const LineAppender&) = delete;

    /// As appendLine; `torn` is set only by the line that opened the file.
    bool append(std::string_view line, std::string* error = nullptr, std::size_t* torn = nullptr);
    const std::filesystem::path& file() const { return file_; }
    bool isOpen() const { return fd_ >= 0; }

  private:
    bool open(std::string* error, std::size_t* torn);
    void close();

    std::filesystem::path file_;
    const FileOps* ops_;
    int fd_ = -1;
    std::string out_;  // the line and its line end, written as one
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
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file,
                                               std::string* error = nullptr);

/// Removes a temporary file an interrupted writeAtomic of `target` left behind. True if one was there.
bool removeLeftoverTemp(const std::filesystem::path& target);

}  // namespace engine::files
