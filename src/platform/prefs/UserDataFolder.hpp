#pragma once
// Where this user's saved data lives on the device.
#include <filesystem>
#include <string>

namespace engine {

/// This user's data folder: `overrideDir` when given, else $XDG_DATA_HOME/arena or ~/.local/share/arena.
/// The folder is created (mode 0700) when missing. Returns an empty path on failure; the reason is
/// logged and, when `error` is given, stored there.
std::filesystem::path UserDataFolder(const std::filesystem::path& overrideDir = {},
                                     std::string* error = nullptr);

}  // namespace engine
