// The menu toolkit in a window, for looking at it and taking screenshots:
//   ui_toolkit_demo [--screenshot FILE [--frames N]] [--offscreen] [--software] [--size WxH] [--mute]
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/json/Json.hpp"
#include "platform/render/ArtLibrary.hpp"
#include "platform/window/Window.hpp"
#include "ui/ToolkitDemoScene.hpp"

// Exits with 2 for bad arguments and 1 when the art cannot be loaded or no window can be
// installed; otherwise the frame loop's result is the exit code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::WindowOptions options;
    options.title = "arena — menu toolkit";
    options.audio = false;
    std::string error;
    // Parsing takes the options it knows out of `args`, so whatever remains after a success is
    // unknown: a leftover "--foo" is reported as "unknown argument --foo".
    if (!engine::ParseWindowArguments(args, options, &error) || !args.empty()) {
        std::fprintf(stderr, "%s\nusage: ui_toolkit_demo [--screenshot FILE [--frames N]] [--offscreen] [--software] "
                             "[--size WxH] [--hidden]\n",
                     error.empty() ? ("unknown argument " + args.front()).c_str() : error.c_str());
        return 2;
    }
    // Only the art loading is guarded; a DataError thrown later would not be caught here.
    try {
        engine::ArtLibrary::LoadShared(engine::ArtLibrary::DefaultFolder());
    } catch (const engine::DataError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    engine::Engine e;
    e.time().targetFrameRate = 60;
    e.time().vSyncCount = 0;
    // The scene is built only once there is something to draw into.
    if (!engine::InstallWindow(e, options)) {
        std::fprintf(stderr, "nothing to draw into\n");
        return 1;
    }
    arena::BuildToolkitDemoScene(e);
    return engine::RunFrameLoop(e);
}
