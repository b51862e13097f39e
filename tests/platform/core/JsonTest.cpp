/*
 * Checks how JSON is read, refused and written. JsonReader carries its path along as it steps into
 * members and elements, so a failed read can say where it was and what it wanted. LoadJsonFile
 * reports bad files through the same DataError, while ParseJson returns an empty result instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ScratchFolder.hpp"
#include "platform/json/Json.hpp"

using namespace engine;

namespace {

TEST(Json, ReaderNamesFilePathAndExpectation) {
    Json doc = Json::parse(R"({"chars":[{"id":"00","speed":2.5},{"id":7}], "n": 3.0, "big": 1e12})");
    JsonReader r(doc, "catalogue.json");
    EXPECT_EQ(r.Array("chars")[0].String("id"), "00");
    EXPECT_EQ(r.Int("n"), 3) << "an integer-valued float reads as an int";
    struct Case {
        std::function<void()> read;
        std::string path, expected;
    };
    // Reads are wrapped in lambdas so that each one throws inside the try below. 2.5 fails as an
    // integer for its fraction, 1e12 because it is too large for an int.
    std::vector<Case> cases = {
        {[&] { r.Array("chars")[1].String("id"); }, "$.chars[1].id", "a string"},
        {[&] { r.At("missing"); }, "$.missing", "a member \"missing\""},
        {[&] { r.Array("chars")[0].Int("speed"); }, "$.chars[0].speed", "an integer"},
        {[&] { r.Int("big"); }, "$.big", "an integer"},
        {[&] { r.IntInRange("n", 0, 2); }, "$.n", "an integer from 0 to 2 (found 3)"},
        {[&] { r.At("chars").At(5); }, "$.chars[5]", "an element at this index"},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const DataError& e) {
            EXPECT_EQ(e.file(), "catalogue.json");
            EXPECT_EQ(e.path(), c.path);
            EXPECT_EQ(e.expected(), c.expected);
        }
    }
}

TEST(Json, BadFilesGiveADataErrorNamingTheFile) {
    // A folder of this run alone: runs side by side must not write or remove each other's files.
    const test_support::ScratchFolder scratch("arena-json-test");
    const std::filesystem::path& folder = scratch.path();
    struct Case {
        std::string name, text, path, expectedStart;
    };
    const std::vector<Case> cases = {
        {"broken.json", "{\n  \"a\": 1,\n  \"b\": ]\n}", "line 3, column 8", "valid JSON"},
        {"overflow.json", "{\"speed\": 1e999}", "$", "values the game can hold"},
        {"huge.json", "[" + std::string(kMaxDataFileBytes, ' ') + "]", "$", "a data file of at most 16 MiB"},
    };
    for (const auto& c : cases) {
        const auto path = folder / c.name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read. Binary mode keeps the byte count exact.
        std::ofstream(path, std::ios::binary) << c.text;
        try {
            LoadJsonFile(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const DataError& e) {
            EXPECT_EQ(e.file(), path.string()) << c.name;
            EXPECT_EQ(e.path(), c.path) << c.name;
            // Only the start is compared, so the message may go on with details.
            EXPECT_EQ(e.expected().rfind(c.expectedStart, 0), 0u) << c.name << ": " << e.expected();
        }
    }
    EXPECT_THROW(LoadJsonFile("/nonexistent/file.json"), DataError);
    EXPECT_THROW(LoadJsonFile(folder), DataError) << "a folder is not a data file";
}

TEST(Json, WritesDeclaredOrderAndFloatsAsFloats) {
    Json j;
    // The keys are not in alphabetical order, so sorted output would fail. The 2.0f must keep its
    // ".0", or it would read back as an integer.
    j["data"] = "00";
    j["value"] = 2.0f;
    j["count"] = 0;
    EXPECT_EQ(ToJsonText(j), R"({"data":"00","value":2.0,"count":0})");
    EXPECT_FALSE(ParseJson("{not json").has_value());
    EXPECT_TRUE(ParseJson("[1,2]").has_value());
}

}  // namespace
