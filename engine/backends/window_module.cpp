/*
 * Loads a shared object and obtains its function table, or returns the reason it was refused. The
 * path and file mode are examined before dlopen, because opening a library already runs its
 * initialisers. The table is then checked for its pointers first and its interface and version
 * second. A WindowModule exists only after all of these pass, so its calls use the table without
 * checking again.
 */
#include "engine/backends/window_module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/core/backend.h"

namespace engine {

namespace {

bool writableByAnyone(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWOTH) != 0;
}

}  // namespace

WindowModule::Opened WindowModule::open(const std::filesystem::path& file) {
    Opened r;
    const std::string shown = "the window module " + file.string();
    if (!file.is_absolute()) {
        r.problem = shown + " is not an absolute path";
        return r;
    }
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        r.problem = shown + " cannot be read (" + std::strerror(errno) + ")";
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.problem = shown + " is not a regular file";
        return r;
    }
    // Code anyone could have put there is not run.
    if ((st.st_mode & S_IWOTH) != 0 || writableByAnyone(file.parent_path())) {
        r.problem = shown + " can be written by anyone (the file or its folder), so it is not loaded";
        return r;
    }
    // A path with a slash is opened as it is: no library path is searched.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Reading dlerror also clears it, so the result is kept and tested for null before it
        // joins the message.
        const char* why = ::dlerror();
        r.problem = shown + " cannot be loaded (" + (why ? why : "no reason given") + ")";
        return r;
    }
    using Entry = const WindowModuleTable* (*)();
    void* symbol = ::dlsym(handle, kWindowModuleEntry);
    const WindowModuleTable* table = symbol ? reinterpret_cast<Entry>(symbol)() : nullptr;
    if (!table || !table->libraryVersion || !table->openWindow) {
        r.problem = shown + " has no entry point " + kWindowModuleEntry;
    } else if (table->interface != kWindowModuleInterface || !table->version ||
               std::strcmp(table->version, FENROOT_VERSION) != 0) {
        // The version text belongs to the module, so it is copied into the message before dlclose
        // can unmap it.
        r.problem = shown + " was built for another version of the game (" +
                    (table->version ? table->version : "unnamed") + ", interface " +
                    std::to_string(table->interface) + "; this is " + FENROOT_VERSION + ", interface " +
                    std::to_string(kWindowModuleInterface) + ")";
    } else {
        // The handle stays open on this path: the table and the functions it points to live inside
        // the module.
        r.module = WindowModule(table);
        return r;
    }
    ::dlclose(handle);
    return r;
}

std::unique_ptr<Backend> WindowModule::openWindow(const WindowRequest& request) const {
    return table_->openWindow(request);
}

}  // namespace engine
