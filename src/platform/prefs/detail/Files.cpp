/*
 * Provides the steps by which a file appears under its final name complete or not at all: pick a
 * temporary name in the same folder, sync the content, publish it, then sync the folder. Temporary
 * names carry their maker's process id, which lets a later cleanup tell abandoned files from those
 * still in use. Publishing uses up the temporary file, whether it succeeds or not.
 */
#include "platform/prefs/detail/Files.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/prefs/Guarded.hpp"

namespace engine::prefs_detail {

std::string ErrnoText() {
    return std::strerror(errno);
}

// For target "/d/key" in process 42, the first call gives "/d/.key.new.42.0." plus sixteen hex
// digits. Staying in the target's folder keeps the later rename within one file system.
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".new.%ld.%u.%016llx", static_cast<long>(::getpid()), counter++,
                  static_cast<unsigned long long>(guarded_detail::NextMask()));
    return target.parent_path() / ("." + target.filename().string() + suffix);
}

void RemoveStaleTemporaries(const std::filesystem::path& target) {
    const std::string prefix = "." + target.filename().string() + ".new.";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(target.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        char* rest = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &rest, 10);
        // In ".key.new.42.0.ab" strtol reads 42 and stops at the dot. Zero or negative numbers
        // must not reach kill(), which would take them for process groups.
        if (pid <= 0 || !rest || *rest != '.') continue;
        // Signal 0 delivers nothing and only tests for existence. EPERM means the process exists
        // under another user, so ESRCH alone permits removal.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // its maker may still run
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
}

bool SyncFile(const std::filesystem::path& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = "cannot open " + path.string() + " to sync it: " + ErrnoText();
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    // The message is built before close(), which may change errno.
    if (!ok) error = "cannot sync " + path.string() + ": " + ErrnoText();
    ::close(fd);
    return ok;
}

bool SyncFolder(const std::filesystem::path& folder, std::string& error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open folder " + folder.string() + ": " + ErrnoText();
        return false;
    }
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
    if (!ok) error = "cannot sync folder " + folder.string() + ": " + ErrnoText();
    ::close(fd);
    return ok;
}

PublishResult PublishFile(const std::filesystem::path& from, const std::filesystem::path& to,
                          std::string& error) {
    int rc = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // No atomic no-replace rename here: a hard link fails just the same when the target exists.
        rc = ::link(from.c_str(), to.c_str());
        // The link leaves the file with two names; dropping the temporary one completes the move.
        if (rc == 0) ::unlink(from.c_str());
    }
    if (rc == 0) return PublishResult::Published;
    // Kept because the unlink below may overwrite errno.
    const int saved = errno;
    ::unlink(from.c_str());
    if (saved == EEXIST) return PublishResult::AlreadyExists;
    error = "cannot move " + from.string() + " to " + to.string() + ": " + std::strerror(saved);
    return PublishResult::Failed;
}

}  // namespace engine::prefs_detail
