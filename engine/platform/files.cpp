/*
 * Checks paths and reads, replaces and extends files, reporting failures as a result and a text.
 * Paths are judged twice, first as text and then by where the file really lies once links are
 * followed. Whole files are saved to a temporary neighbour that is renamed over the target. Single
 * lines go through LineAppender, which cuts off a torn last line when it opens the file and a part
 * line right after a short write. The writes, syncs and renames of saving go through FileOps, so a
 * caller can put its own in place of the system's.
 */
#include "engine/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/platform/log.h"

namespace engine::files {

namespace fs = std::filesystem;

bool isSafeRelativePath(std::string_view path, std::string* reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (path.empty()) return refuse("empty path");
    // C file calls stop at a NUL, so they would open a different path from the one checked here.
    if (path.find('\0') != std::string_view::npos) return refuse("contains a NUL character");
    if (path.find('\\') != std::string_view::npos) return refuse("contains a backslash");
    if (path.front() == '/') return refuse("absolute path");
    // Looks for the two dots anywhere, so a name like "a..b" is refused as well as a step to the
    // parent folder.
    if (path.find("..") != std::string_view::npos) return refuse("contains \"..\"");
    return true;
}

namespace {
// The path as text for logs, with control characters (a NUL above all) made visible.
std::string printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20)
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

// Compares whole path components, so "/data2/x" is not inside "/data", as a plain text prefix
// would have it. A path counts as inside itself.
bool isInside(const fs::path& inner, const fs::path& outer) {
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i)
        if (i == inner.end() || *o != *i) return false;
    return true;
}
}  // namespace

std::optional<fs::path> resolveInside(const fs::path& root, std::string_view relative,
                                      std::string_view extension, std::string_view what) {
    std::string reason;
    if (!isSafeRelativePath(relative, &reason)) {
        log::warn("{}: refused path \"{}\" ({}); nothing loaded", what, printable(relative), reason);
        return std::nullopt;
    }
    std::error_code ec;
    const fs::path file = root / (std::string(relative) + std::string(extension));
    // A missing file is an ordinary answer and is not logged; the refusals are.
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const fs::path realFile = fs::canonical(file, ec);
    if (ec) return std::nullopt;
    // The root is resolved too: if it is itself reached through a link, the file's real path would
    // not begin with the root as given.
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec || !isInside(realFile, realRoot)) {
        log::warn("{}: refused path \"{}\" (its file lies outside the root through a link); nothing loaded",
                  what, printable(relative));
        return std::nullopt;
    }
    return file;
}

// Divides by powers of 1024 and keeps one decimal: 1023 gives "1023 bytes", 1536 gives "1.5 KiB".
std::string byteSize(std::uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{} bytes", bytes);
    if (bytes < (1u << 20)) return fmt::format("{:.1f} KiB", static_cast<double>(bytes) / 1024.0);
    if (bytes < (1ull << 30)) return fmt::format("{:.1f} MiB", static_cast<double>(bytes) / 1048576.0);
    return fmt::format("{:.1f} GiB", static_cast<double>(bytes) / 1073741824.0);
}

std::optional<std::string> readFile(const fs::path& file, std::string* error, std::size_t limit) {
    auto refuse = [error](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Not blocking on open: a FIFO without a writer would hold the open for ever.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return refuse(std::strerror(errno));
    // Closes the descriptor on every way out below, after the error text has been made from errno.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asks the open descriptor rather than the path, so the checks are about the very file that is
    // read, even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return refuse("is a folder, not a file");
    if (!S_ISREG(st.st_mode))
        return refuse(S_ISFIFO(st.st_mode) ? "is a pipe, not a regular file"
                                           : "is a device, not a regular file");
    const auto size = static_cast<std::uint64_t>(st.st_size);
    auto tooBig = [&](std::uint64_t n) {
        return refuse(fmt::format("is {}, more than the {} allowed", byteSize(n), byteSize(limit)));
    };
    if (size > limit) return tooBig(size);
    std::string data;
    data.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    // The file may grow while it is read: read past its size, up to one byte over the limit.
    for (;;) {
        if (done == data.size()) {
            // A full buffer does not mean the end; only a read of 0 does. With a limit of 100 and
            // a file of 100 bytes, the buffer grows to 101: a read of 0 then accepts the file,
            // while one more byte fills it and is refused here.
            if (data.size() > limit) return tooBig(data.size());
            data.resize(std::min<std::size_t>(limit + 1, std::max<std::size_t>(data.size() * 2, 4096)));
        }
        const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::strerror(errno));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done > limit) return tooBig(done);
    // The buffer is usually longer than what was read; the spare zero bytes come off.
    data.resize(done);
    return data;
}

