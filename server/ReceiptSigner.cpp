/*
 * Loads the key pair that signs score receipts from a small text file, or makes a fresh pair and
 * writes that file when the path does not exist. Open has to succeed before Sign returns any text,
 * because key_ stays empty until then. Two free functions supply the id and the start time that a
 * player's visit gets on joining a room.
 */
#include "ReceiptSigner.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/signin/Encoding.hpp"

namespace arena::server {
namespace {

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

bool WriteNewKeyFile(const std::string& path, const std::string& seedHex, std::string& error) {
    // O_EXCL: never overwrite a key another process has just written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const std::string text = seedHex + "\n";
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    // A short write or a failed fsync ends here. The file must go, or the next Open would find a
    // broken key and refuse it instead of making a fresh one.
    if (!ok) {
        error = "cannot write " + path;
        ::unlink(path.c_str());
    }
    return ok;
}

}  // namespace

bool ReceiptSigner::Open(const std::string& path, bool& created, std::string& error) {
    engine::signin::EnsureCrypto();
    created = false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Only a missing file leads to a new key; an existing one that cannot be reached is
        // reported, so the server's identity is not replaced by accident.
        if (errno != ENOENT) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            return false;
        }
        const engine::signin::KeyPair fresh = engine::signin::KeyPair::Generate();
        if (!WriteNewKeyFile(path, fresh.SeedHex(), error)) return false;
        // Set after the file is written, so no receipt is signed with a key that a restart would
        // lose.
        key_ = fresh;
        created = true;
        return true;
    }
    if (st.st_size > 4096) {
        error = path + " is too large to be a key file";
        return false;
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) {
        error = "cannot read " + path;
        return false;
    }
    auto key = engine::signin::KeyPair::FromSeedHex(Trimmed(text.str()));
    if (!key) {
        error = path + " does not hold a key (64 hexadecimal digits)";
        return false;
    }
    key_ = std::move(*key);
    return true;
}

std::string ReceiptSigner::Sign(const engine::signin::ScoreReceipt& receipt) const {
    return key_ ? engine::signin::EncodeReceipt(receipt, *key_) : std::string();
}

std::int64_t UnixSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string NewVisitId() {
    engine::signin::EnsureCrypto();
    // Sixteen bytes at two hex digits each give the 32 digits of the id.
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return engine::signin::ToHex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

}  // namespace arena::server
