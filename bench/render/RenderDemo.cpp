// The showcase arena frame in a window, for looking at the drawing and taking screenshots:
//   render_demo [--screenshot FILE [--frames N]] [--offscreen] [--software] [--size WxH] [--mute]
#include <cstdio>
#include <string>
#include <vector>

#include "ShowcaseScene.hpp"
#include "platform/audio/AudioLibrary.hpp"
#include "platform/core/Engine.hpp"
#include "platform/json/Json.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/window/Window.hpp"

// Settles arguments, then loads art and sound, then opens the window and builds the scene, so a
// bad option or data file ends the program before any window exists. The exit code is 2 for bad
// arguments and 1 for a failed load or window.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::WindowOptions options;
    options.title = "arena — drawing showcase";
    std::string error;
    // Whatever the parser leaves in args is unknown to it and counts as an error too. The error
    // text can then be empty, so the first leftover is named instead.
    if (!engine::ParseWindowArguments(args, options, &error) || !args.empty()) {
        std::fprintf(stderr,
                     "%s\nusage: render_demo [--screenshot FILE [--frames N]] [--offscreen] [--software] "
                     "[--size WxH] [--hidden] [--mute]\n",
                     error.empty() ? ("unknown argument " + args.front()).c_str() : error.c_str());
        return 2;
    }
    try {
        engine::ArtLibrary::LoadShared(engine::ArtLibrary::DefaultFolder());
        engine::AudioLibrary::LoadShared(engine::AudioLibrary::DefaultFile());
    } catch (const engine::DataError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    engine::Engine e;
    e.time().targetFrameRate = 60;
    e.time().vSyncCount = 0;
    if (!engine::InstallWindow(e, options)) {
        std::fprintf(stderr, "nothing to draw into\n");
        return 1;
    }
    showcase::Build(e);
    // Without a track of this name the demo runs on with no music.
    if (auto music = engine::AudioLibrary::Shared()->Music("battle")) e.audio().PlayLoop(music);
    return engine::RunFrameLoop(e);
}