ssize_t FileOps::write(int fd, const void* data, std::size_t size) const {
    return ::write(fd, data, size);
}
int FileOps::fsync(int fd) const {
    return ::fsync(fd);
}
int FileOps::rename(const char* from, const char* to) const {
    return ::rename(from, to);
}
const FileOps& FileOps::system() {
    static const FileOps ops;
    return ops;
}

// The temporary file sits beside the target because a rename cannot cross file systems. A bare
// file name has no parent path, so its folder is ".". Members are set in the order they are
// declared, so `file` has to come before `temp`.
AtomicTarget::AtomicTarget(const fs::path& target)
    : file(target.string()),
      temp(file + std::string(tempSuffix)),
      folder((target.has_parent_path() ? target.parent_path() : fs::path(".")).string()) {}

bool writeAtomic(const fs::path& target, std::string_view contents, std::string* error, const FileOps& ops) {
    return writeAtomic(AtomicTarget(target), contents, error, ops);
}

// The order matters: write, sync, close, rename. Until the rename the target keeps its old
// contents, and each failure before that removes the temporary file.
bool writeAtomic(const AtomicTarget& target, std::string_view contents, std::string* error,
                 const FileOps& ops) {
    const char* temp = target.temp.c_str();
    auto fail = [&](const char* step, int fd) {
        // Taken first, since close and unlink may change errno.
        const int err = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(temp);
        if (error) *error = fmt::format("{} failed: {}", step, std::strerror(err));
        return false;
    };
    const int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("creating the temporary file", -1);
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ops.write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno; without this the message would name some earlier
            // error.
            if (n == 0) errno = EIO;
            return fail("writing", fd);
        }
        done += static_cast<std::size_t>(n);
    }
    // Without the sync, a crash after the rename could leave the new name on a file whose contents
    // had not reached the disk.
    if (ops.fsync(fd) != 0) return fail("syncing", fd);
    // Passes -1 because the descriptor must not be closed a second time: its number may already
    // belong to another thread's file.
    if (::close(fd) != 0) return fail("closing", -1);
    if (ops.rename(temp, target.file.c_str()) != 0) return fail("renaming", -1);
    // The rename is durable once the folder's entry is on disk. Failing here leaves the new file in
    // place (the rename happened), so it is not reported as a failed write.
    if (const int dir = ::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        // The folder's sync is a best effort, so its result is dropped.
        ops.fsync(dir);
        ::close(dir);
    }
    return true;
}

namespace {
// Where the last whole line of an open file ends (0: none), reading back from its end.
off_t endOfLastLine(int fd, off_t size) {
    char buffer[4096];
    off_t at = size;
    while (at > 0) {
        // Steps back a buffer at a time: a file of 10000 bytes is read from 5904, then 1808, then
        // 0.
        const off_t from = std::max<off_t>(0, at - static_cast<off_t>(sizeof buffer));
        const ssize_t n = ::pread(fd, buffer, static_cast<std::size_t>(at - from), from);
        if (n <= 0) return size;  // cannot tell: leave the file as it is
        for (ssize_t i = n - 1; i >= 0; --i)
            if (buffer[i] == '\n') return from + i + 1;
        // No line end in this piece. If the start is reached without one, the result is 0 and the
        // whole file counts as a torn line.
        at = from;
    }
    return 0;
}
}  // namespace

