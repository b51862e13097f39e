/*
 * Checks an address and passes it either to the opener set for the calling thread or to xdg-open.
 * OpenURL does the check before choosing, so a replacement opener also sees only accepted
 * addresses. Text from outside goes through ForLog before it is logged.
 */
#include "platform/http/OpenUrl.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/http/HttpTypes.hpp"

extern char** environ;

namespace engine {
namespace {

thread_local UrlOpener t_opener;

/// The address as it may appear in a log line: printable ASCII only, at most 200 characters.
std::string ForLog(std::string_view text) {
    std::string out;
    // Line breaks and other control bytes become '?', so the text stays on one log line. An
    // address of 250 characters gives 200 and then "...".
    for (unsigned char c : text.substr(0, 200)) out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    if (text.size() > 200) out += "...";
    return out;
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as no display.
        if (value && *value) return true;
    }
    return false;
}

bool OpenInSystemBrowser(const std::string& address) {
    if (!HasDisplay()) {
        Debug::LogWarning("OpenURL: no display to show a browser on; not opening " + ForLog(address));
        return false;
    }
    return LaunchWithArgument("xdg-open", address);
}

}  // namespace

bool OpenURL(std::string_view address) {
    if (!IsHttpAddress(address)) {
        Debug::LogWarning("OpenURL: refused an address that is not http or https: " + ForLog(address));
        return false;
    }
    const std::string text(address);
    return t_opener ? t_opener(text) : OpenInSystemBrowser(text);
}

void SetUrlOpener(UrlOpener opener) { t_opener = std::move(opener); }

// True means only that the process started; its exit status is collected but not used.
bool LaunchWithArgument(const std::string& program, const std::string& argument) {
    // The array must end with a null pointer. The casts only satisfy the parameter type, as
    // posix_spawnp does not change the strings.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Debug::LogWarning("OpenURL: could not start " + ForLog(program));
        return false;
    }
    // waitpid blocks until the program exits, so it runs on a detached thread; without it the
    // ended child would remain as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace engine
