// What the real arena program loads: a status query needs none of the window, font, sound or HTTP
// libraries (they are opened when first wanted), and a run that draws still gets its fonts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "UiScriptPlayer.hpp"

namespace {

using test_support::UiScriptPlayer;
using test_support::UiScriptResult;

// The dynamic loader reports every library it opens on standard error while LD_DEBUG=files is set
// (the children of this test inherit it).
struct LoaderReport {
    LoaderReport() { setenv("LD_DEBUG", "files", 1); }
    ~LoaderReport() { unsetenv("LD_DEBUG"); }
};

bool Loaded(const UiScriptResult& r, const std::string& soname) {
    return r.err.find("file=" + soname) != std::string::npos;
}

TEST(StartupLibraries, AStatusQueryLoadsNoWindowSoundFontOrHttpLibraryAndADrawingRunDoes) {
    UiScriptPlayer player;
    UiScriptResult status, drawn;
    const auto shot = player.File("shot.png");
    {
        LoaderReport report;
        status = player.Run({"--headless", "--status"});
        drawn = player.Play("screenshot " + shot.string() + "\n");
    }
    ASSERT_EQ(status.exitCode, 0) << status.err.substr(0, 2000);
    ASSERT_FALSE(status.lines.empty()) << "no status line in: " << status.out;
    EXPECT_TRUE(status.lines.front().contains("balances"));
    ASSERT_TRUE(Loaded(status, "libsqlite3.so.0")) << "the loader's report is missing: " << status.err.substr(0, 500);
    for (const char* lib : {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0", "libSDL2_mixer-2.0.so.0", "libcurl.so.4",
                            "libpqxx-6.4.so"})
        EXPECT_FALSE(Loaded(status, lib)) << lib << " was loaded for --status";

    ASSERT_EQ(drawn.exitCode, 0) << drawn.err.substr(drawn.err.size() > 3000 ? drawn.err.size() - 3000 : 0);
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_TRUE(Loaded(drawn, "libSDL2_ttf-2.0.so.0")) << "text is drawn with the font library, opened on demand";
    EXPECT_EQ(drawn.err.find("text will not be drawn"), std::string::npos);
}

}  // namespace
