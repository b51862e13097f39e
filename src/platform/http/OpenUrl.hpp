#pragma once
// Opening an address in the system's browser.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Opens an http or https address (IsHttpAddress) in the system's browser. Anything else is
/// refused; so is every address when no display is available. False, with a log line, when
/// the address was not handed to a browser.
bool OpenURL(std::string_view address);

/// What OpenURL does with an accepted address on the calling thread: gives whether it was opened.
using UrlOpener = std::function<bool(const std::string& address)>;

/// Replaces, for the calling thread, what OpenURL does with accepted addresses (tests and tools);
/// an empty opener restores the system browser.
void SetUrlOpener(UrlOpener opener);

/// Starts `program` (looked up in PATH) with `argument` as its only argument, without a shell and
/// with standard input from /dev/null; the process is reaped in the background. False when it
/// could not be started.
bool LaunchWithArgument(const std::string& program, const std::string& argument);

}  // namespace engine