LineAppender::LineAppender(fs::path file, const FileOps& ops) : file_(std::move(file)), ops_(&ops) {}

LineAppender::~LineAppender() {
    close();
}

void LineAppender::close() {
    if (fd_ >= 0) ::close(fd_);
    // Marks the appender closed, so closing twice does nothing and the next append opens the file
    // again.
    fd_ = -1;
}

bool LineAppender::open(std::string* error, std::size_t* torn) {
    auto fail = [&](std::string why) {
        close();
        if (error) *error = std::move(why);
        return false;
    };
    // O_APPEND puts each write at the file's current end, so after a cut the next line starts
    // right where the kept ones stop.
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd_ < 0) return fail(fmt::format("opening failed: {}", std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail(fmt::format("reading its size failed: {}", std::strerror(errno)));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (st.st_size > 0) {
        // Reading needs its own descriptor: this one only writes.
        const int rd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (rd >= 0) {
            const off_t whole = endOfLastLine(rd, st.st_size);
            ::close(rd);
            // With 100 bytes and the last line end at index 89, `whole` is 90 and 10 bytes come
            // off. `torn` is set only if the cut worked.
            if (whole < st.st_size && ::ftruncate(fd_, whole) == 0 && torn)
                *torn = static_cast<std::size_t>(st.st_size - whole);
        }
    }
    return true;
}

bool LineAppender::append(std::string_view line, std::string* error, std::size_t* torn) {
    // Reset for each call, so a count reported for the opening line is not seen again with later
    // ones.
    if (torn) *torn = 0;
    if (fd_ < 0 && !open(error, torn)) return false;
    auto fail = [&](std::string why) {
        // The next line opens the file again: whatever went wrong is looked at afresh.
        close();
        if (error) *error = std::move(why);
        return false;
    };
    // Line and line end go out in a single write, so a file that does not end in a line end shows
    // that its last line was cut short.
    out_.assign(line).push_back('\n');  // keeps its room: a line that fits allocates nothing
    ssize_t n;
    do {
        n = ops_->write(fd_, out_.data(), out_.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(out_.size())) return true;
    if (n < 0) return fail(fmt::format("writing failed: {}", std::strerror(errno)));
    // A short write (a full disk takes what fits): the part line, the file's last n bytes, comes off
    // again.
    struct stat st {};
    // If 37 bytes of a line reached a file of 1000, its size is now 1037 and goes back to 1000.
    // This relies on nothing else having appended since the write.
    if (::fstat(fd_, &st) != 0 || ::ftruncate(fd_, st.st_size - n) != 0)
        return fail(fmt::format("writing stopped after {} of {} bytes and cutting it back failed: {}", n,
                                out_.size(), std::strerror(errno)));
    // Cut back or not, the line was not kept, so the caller hears of a failure.
    return fail(fmt::format("writing stopped after {} of {} bytes; cut back", n, out_.size()));
}

bool appendLine(const fs::path& file, std::string_view line, std::string* error, std::size_t* torn,
                const FileOps& ops) {
    // Opens and closes the file for this one line, so each call also looks for a torn last line; a
    // LineAppender that is kept does so only when it opens.
    LineAppender appender(file, ops);
    return appender.append(line, error, torn);
}

std::optional<fs::path> keepAside(const fs::path& file, std::string* error) {
    std::error_code ec;
    fs::path aside = file.string() + ".damaged";
    // Tries ".damaged", then ".damaged-2", ".damaged-3" and so on, since a rename would replace an
    // earlier copy. symlink_status does not follow links, so a link that points nowhere also
    // counts as taken.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = file.string() + ".damaged-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
        if (error) *error = ec.message();
        return std::nullopt;
    }
    return aside;
}

bool removeLeftoverTemp(const fs::path& target) {
    std::error_code ec;
    // False both when there was nothing to remove and when removing failed; the error code keeps
    // it from throwing.
    return fs::remove(fs::path(target.string() + std::string(tempSuffix)), ec);
}

}  // namespace engine::files
