// The menu's background art (the night sky and its stars) stays behind the interface: no part of
// it shows on a button, whether the button is live or switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "UiScriptPlayer.hpp"
#include "platform/render/Png.hpp"

namespace {

TEST(MenuBackground, NothingOfTheSkyShowsOnAButton) {
    test_support::UiScriptPlayer player;
    // Offline, the online buttons are switched off: the ones that used to let the stars through.
    const auto r = player.Play("click Registration Skip/PlayOffline\nclick Input\ntype Kai\nkey Return\nscene Game\n"
                               "wait 0.5\nscreenshot " + player.File("menu.png").string() + "\ndump\n",
                               {"--size", "1920x1080"});
    ASSERT_EQ(r.exitCode, 0) << r.Explain();
    engine::RgbaImage picture;
    std::string error;
    ASSERT_TRUE(engine::ReadPng(player.File("menu.png"), picture, &error)) << error;
    int checked = 0, dimmed = 0;
    for (const engine::Json& c : r.LastDump()) {
        if (c["kind"] != "button" || c["text"].get<std::string>().size() < 4) continue;
        const int x = c["rect"][0], y = c["rect"][1], w = c["rect"][2], h = c["rect"][3];
        if (w < 120 || h < 40 || x + w > picture.width || y + h > picture.height) continue;
        // Left of a short centred label the button shows nothing but its own flat fill.
        if (c["text"].get<std::string>().size() > 7) continue;
        int lo = 255, hi = 0;
        for (int py = y + 8; py < y + h - 8; ++py)
            for (int px = x + 12; px < x + w / 4; ++px) {
                const engine::Color32 p = picture.At(px, py);
                const int v = std::max({int(p.r), int(p.g), int(p.b)});
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        EXPECT_LE(hi - lo, 24) << c["path"] << " (" << c["text"] << "): something behind it shows on it";
        ++checked;
        if (!c["interactable"].get<bool>()) ++dimmed;
    }
    EXPECT_GE(checked, 6);
    EXPECT_GE(dimmed, 1) << "no switched-off button was looked at";
}

}  // namespace
