#pragma once
// The values written by prefs-burst, derived from the key's index alone so that a checker knows what
// every key must hold.
#include <cstdint>
#include <string>

#include "platform/prefs/PrefsDatabase.hpp"

namespace prefs_test {

/// One write of the burst.
struct BurstWrite {
    engine::PrefsStore store;
    int kind;  // 0 string, 1 int, 2 float, 3 bool
    std::string key;
    std::string text;
    int number = 0;
    float real = 0.0f;
    bool flag = false;
};

inline BurstWrite BurstValue(const std::string& prefix, int index) {
    std::uint32_t h = static_cast<std::uint32_t>(index) * 2654435761u ^ 0xA5A5A5A5u;
    BurstWrite w{(index / 4) % 2 == 0 ? engine::PrefsStore::Guarded : engine::PrefsStore::Plain,
                 index % 4,
                 prefix + std::to_string(index),
                 {}};
    w.number = static_cast<int>(h);
    w.real = static_cast<float>(h % 100000) / 8.0f;
    w.flag = (h & 1) != 0;
    // Strings of varying size, some spanning several database pages.
    w.text = std::to_string(h) + ":" + std::string(h % 9000, static_cast<char>('a' + index % 26));
    return w;
}

}  // namespace prefs_test
