/*
 * Reads the registry settings from the data directory, checking each number against its own range
 * before comparing the two key bounds.
 */
#include "core/GameData.hpp"

#include <string>

#include "platform/json/Json.hpp"

namespace arena {

RegistrySettings LoadRegistrySettings(const std::filesystem::path& dataDir) {
    const auto file = dataDir / "settings.json";
    engine::Json doc = engine::LoadJsonFile(file);
    engine::JsonReader r(doc, file.string());
    r.RequireObject();
    RegistrySettings s;
    s.version = r.IntInRange("version", 0, 1 << 30);
    s.customize = r.Bool("Customize", false);
    s.installKeyMin = r.IntInRange("installKeyMin", 1, 99999);
    s.installKeyMax = r.IntInRange("installKeyMax", 1, 99999);
    // Each bound can be valid alone yet form an empty range, such as 500 to 400; equal bounds
    // pass.
    if (s.installKeyMax < s.installKeyMin)
        r.At("installKeyMax").Fail("a number not below installKeyMin (" + std::to_string(s.installKeyMin) + ")");
    return s;
}

}  // namespace arena
