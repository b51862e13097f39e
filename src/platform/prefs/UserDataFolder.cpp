/*
 * Chooses, normalises and creates the folder for a user's saved data. An explicit override wins
 * over the environment, and the password database is asked last. Missing parents get default
 * permissions, while the last folder is created by a separate call that limits it to its owner.
 * Failures go through one helper that logs the reason, hands it to the caller and yields an empty
 * path.
 */
#include "platform/prefs/UserDataFolder.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/core/Log.hpp"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The home folder from $HOME, else from the password database; empty when neither is known.
fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // `pw_dir` points into `buffer`, so returning it as a path copies the text before the buffer
    // is freed.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

fs::path DefaultFolder() {
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return fs::path(xdg) / "arena";
    fs::path home = HomeFolder();
    if (home.empty()) return {};
    return home / ".local" / "share" / "arena";
}

fs::path Fail(std::string message, std::string* error) {
    Debug::LogError(message);
    if (error) *error = std::move(message);
    return {};
}

}  // namespace

fs::path UserDataFolder(const fs::path& overrideDir, std::string* error) {
    fs::path folder = overrideDir.empty() ? DefaultFolder() : overrideDir;
    if (folder.empty())
        return Fail("User data folder: neither XDG_DATA_HOME nor a home folder is known", error);
    std::error_code ec;
    folder = fs::absolute(folder, ec).lexically_normal();
    if (ec) return Fail("User data folder: cannot resolve " + folder.string() + ": " + ec.message(), error);
    // With the slash kept, the parent of "a/b/" would be "a/b" itself, and create_directories
    // below would make it with default permissions before mkdir could apply 0700.
    if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();  // "a/b/" -> "a/b"

    if (fs::path parent = folder.parent_path(); !parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec)
            return Fail("User data folder: cannot create " + parent.string() + ": " + ec.message(), error);
    }
    // The folder itself holds the installation's secret, so only its owner may enter it.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Fail("User data folder: cannot create " + folder.string() + ": " + std::strerror(errno),
                    error);
    // EEXIST also covers a plain file of that name, hence this check.
    if (!fs::is_directory(folder, ec))
        return Fail("User data folder: " + folder.string() + " exists but is not a folder", error);
    return folder;
}

}  // namespace engine
