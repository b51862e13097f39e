/*
 * Finds the key pair that signs tickets, or makes one on first use. ResolveSigningKey picks the
 * source, and a file source ends in LoadOrCreateSigningKey, which reads the file or, if there is
 * none, generates a key and writes it. Failures are thrown with the path or variable name and
 * leave the seed out.
 */
#include "SigningKeyFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace arena::backend {

namespace signin = engine::signin;

namespace {

std::runtime_error Failure(const std::string& path, const std::string& what) {
    return std::runtime_error("signing key " + path + ": " + what);
}

// Gives nullopt only when the file does not exist. Other failures to open or accept it throw, so a
// key that is there but unusable is not taken for a missing one and replaced.
std::optional<signin::KeyPair> ReadKey(const std::string& path) {
    // O_NOFOLLOW refuses a symbolic link as the last path part. The checks below use the open
    // descriptor, so they concern the very file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throw Failure(path, std::strerror(errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw Failure(path, "not a regular file");
    }
    // A group or other bit is enough to refuse: mode 0640 leaves 040, while 0600 leaves 0.
    if ((info.st_mode & 077) != 0) {
        ::close(fd);
        throw Failure(path, "readable or writable by others; run chmod 600 on it");
    }
    char buffer[256];
    std::size_t length = 0;
    while (length < sizeof buffer) {
        const ssize_t n = ::read(fd, buffer + length, sizeof buffer - length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        length += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::string_view text(buffer, length);
    // Drops the newline that WriteNewKey adds after the digits.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    // text points into buffer, so the key has to be parsed before the buffer is cleared.
    auto key = signin::KeyPair::FromSeedHex(text);
    std::memset(buffer, 0, sizeof buffer);
    if (!key) throw Failure(path, "does not hold a 64-digit hexadecimal seed");
    return key;
}

bool WriteNewKey(const std::string& path, const signin::KeyPair& key) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code error;
        if (!std::filesystem::exists(parent, error)) {
            std::filesystem::create_directories(parent, error);
            if (error) throw Failure(path, "cannot create folder: " + error.message());
            std::filesystem::permissions(parent, std::filesystem::perms::owner_all, error);
        }
    }
    // O_EXCL makes creation fail if the file exists, so of two processes starting together just
    // one creates it and the other gets false.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return false;  // another process made it first
        throw Failure(path, std::strerror(errno));
    }
    std::string text = key.SeedHex() + "\n";
    const bool ok =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    std::fill(text.begin(), text.end(), '\0');
    ::close(fd);
    // A short write or a failed sync removes the file, since a cut-off key left behind would make
    // later starts fail.
    if (!ok) {
        ::unlink(path.c_str());
        throw Failure(path, "cannot write the new key");
    }
    return true;
}

}  // namespace

std::string DefaultSigningKeyPath() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        return std::string(data) + "/arena/backend-signing.key";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/arena/backend-signing.key";
    }
    return {};
}

SigningKey LoadOrCreateSigningKey(const std::string& path) {
    if (path.empty()) throw std::runtime_error("signing key: no file given");
    if (auto key = ReadKey(path)) return SigningKey{*key, "file " + path, false};
    const signin::KeyPair fresh = signin::KeyPair::Generate();
    if (WriteNewKey(path, fresh)) return SigningKey{fresh, "file " + path, true};
    // Reached when the file appeared after the first read; the key in it is used and the fresh one
    // dropped.
    if (auto key = ReadKey(path)) return SigningKey{*key, "file " + path, false};
    throw Failure(path, "vanished while being created");
}

SigningKey ResolveSigningKey(const std::string& explicitPath) {
    if (!explicitPath.empty()) return LoadOrCreateSigningKey(explicitPath);
    // A variable that is set but empty counts as unset. A seed that does not parse throws instead
    // of falling through to the next source.
    if (const char* seed = std::getenv(kSigningKeyEnv); seed && *seed) {
        auto key = signin::KeyPair::FromSeedHex(seed);
        if (!key) {
            throw std::runtime_error(std::string("signing key: ") + kSigningKeyEnv +
                                     " does not hold a 64-digit hexadecimal seed");
        }
        return SigningKey{*key, std::string("environment ") + kSigningKeyEnv, false};
    }
    if (const char* file = std::getenv(kSigningKeyFileEnv); file && *file) {
        return LoadOrCreateSigningKey(file);
    }
    const std::string path = DefaultSigningKeyPath();
    if (path.empty()) {
        throw std::runtime_error("signing key: no --signing-key given and no HOME to keep one in");
    }
    return LoadOrCreateSigningKey(path);
}

}  // namespace arena::backend
