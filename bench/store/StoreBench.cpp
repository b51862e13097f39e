// The store scene's costs: opening it from the menu until its first frame is drawn, and a scroll of
// its character list through 200 authored entries, each frame updated and drawn offscreen.
//   bench_store [--opens N] [--frames N] [--entries N] [--size WIDTHxHEIGHT]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenes/GameClient.hpp"
#include "core/GameData.hpp"
#include "economy/TemplateCharacter.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/json/Json.hpp"
#include "platform/ui/ScrollRect.hpp"
#include "platform/window/Window.hpp"
#include "scenes/GameScenes.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// ParseArgs overwrites these in place, so a value whose flag is absent keeps its default.
struct Options {
    int opens = 30;
    int frames = 600;
    int entries = 200;
    int width = 1280, height = 720;
};

const char* kUsage =
    "Usage: bench_store [--opens N] [--frames N] [--entries N] [--size WIDTHxHEIGHT]\n"
    "Opens the store scene from the menu N times (default 30), timing each open until the store's\n"
    "first frame is drawn offscreen, then scrolls the character list of --entries authored groups\n"
    "(default 200) for --frames frames (default 600), timing each frame. Prints median, p99 and max;\n"
    "exit code 1 when a target (open under 100 ms, frame under 4 ms at p99) is not met.\n";

// Stops at the first unknown flag, missing value or value out of range and returns false; main
// then prints the usage and exits with 2. Help never returns to main: it exits with 0 from in
// here.
bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i onto the flag's value, so the outer loop does not read it as a flag. Text after
        // the digits, as in "30x", leaves *end non-zero and is refused; an empty value parses as 0
        // and falls below every lo used here. The range is checked on the long, before narrowing
        // to int.
        auto number = [&](int& out, int lo, int hi) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (*end || v < lo || v > hi) return false;
            out = static_cast<int>(v);
            return true;
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--opens") {
            if (!number(o.opens, 1, 10000)) return false;
        } else if (a == "--frames") {
            if (!number(o.frames, 1, 1000000)) return false;
        } else if (a == "--entries") {
            if (!number(o.entries, 7, 5000)) return false;
        } else if (a == "--size") {
            if (i + 1 >= argc || std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width < 320 ||
                o.height < 240)
                return false;
        } else {
            return false;
        }
    }
    return true;
}

/// A copy of the authored data with groups added until the store's list has `entries` of them,
/// each holding a copy of a stock character under a new id.
fs::path DataWithEntries(const fs::path& folder, int entries) {
    const fs::path source = fs::path(ARENA_SOURCE_DIR) / "data";
    // The copy below reports an error on a file that already exists, so a leftover folder has to
    // go first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(source, folder, fs::copy_options::recursive);
    engine::Json kairo = engine::LoadJsonFile(folder / "catalogue" / "kairo.json");
    engine::Json databases = engine::LoadJsonFile(folder / "catalogue" / "databases.json");
    // A reference into databases: groups pushed here are written out with that document at the
    // end.
    engine::Json& groups = databases["databases"][0]["groups"];
    engine::Json extra = {{"characters", engine::Json::array()}};
    // Counts from the groups already there, so only the shortfall is added. With 7 groups and 200
    // entries, n runs from 7 to 199 and makes bench007 to bench199; with enough groups already,
    // nothing is added.
    for (int n = static_cast<int>(groups.size()); n < entries; ++n) {
        engine::Json c = kairo["characters"][1];
        // The limit of 5000 entries keeps n at four digits at most, so "bench4999" and its
        // terminator fit.
        char id[16];
        std::snprintf(id, sizeof id, "bench%03d", n);
        c["id"] = id;
        c["name"] = std::string("Sparring ") + std::to_string(n);
        c.erase("MissionData");
        extra["characters"].push_back(c);
        groups.push_back({{"name", c["name"]}, {"icon", kairo["characters"][1]["icon"]}, {"enabled", true},
                          {"characters", {id}}});
    }
    // Both streams are temporaries that close at the end of their statement, so the files are
    // complete before the caller loads the folder.
    std::ofstream(folder / "catalogue" / "zz-bench.json") << extra.dump(1);
    std::ofstream(folder / "catalogue" / "databases.json") << databases.dump(1);
    return folder;
}

struct Stats {
    double median = 0, p99 = 0, max = 0;
};

