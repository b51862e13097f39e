#pragma once
// File-system steps for creating files completely or not at all: temporary names, syncing, and
// moving into place without ever replacing an existing file.
#include <filesystem>
#include <string>

namespace engine::prefs_detail {

/// A fresh temporary path next to `target` (hidden, unique per process and call).
std::filesystem::path TemporaryPathFor(const std::filesystem::path& target);

/// Removes temporary files of `target` (see TemporaryPathFor) left by processes that no longer run,
/// for example when one was killed while creating the file.
void RemoveStaleTemporaries(const std::filesystem::path& target);

/// Flushes a file's content to the disk; false with `error` on failure.
bool SyncFile(const std::filesystem::path& path, std::string& error);

/// Flushes a folder's entries (after a file was created or moved in it).
bool SyncFolder(const std::filesystem::path& folder, std::string& error);

/// Result of PublishFile.
enum class PublishResult { Published, AlreadyExists, Failed };

/// Moves the complete file `from` to `to` atomically, unless `to` already exists (then `from` is
/// removed and AlreadyExists returned). Never replaces an existing file.
PublishResult PublishFile(const std::filesystem::path& from, const std::filesystem::path& to,
                          std::string& error);

/// Text of the current errno.
std::string ErrnoText();

}  // namespace engine::prefs_detail
