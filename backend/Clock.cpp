/*
 * Supplies Unix seconds from the system clock or from a file that is read again on each call.
 */
#include "Clock.hpp"

#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>

namespace arena::backend {

std::int64_t SystemClock::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

FileClock::FileClock(std::string path) : path_(std::move(path)), last_(SystemClock().Now()) {}

std::int64_t FileClock::Now() const {
    std::ifstream in(path_);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) {
        text.pop_back();
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "1716940799" counts, while "17169x" or an empty file
    // yields the last good value.
    if (!text.empty() && error == std::errc{} && end == text.data() + text.size()) {
        // Atomic, and mutable in the class, because Now is const and several threads may call it.
        last_.store(value);
        return value;
    }
    return last_.load();
}

}  // namespace arena::backend
