#pragma once

#include <filesystem>
#include <string>

namespace test_support {

/// A fresh empty folder under the temporary directory, removed with everything in it at the end.
class ScratchFolder {
public:
    /// Creates `<temp>/<prefix>-XXXXXX`; throws std::runtime_error when it cannot.
    explicit ScratchFolder(const std::string& prefix = "arena-test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    /// The folder.
    const std::filesystem::path& path() const { return path_; }
    /// A name inside the folder.
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
