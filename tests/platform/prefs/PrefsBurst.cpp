// prefs-burst: writes a burst of preference values and prints each key's index on stdout (unbuffered)
// as soon as its write has returned. Used by the crash test, which kills it at random moments.
//
//   prefs-burst --user-dir DIR --prefix P --count N [--durability full|normal]
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "PrefsBurstValues.hpp"
#include "platform/core/Log.hpp"
#include "platform/prefs/Prefs.hpp"
#include "platform/prefs/PrefsDatabase.hpp"

namespace {

// A write may take fewer bytes than offered, so the loop resumes at done until the whole line is
// out. An interrupted call is retried; any other error, or a result of 0, gives false.
bool WriteLine(const std::string& line) {
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The kind picks the setter and the store picks the facade: BurstValue gives index 5 the kind 5 %
// 4 = 1 and the store (5 / 4) % 2 = 1, Plain, so it goes to Prefs::SetInt. Kind 3 lands in the
// default branch.
bool Write(const prefs_test::BurstWrite& w) {
    const bool guarded = w.store == engine::PrefsStore::Guarded;
    switch (w.kind) {
        case 0:
            return guarded ? engine::GuardedPrefs::SetString(w.key, w.text)
                           : engine::Prefs::SetString(w.key, w.text);
        case 1:
            return guarded ? engine::GuardedPrefs::SetInt(w.key, w.number)
                           : engine::Prefs::SetInt(w.key, w.number);
        case 2:
            return guarded ? engine::GuardedPrefs::SetFloat(w.key, w.real)
                           : engine::Prefs::SetFloat(w.key, w.real);
        default:
            return guarded ? engine::GuardedPrefs::SetBool(w.key, w.flag)
                           : engine::Prefs::SetBool(w.key, w.flag);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir, prefix = "k";
    long count = 1000;
    engine::PrefsDurability durability = engine::PrefsDatabase::kDefaultDurability;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--user-dir")
            dir = value;
        else if (flag == "--prefix")
            prefix = value;
        else if (flag == "--count")
            count = std::strtol(value.c_str(), nullptr, 10);
        else if (flag == "--durability")
            durability = value == "normal" ? engine::PrefsDurability::Normal : engine::PrefsDurability::Full;
        else {
            std::fprintf(stderr, "prefs-burst: unknown option %s\n", flag.c_str());
            return 64;
        }
    }
    if (dir.empty() || count < 0) {
        std::fprintf(stderr,
                     "usage: prefs-burst --user-dir DIR --prefix P --count N [--durability full|normal]\n");
        return 64;
    }
    engine::PrefsOpenResult opened = engine::PrefsDatabase::Open(dir, durability);
    if (!opened.database) return 2;  // the reason is in the log
    // Write goes through the static facades, which act on the database bound to this thread, so
    // the binding comes before the first write.
    engine::PrefsDatabase::SetCurrent(opened.database.get());
    for (long i = 0; i < count; ++i) {
        // The index goes out only after its write returned true. A kill between these two lines
        // leaves at most this one key stored but unreported; in the opposite order an index could
        // name a key that was never stored.
        if (!Write(prefs_test::BurstValue(prefix, static_cast<int>(i)))) return 3;
        if (!WriteLine(std::to_string(i) + "\n")) return 4;
    }
    // Unbinds while the database still exists; opened destroys it on return.
    engine::PrefsDatabase::SetCurrent(nullptr);
    return 0;
}
