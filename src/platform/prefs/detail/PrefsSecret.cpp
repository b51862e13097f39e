/*
 * Creates, loads and applies the key that authenticates guarded preferences. The key file is
 * accepted only when its type, size and leading tag all match. A new key is written to a temporary
 * file, synced, and published without replacing an existing file; a process that loses that race
 * loads the winner's key, so both end up with the same secret. Stack buffers that held key bytes
 * are wiped on each way out.
 */
#include "platform/prefs/detail/PrefsSecret.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.hpp"
#include "platform/prefs/detail/Files.hpp"

namespace engine::prefs_detail {
namespace {

// File layout: a fixed tag followed by the raw key.
constexpr char kMagic[8] = {'A', 'R', 'N', 'P', 'S', 'E', 'C', '1'};
// libsodium's crypto_auth key has 32 bytes, so the file is exactly 8 + 32 = 40 bytes long.
constexpr size_t kFileSize = sizeof kMagic + crypto_auth_KEYBYTES;

// Loops because read() may deliver less than asked, say 30 of 40 bytes and then 10. End of file
// before `size` bytes counts as failure.
bool ReadAll(int fd, unsigned char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // Treating a write of zero bytes as failure keeps the loop from spinning without progress.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

Secret::Mac Secret::Sign(std::string_view message) const {
    Mac mac{};
    crypto_auth(mac.data(), reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                key_.data());
    return mac;
}

bool Secret::Verify(std::string_view message, std::string_view mac) const {
    // crypto_auth_verify reads a fixed number of bytes and takes no length for the MAC, so a
    // shorter view would be read past its end.
    if (mac.size() != crypto_auth_BYTES) return false;
    return crypto_auth_verify(reinterpret_cast<const unsigned char*>(mac.data()),
                              reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                              key_.data()) == 0;
}

std::string Secret::CheckValue() const {
    // A MAC of a fixed text: reveals nothing of the key, yet differs for every key.
    const Mac mac = Sign("arena.prefs.secret-check.v1");
    // Two hex digits per byte plus the terminator: a 32-byte MAC needs 65 characters.
    char hex[crypto_auth_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, mac.data(), mac.size());
    return hex;
}

bool ProbeSecretFile(const std::filesystem::path& path, SecretFile& state, std::string& error) {
    struct stat st {};
    // lstat looks at the link itself, so even a dangling symbolic link counts as present.
    if (::lstat(path.c_str(), &st) == 0) {
        state = SecretFile::Present;
        return true;
    }
    // Only ENOENT proves absence. A permission error, for example, fails the probe instead of
    // passing for a missing file.
    if (errno == ENOENT) {
        state = SecretFile::Absent;
        return true;
    }
    error = "cannot examine the secret file " + path.string() + ": " + ErrnoText();
    return false;
}

bool LoadSecret(const std::filesystem::path& path, Secret& secret, std::string& error) {
    // O_NOFOLLOW makes a symbolic link fail to open, and O_NONBLOCK keeps the open from hanging on
    // a FIFO until the type check below can reject it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = "cannot read the secret file " + path.string() + ": " + ErrnoText();
        return false;
    }
    struct stat st {};
    unsigned char buffer[kFileSize];
    // fstat examines the descriptor already open, so the checks apply to the very file that is
    // read. The order matters: type and size are settled before any byte is read, and the tag is
    // compared only after a full read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) == kFileSize &&
              ReadAll(fd, buffer, kFileSize) && std::memcmp(buffer, kMagic, sizeof kMagic) == 0;
    // The mask picks the group and other bits: 0644 & 077 is 044 and triggers the change, 0600
    // gives 0. A failed fchmod only warns, and the key is still loaded.
    if (ok && (st.st_mode & 077) != 0) {
        Debug::LogWarning("Preferences: the secret file " + path.string() +
                          " was readable by others; restricting it to its owner");
        if (::fchmod(fd, 0600) != 0)
            Debug::LogWarning("Preferences: cannot restrict " + path.string() + ": " + ErrnoText());
    }
    ::close(fd);
    if (!ok) {
        sodium_memzero(buffer, sizeof buffer);
        error = "the secret file " + path.string() + " is not a valid preference secret";
        return false;
    }
    std::memcpy(secret.data(), buffer + sizeof kMagic, crypto_auth_KEYBYTES);
    sodium_memzero(buffer, sizeof buffer);
    return true;
}

bool CreateSecret(const std::filesystem::path& path, Secret& secret, std::string& error) {
    const std::filesystem::path temporary = TemporaryPathFor(path);
    // Mode 0600 applies from creation, so there is no moment at which others could open the file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot create the secret file " + temporary.string() + ": " + ErrnoText();
        return false;
    }
    unsigned char buffer[kFileSize];
    std::memcpy(buffer, kMagic, sizeof kMagic);
    crypto_auth_keygen(buffer + sizeof kMagic);
    // The sync must precede publishing; otherwise a crash could leave the final name on incomplete
    // content.
    const bool written = WriteAll(fd, buffer, kFileSize) && ::fsync(fd) == 0;
    if (!written) error = "cannot write the secret file " + temporary.string() + ": " + ErrnoText();
    ::close(fd);
    if (!written) {
        sodium_memzero(buffer, sizeof buffer);
        ::unlink(temporary.c_str());
        return false;
    }
    switch (PublishFile(temporary, path, error)) {
        case PublishResult::Published:
            std::memcpy(secret.data(), buffer + sizeof kMagic, crypto_auth_KEYBYTES);
            sodium_memzero(buffer, sizeof buffer);
            // The file's own fsync covers its content; syncing the folder makes the new name last
            // as well.
            return SyncFolder(path.parent_path(), error);
        case PublishResult::AlreadyExists:
            sodium_memzero(buffer, sizeof buffer);
            // PublishFile has already removed the temporary file here; the key generated above is
            // dropped in favour of the one on disk.
            return LoadSecret(path, secret, error);
        case PublishResult::Failed:
            break;
    }
    sodium_memzero(buffer, sizeof buffer);
    return false;
}

}  // namespace engine::prefs_detail
