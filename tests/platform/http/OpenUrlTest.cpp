// Opening addresses: only http and https addresses get through, nothing is opened without a
// display, and the address reaches the browser program as one argument, never through a shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/core/Log.hpp"
#include "platform/http/HttpTypes.hpp"
#include "platform/http/OpenUrl.hpp"

namespace {
namespace fs = std::filesystem;

// Checks which addresses may be opened and how one is handed to the browser program. A single
// table of addresses drives both IsHttpAddress and OpenURL, so the two have to agree on each row.
// For OpenURL the tests put a callback in place of the opener or remove the display variables,
// while LaunchWithArgument really starts a small script that records what it was given. The opener
// and the log outlive a test, so the fixture clears the log before each one and resets the opener
// after it.
struct AddressCase {
    const char* address;
    bool accepted;
};

// The scheme is matched without regard to case, and a host is required. Spaces, control characters
// and non-ASCII bytes are refused wherever they stand; a leading space is not trimmed.
const AddressCase kAddresses[] = {
    {"http://example.com", true},
    {"https://example.com/path?q=1#top", true},
    {"HTTPS://Example.COM/", true},
    {"http://127.0.0.1:8080/version", true},
    {"https://example.com/?a=$(id)&b=`id`;c|d", true},  // harmless characters of a URL
    {"", false},
    {"example.com", false},
    {"ftp://example.com/file", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"http://", false},
    {"http:///path", false},
    {"https://@host", false},
    {"http://exa mple.com", false},
    {"http://example.com/\n", false},
    {"http://example.com/\x7f", false},
    {"https://ex\xc3\xa4mple.com", false},
    {" http://example.com", false},
    {"-http://example.com", false},
};

TEST(HttpAddressTest, OnlyHttpAndHttpsAddressesWithAHostAreAccepted) {
    for (const auto& c : kAddresses) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(engine::IsHttpAddress(c.address), c.accepted);
    }
    // The prefix has 9 characters, so the lengths are 4009 and 5009; the length limit lies
    // somewhere between.
    EXPECT_TRUE(engine::IsHttpAddress("http://h/" + std::string(4000, 'a')));
    EXPECT_FALSE(engine::IsHttpAddress("http://h/" + std::string(5000, 'a')));
}

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogSink::Current().SetEcho(false);
        engine::LogSink::Current().Clear();
    }
    // Drops the test's lambda, which refers to a local vector that is gone once the test has
    // returned.
    void TearDown() override { engine::SetUrlOpener({}); }
};

TEST_F(OpenUrlTest, OnlyAcceptedAddressesReachTheOpener) {
    std::vector<std::string> opened;
    engine::SetUrlOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    for (const auto& c : kAddresses) {
        SCOPED_TRACE(c.address);
        const size_t before = opened.size();
        EXPECT_EQ(engine::OpenURL(c.address), c.accepted);
        EXPECT_EQ(opened.size(), before + (c.accepted ? 1 : 0));
        if (c.accepted) {
            EXPECT_EQ(opened.back(), c.address);
        }
    }
    EXPECT_TRUE(engine::LogSink::Current().Contains("not http or https"));
}

TEST_F(OpenUrlTest, WithoutADisplayNothingIsOpened) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Copied because unsetenv may invalidate what getenv returned. Afterwards the pointers are
    // used only to tell "was unset" from "was empty".
    const std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_FALSE(engine::OpenURL("https://example.com/"));
    EXPECT_TRUE(engine::LogSink::Current().Contains("no display"));
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

TEST_F(OpenUrlTest, TheAddressIsOneArgumentAndNoShellSeesIt) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("open-url-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "fake-browser";
    const fs::path out = dir / "argument";
    {
        std::ofstream s(script);
        // The script writes the argument count and the first argument to a temporary name and then
        // renames it, so the waiting loop below never finds a half-written file.
        s << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '" << out.string()
          << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);
    // A shell evaluating this would create the file "pwned" through $(touch ...) and cut the
    // address at the semicolon.
    const std::string address = "https://example.com/?a=$(touch " + (dir / "pwned").string() + ")&b=`id`;c";
    ASSERT_TRUE(engine::LaunchWithArgument(script.string(), address));
    for (int i = 0; i < 10000 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::ifstream in(out);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "1|" + address);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(engine::LaunchWithArgument((dir / "missing-program").string(), address));
    fs::remove_all(dir);
}

}  // namespace