// Takes its own copy to sort. The percentile is the sample at index n x 0.99, rounded down: 600
// frames give index 594, but 30 opens give 29, the last one. Up to 100 samples, p99 is therefore
// the maximum. An even count takes the upper of its two middle samples as median.
Stats Summarise(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Stats s;
    if (ms.empty()) return s;
    s.median = ms[ms.size() / 2];
    s.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.99))];
    s.max = ms.back();
    return s;
}

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::fprintf(stderr, "bench_store: bad arguments\n%s", kUsage);
        return 2;
    }
    engine::SetLogEchoDefault(false);
    engine::LogSink::Current().SetEcho(false);
    // The process id keeps runs going on at the same time out of each other's data.
    const fs::path base = fs::temp_directory_path() / ("arena_bench_store_" + std::to_string(::getpid()));
    std::printf("preparing authored data with %d store entries ...\n", o.entries);
    std::fflush(stdout);
    const fs::path data = DataWithEntries(base / "data", o.entries);
    std::string error;
    auto client = arena::GameClient::Create(arena::GameClientConfig::For(base / "user", data), error);
    if (!client) {
        std::fprintf(stderr, "bench_store: %s\n", error.c_str());
        return 1;
    }
    client->StartRegistry();
    // Borrowed from client, so it must not be used after client.reset().
    engine::Engine& e = client->engine();
    engine::WindowOptions window;
    window.offscreen = true;
    window.audio = false;
    window.width = o.width;
    window.height = o.height;
    if (!engine::InstallWindow(e, window)) {
        std::fprintf(stderr, "bench_store: no offscreen drawing target\n");
        return 1;
    }
    arena::RegisterGameScenes(e, client->data(), arena::AuthoredSceneSettings(client->data()));
    e.LoadSceneNow("Game");
    e.TickFor(0.5);

    // Opening the store from the menu: the frame that loads it and the store's first frame.
    std::vector<double> opens;
    // The clock covers the load request and both ticks; going back to the menu is left out. All
    // opens share one client, so whatever the first one leaves cached is there for the later ones.
    for (int i = 0; i < o.opens; ++i) {
        const auto t0 = Clock::now();
        e.LoadScene("Loja");
        e.Tick(1.0 / 60.0);  // the scene is built at this frame's end
        e.Tick(1.0 / 60.0);  // the store's first frame: start-up, layout, drawing
        opens.push_back(Ms(t0, Clock::now()));
        // Without this check, a load that never happened would count as a very fast open.
        if (e.activeScene().name != "Loja") {
            std::fprintf(stderr, "bench_store: the store did not open\n");
            return 1;
        }
        e.LoadScene("Game");
        e.TickFor(0.1);
    }
    const Stats open = Summarise(opens);

    // Scrolling the list from top to bottom and back, one step a frame.
    e.LoadScene("Loja");
    e.TickFor(0.5);
    auto* list = e.FindComponent<arena::TemplateCharacterManager>();
    engine::ScrollRect* scroll = list ? list->_scrollRect : nullptr;
    // A shorter list would make the scroll figures describe less work than the entries asked for.
    if (!list || !scroll || list->ElementDataCount() < o.entries) {
        std::fprintf(stderr, "bench_store: the character list has %d entries, not %d\n",
                     list ? list->ElementDataCount() : 0, o.entries);
        return 1;
    }
    std::vector<double> frames;
    const int sweep = 300;
    for (int f = 0; f < o.frames; ++f) {
        // k runs 0 to 599 and folds at 300: y is 1 at k = 0, 0.5 at 150, 0 at 300 and 0.5 again at
        // 450. The default 600 frames make exactly one trip down and back.
        const int k = f % (2 * sweep);
        const float y = 1.0f - static_cast<float>(k < sweep ? k : 2 * sweep - k) / static_cast<float>(sweep);
        const auto t0 = Clock::now();
        // Set inside the timed span, so the cost of moving the list counts towards the frame.
        scroll->SetVerticalNormalizedPosition(y);
        e.Tick(1.0 / 60.0);
        frames.push_back(Ms(t0, Clock::now()));
    }
    const Stats frame = Summarise(frames);

    std::printf("store bench at %dx%d, drawn offscreen, %d list entries (%d row objects)\n", o.width, o.height,
                list->ElementDataCount(), list->ActiveElementCount());
    std::printf("%-34s %9s %9s %9s\n", "", "median_ms", "p99_ms", "max_ms");
    std::printf("%-34s %9.2f %9.2f %9.2f   (%d opens)\n", "open from the menu + first frame", open.median, open.p99,
                open.max, o.opens);
    std::printf("%-34s %9.2f %9.2f %9.2f   (%d frames)\n", "scrolling frame", frame.median, frame.p99, frame.max,
                o.frames);
    // Judged on the unrounded p99, so 3.997 ms prints as 4.00 and still meets the target. With the
    // default 30 opens, the slowest one alone decides.
    const bool openOk = open.p99 < 100.0, frameOk = frame.p99 < 4.0;
    std::printf("targets: open under 100 ms: %s; frame under 4 ms: %s\n", openOk ? "met" : "NOT met",
                frameOk ? "met" : "NOT met");
    // The client goes first because its user folder lies under base.
    client.reset();
    fs::remove_all(base);
    return openOk && frameOk ? 0 : 1;
}
