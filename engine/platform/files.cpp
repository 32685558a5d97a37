#include "engine/platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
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
    if (path.find('\0') != std::string_view::npos) return refuse("contains a NUL character");
    if (path.find('\\') != std::string_view::npos) return refuse("contains a backslash");
    if (path.front() == '/') return refuse("absolute path");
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
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const fs::path realFile = fs::canonical(file, ec);
    if (ec) return std::nullopt;
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec || !isInside(realFile, realRoot)) {
        log::warn("{}: refused path \"{}\" (its file lies outside the root through a link); nothing loaded",
                  what, printable(relative));
        return std::nullopt;
    }
    return file;
}

std::optional<std::string> readFile(const fs::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = std::strerror(errno);
        return std::nullopt;
    }
    std::string data;
    char buffer[16384];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        data.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        if (error) *error = "read error";
        return std::nullopt;
    }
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

AtomicTarget::AtomicTarget(const fs::path& target)
    : file(target.string()),
      temp(file + std::string(tempSuffix)),
      folder((target.has_parent_path() ? target.parent_path() : fs::path(".")).string()) {}

bool writeAtomic(const fs::path& target, std::string_view contents, std::string* error, const FileOps& ops) {
    return writeAtomic(AtomicTarget(target), contents, error, ops);
}

bool writeAtomic(const AtomicTarget& target, std::string_view contents, std::string* error, const FileOps& ops) {
    const char* temp = target.temp.c_str();
    auto fail = [&](const char* step, int fd) {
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
            if (n == 0) errno = EIO;
            return fail("writing", fd);
        }
        done += static_cast<std::size_t>(n);
    }
    if (ops.fsync(fd) != 0) return fail("syncing", fd);
    if (::close(fd) != 0) return fail("closing", -1);
    if (ops.rename(temp, target.file.c_str()) != 0) return fail("renaming", -1);
    // The rename is durable once the folder's entry is on disk. Failing here leaves the new file in
    // place (the rename happened), so it is not reported as a failed write.
    if (const int dir = ::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ops.fsync(dir);
        ::close(dir);
    }
    return true;
}

std::optional<fs::path> keepAside(const fs::path& file, std::string* error) {
    std::error_code ec;
    fs::path aside = file.string() + ".damaged";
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
    return fs::remove(fs::path(target.string() + std::string(tempSuffix)), ec);
}

}  // namespace engine::files
