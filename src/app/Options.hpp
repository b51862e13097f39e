#pragma once
// Command-line options of the game client.
#include <optional>
#include <string>
#include <vector>

namespace arena {

/// What `arena` was asked to do.
struct ClientOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool status = false;
    std::string userDir;   ///< --user-dir: overrides the user data folder
    std::string dataDir;   ///< --data-dir: overrides the authored data folder
    std::string screenshot;  ///< --screenshot FILE
    int frames = 60;         ///< --frames N (with --screenshot)
    bool practice = false;
    std::string character;  ///< --character ID (practice)
    int form = -1;          ///< --form N (practice)
    int skin = -1;          ///< --skin N (practice)
    int map = -1;           ///< --map N (practice)
    std::string script;     ///< --script FILE (practice)
    bool trace = false;
    std::string server;     ///< --server HOST:PORT
    std::string directory;  ///< --directory URL: web backend whose server directory lists live servers
    std::string scene;      ///< --scene NAME
    double seconds = 0;     ///< --seconds S: stop after this much play (0: until closed)
    std::string uiScript;   ///< --ui-script FILE: play this script against the menus
    int width = 1280;       ///< --size WIDTHxHEIGHT: the window's (or the offscreen picture's) size
    int height = 720;
    int language = -1;      ///< --language en|pt|es: store this language first (-1: keep the stored one)
};

/// Parses argv; on a mistake returns nullopt and puts a one-line reason in `error`.
std::optional<ClientOptions> ParseClientOptions(const std::vector<std::string>& args, std::string& error);

/// The text printed by --help.
std::string ClientUsage();

}  // namespace arena
