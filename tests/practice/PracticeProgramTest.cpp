// The practice mode of the `arena` program: options, script errors and the trace on stdout.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/json/Json.hpp"
#include "platform/render/Png.hpp"
#include "ScratchFolder.hpp"

namespace {

// Runs the built arena binary as a child process through the shell and judges it from outside, by
// its exit status, its two output streams and a screenshot. A test writes a script into its
// scratch folder, Run builds the command line and waits for the program, and the returned Result
// holds the texts to parse or search. The streams go to fixed file names in that folder, so a
// second Run overwrites the first one's files, while the earlier Result keeps its own copies.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

class PracticeProgram : public ::testing::Test {
protected:

    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before the program can open it. A second call in the same test replaces the earlier
    // script, since the name is fixed.
    std::filesystem::path Script(const std::string& text) {
        const auto file = dir / "script.txt";
        std::ofstream(file) << text;
        return file;
    }

    // Runs the program with `args` (the user folder and data folder are added).
    Result Run(const std::string& args) {
        const auto outFile = dir / "out.txt", errFile = dir / "err.txt";
        // The dummy SDL drivers let the program run on a machine without a display or sound
        // device. `args` goes in unquoted so that it can hold several options; callers put their
        // own quotes around paths.
        const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(ARENA_BINARY_DIR) + "/src/app/arena --user-dir '" + (dir / "user").string() +
                                "' --data-dir '" + std::string(ARENA_SOURCE_DIR) + "/data' " + args + " > '" +
                                outFile.string() + "' 2> '" + errFile.string() + "'";
        Result r;
        const int raw = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code: on Linux exit code 2 arrives as
        // 512. Whatever is not a normal exit becomes -1, a status that no test here expects.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::stringstream o, e;
        // An empty file sets the fail bit on the string stream, but str() still returns an empty
        // string, which the check for a silent stdout relies on.
        o << std::ifstream(outFile).rdbuf();
        e << std::ifstream(errFile).rdbuf();
        r.out = o.str();
        r.err = e.str();
        return r;
    }

    // Must stay above `dir`: members are initialised in declaration order, and `dir` takes its
    // path from this one.
    test_support::ScratchFolder scratch{"arena-practice-program"};
    const std::filesystem::path dir = scratch.path();
};

TEST_F(PracticeProgram, ScriptedTraceGoesToStandardOutput) {
    const auto script = Script("# walk right for half a second\n0.5 press D\n1.0 release D\n1.5 end\n");
    const Result r = Run("--headless --practice --character 03 --map 1 --script '" + script.string() + "' --trace");
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    // The first line describes the arena and the fighter; the loop below reads the lines after it.
    auto header = engine::ParseJson(line);
    ASSERT_TRUE(header) << line;
    EXPECT_EQ((*header)["arena"]["map"], 1);
    EXPECT_EQ((*header)["fighter"]["character"], "03");
    int frames = 0;
    double walked = 0.0, startX = 0.0;
    while (std::getline(lines, line)) {
        auto j = engine::ParseJson(line);
        ASSERT_TRUE(j) << line;  // nothing but JSON on stdout
        // Lines without an x are valid output but are not counted as frames.
        if (!j->contains("x")) continue;
        // Measured from the first frame, so the result does not depend on where the fighter
        // starts. `walked` ends as the net shift at the last frame, not the length of the path.
        if (frames == 0) startX = (*j)["x"].get<double>();
        walked = (*j)["x"].get<double>() - startX;
        ++frames;
    }
    EXPECT_EQ(frames, 90);  // 1.5 s at 60 frames per second
    EXPECT_GT(walked, 0.5);
}

TEST_F(PracticeProgram, BadInputStopsWithAReason) {
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    const auto bad = Script("0.5 press D\n1 fly\n");
    // Trouble with the script ends with status 2, an unknown character or map with status 1.
    const Case cases[] = {
        {"--headless --practice --script '" + bad.string() + "' --trace", 2,
         bad.string() + ": line 2: unknown command 'fly' (press, release, set or end)"},
        {"--headless --practice --script '" + (dir / "missing.txt").string() + "'", 2,
         "cannot read the practice script"},
        {"--headless --practice --script '" + dir.string() + "'", 2, "it is not a file"},
        {"--headless --practice --character nobody", 1, "no character \"nobody\" in the catalogue"},
        {"--headless --practice --map 12", 1, "no map 12"},
    };
    for (const auto& c : cases) {
        const Result r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        // Holds for the case with --trace too: not even the header line may come out before the
        // script is rejected.
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
}

TEST_F(PracticeProgram, TheWindowShowsTheArenaWithItsHud) {
    // Charging once landed: the energy bar fills while the aura shows.
    const auto script = Script("0.6 press O\n");
    const auto shot = dir / "practice.png";
    // No --headless here, as the picture needs the rendered window. The script has no end command,
    // so --frames sets the length: at 60 frames per second the press at 0.6 s comes near frame 36
    // and leaves about 54 frames of charging.
    const Result r = Run("--practice --script '" + script.string() + "' --screenshot '" + shot.string() + "' --frames 90");
    ASSERT_EQ(r.status, 0) << r.err;
    engine::RgbaImage image;
    std::string error;
    ASSERT_TRUE(engine::ReadPng(shot, image, &error)) << error;
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 720);
    // The fighter's panel in the top left corner: a full red health bar and a partly filled
    // blue energy bar.
    auto count = [&](int x0, int y0, int x1, int y1, auto match) {
        int n = 0;
        // The right and bottom bounds are exclusive, so (0, 0, 460, 160) covers 460 x 160 pixels.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += match(image.At(x, y)) ? 1 : 0;
        return n;
    };
    const int red = count(0, 0, 460, 160, [](engine::Color32 c) { return c.r > 200 && c.g < 100 && c.b < 100; });
    const int blue = count(0, 0, 460, 160, [](engine::Color32 c) { return c.b > 200 && c.r < 120 && c.g < 180; });
    EXPECT_GT(red, 2000);
    EXPECT_GT(blue, 300);
    EXPECT_LT(blue, red);  // the energy bar is not full
}

}  // namespace
