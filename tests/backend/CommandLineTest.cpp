// The arena-backend program's command line: every command answers --help and --version, and
// mistakes are usage errors (exit status 2) that change nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "AdminCommands.hpp"
#include "BackendProcess.hpp"
#include "TestDatabase.hpp"

namespace arena::backend::testing {
namespace {

// Gives each command as its list of words. The two commands outside the admin table are written by
// hand; the rest come from AdminCommands(), whose names are cut at single spaces, so "version
// publish" becomes {"version", "publish"}. A command added to that table is therefore covered by
// the help and version test without a change here.
std::vector<std::vector<std::string>> AllCommands() {
    std::vector<std::vector<std::string>> commands = {{"serve"}, {"public-key"}};
    for (const auto& command : AdminCommands()) {
        std::vector<std::string> words;
        std::size_t start = 0;
        // The cut ends when start passes the length. For "codes list" (10 characters) the first
        // turn takes "codes" and sets start to 6; the second finds no space, takes "list" and sets
        // start to 11. Because of the <=, even an empty name gives one empty word, so command[0]
        // below exists.
        while (start <= command.words.size()) {
            const std::size_t space = command.words.find(' ', start);
            const std::size_t end = space == std::string::npos ? command.words.size() : space;
            words.push_back(command.words.substr(start, end - start));
            start = end + 1;
        }
        commands.push_back(words);
    }
    return commands;
}

TEST(BackendCommandLine, EveryCommandAnswersHelpAndVersion) {
    std::string out;
    ASSERT_EQ(RunBackendCommand({"--version"}, &out), 0);
    const std::string version = out;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(version.rfind("arena-backend ", 0), 0u);
    ASSERT_EQ(RunBackendCommand({"--help"}, &out), 0);
    for (const auto& command : AllCommands()) {
        // Only the first word is looked up, with the two spaces of indentation before it, so a
        // mention inside a sentence after a single space does not count.
        EXPECT_NE(out.find("  " + command[0]), std::string::npos) << command[0];
    }
    // Taken by value, since --version is appended to the copy further down; help is copied before
    // that and gets only --help.
    for (auto command : AllCommands()) {
        const std::string name = command.size() == 1 ? command[0] : command[0] + " " + command[1];
        auto help = command;
        help.push_back("--help");
        std::string text;
        EXPECT_EQ(RunBackendCommand(help, &text), 0) << name;
        EXPECT_EQ(text.rfind("usage: arena-backend " + name, 0), 0u) << name << ": " << text;
        EXPECT_NE(text.find("--version"), std::string::npos) << name;
        command.push_back("--version");
        EXPECT_EQ(RunBackendCommand(command, &text), 0) << name;
        EXPECT_EQ(text, version) << name;
    }
}

TEST(BackendCommandLine, MistakesAreUsageErrorsAndTouchNoDatabase) {
    const std::string folder = MakeTempFolder();
    const std::string db = "sqlite:" + folder + "/never.db";
    // Each row must be turned down while the arguments are read. The rows that carry a complete
    // --db name the same file, whose absence is checked at the end.
    const std::vector<std::vector<std::string>> mistakes = {
        {},
        {"nope"},
        {"codes"},
        {"codes", "create"},
        {"version", "publish", "1", "2", "--db", db},
        {"serve", "--port", "http", "--db", db},
        {"serve", "--port", "70000", "--db", db},
        {"serve", "--unknown", "--db", db},
        {"accounts", "list", "--db"},
        {"version", "publish", "-1", "--db", db},  // reads as an unknown option
    };
    for (const auto& args : mistakes) {
        std::string err;
        // The first row has no words at all, so args[0] may be read only after the empty check.
        EXPECT_EQ(RunBackendCommand(args, nullptr, &err), 2) << (args.empty() ? "" : args[0]);
        EXPECT_FALSE(err.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/never.db"));
    std::filesystem::remove_all(folder);
}

TEST(BackendCommandLine, AdminRefusalsFailWithoutChanges) {
    const std::string folder = MakeTempFolder();
    const std::string db = "sqlite:" + folder + "/admin.db";
    // These rows are well formed as command lines but carry values the command itself refuses,
    // hence status 1 and not 2. GOOD can be used again and again because no row may create it.
    const std::vector<std::vector<std::string>> refused = {
        {"version", "publish", "99999999999"},
        {"version", "publish", "seven"},
        {"version", "redirect", "https://example.org/x"},
        {"codes", "create", "ab", "--coins", "1:5"},
        {"codes", "create", "GOOD", "--coins", "5:5"},
        {"codes", "create", "GOOD", "--coins", "1:0"},
        {"codes", "create", "GOOD"},
        {"codes", "create", "GOOD", "--coins", "1:5", "--character", "kaio"},
        {"codes", "create", "GOOD", "--character", "a b"},
        {"codes", "create", "GOOD", "--coins", "1:5", "--expires", "2024-13-01"},
        {"accounts", "show", "nobody"},
        {"accounts", "privilege", "nobody", "5"},
        {"clans", "create", "x"},
        {"daily-packs", "set", "a,b"},
    };
    // All rows run against one database, so a change made by any of them would show in the two
    // listings below.
    for (auto args : refused) {
        args.push_back("--db");
        args.push_back(db);
        std::string err;
        EXPECT_EQ(RunBackendCommand(args, nullptr, &err), 1) << args[0] << " " << args[1];
        EXPECT_FALSE(err.empty()) << args[0] << " " << args[1];
    }
    std::string out;
    ASSERT_EQ(RunBackendCommand({"codes", "list", "--db", db}, &out), 0);
    // Only the heading line: not one of the refused codes was stored.
    EXPECT_EQ(out, "CODE\tREWARD\tUSES\tMAX_USES\tEXPIRES\tCREATED\n");
    ASSERT_EQ(RunBackendCommand({"version", "show", "--db", db}, &out), 0);
    EXPECT_EQ(out, "version  (none)\nredirect (none)\n");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace arena::backend::testing
