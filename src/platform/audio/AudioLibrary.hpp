#pragma once
// The game's sounds (data/audio.json): effect and music descriptions read at load and synthesised
// into samples when a clip is first played.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Audio.hpp"

namespace engine {

/// Clips made from authored descriptions. The effect list keeps the authored order: the game plays
/// effects by index (0 landing, 1 and 2 the combo blows, 3 jump, …, 6 button press).
class AudioLibrary {
public:
    /// Effects the list must at least hold (the game reaches index 6).
    static constexpr size_t kMinEffects = 7;

    /// Reads and synthesises a file; throws DataError naming the file, the JSON path and what was
    /// expected (a broken file changes nothing).
    void LoadFile(const std::filesystem::path& file);
    /// Reads JSON text as if it were the file `fileName`.
    void LoadText(std::string_view json, const std::string& fileName);

    /// The clip of that name (effect, named sound, music, or an alias of one), or null.
    AudioClipPtr Clip(std::string_view name) const;
    /// Effect `index` of the authored list, or null outside it.
    AudioClipPtr Effect(size_t index) const;
    /// The authored effect list.
    const std::vector<AudioClipPtr>& effects() const { return effects_; }
    /// The music loop of that name ("menu", "battle"), or null.
    AudioClipPtr Music(std::string_view name) const;
    /// Every effect and music clip (each once; aliases name some of them).
    std::vector<AudioClipPtr> AllClips() const;
    /// Every clip name, sorted.
    std::vector<std::string> ClipNames() const;
    int sampleRate() const { return sampleRate_; }

    /// The library every engine plays from. On first use it loads DefaultFile(); a broken file
    /// is logged and an empty library is used (call LoadShared at start to fail loudly).
    static std::shared_ptr<const AudioLibrary> Shared();
    static void SetShared(std::shared_ptr<const AudioLibrary> library);
    /// Loads `file` and makes it the shared library; throws DataError.
    static void LoadShared(const std::filesystem::path& file);
    /// data/audio.json of the source tree this build was configured with.
    static std::filesystem::path DefaultFile();

private:
    friend class AudioLoader;
    int sampleRate_ = 22050;
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
    std::map<std::string, AudioClipPtr, std::less<>> music_;
    std::map<std::string, AudioClipPtr, std::less<>> aliases_;
    std::vector<AudioClipPtr> effects_;
};

}  // namespace engine
