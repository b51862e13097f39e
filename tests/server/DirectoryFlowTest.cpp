// Real arena-server processes in the real arena-backend's server directory: listed while they
// run, gone at once when stopped and within ten seconds when killed, and still serving when the
// directory cannot be reached.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <thread>

#include "ScratchFolder.hpp"
#include "ServedBackend.hpp"
#include "ServerProcess.hpp"

namespace arena::server::test {
namespace {

using Json = nlohmann::json;

/// The public key of a server key file (created on first use).
std::string PublicKeyOf(const std::string& keyFile) {
    // Runs the server binary to its end just to print the key. Line ends are stripped because
    // SetUp joins two keys with a comma into one argument, where a newline would become part of
    // the value.
    std::string out;
    EXPECT_EQ(ServerProcess::RunToEnd({"--receipt-key-file", keyFile, "--print-receipt-key"}, &out), 0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

class DirectoryFlowTest : public ::testing::Test {
protected:
    // The key files must exist before the backend starts, since it takes both public keys on its
    // command line. The servers started later use the same two files.
    void SetUp() override {
        keyA_ = (folder_ / "a.key").string();
        keyB_ = (folder_ / "b.key").string();
        backend_ = std::make_unique<test_support::ServedBackend>(
            ARENA_BACKEND_BIN, (folder_ / "backend.db").string(), folder_.path().string(),
            std::vector<std::string>{"--rate", "0", "--directory-key", PublicKeyOf(keyA_) + "," + PublicKeyOf(keyB_)});
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use backend_
        // and client_ unchecked.
        ASSERT_TRUE(backend_->Running());
        backend_->SetTime(std::time(nullptr));
        client_ = backend_->Client();
    }

    // A failed request or a status other than 200 gives an empty list, just as an empty directory
    // does. Names keep the order of the reply.
    std::vector<std::string> Listed(const char* keyField = "name") {
        std::vector<std::string> names;
        auto reply = client_->Get("/servers");
        if (!reply || reply->status != 200) return names;
        for (const auto& row : Json::parse(reply->body)) names.push_back(row[keyField].get<std::string>());
        return names;
    }

    /// Waits up to timeoutMs for the listing to be exactly `names`.
    bool WaitForListing(const std::vector<std::string>& names, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            // The comparison includes order: {"Alpha", "Beta"} does not match a reply with Beta
            // first. That is why the first test can take rows[0] for Alpha once this returns true.
            if (Listed() == names) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // One last look catches a change during the final sleep, and gives a timeout of 0 a single
        // check.
        return Listed() == names;
    }

    // Needs backend_ for its port. The 500 ms beat is what the waits in the tests are measured
    // against.
    std::vector<std::string> Listing(const std::string& name, const std::string& key) {
        return {"--directory", "http://127.0.0.1:" + std::to_string(backend_->Port()) + "/", "--receipt-key-file",
                key, "--server-name", name, "--region", "test", "--beat-interval-ms", "500"};
    }

    // Declared first and so destroyed last: the backend, whose database lies in this folder, is
    // gone before the folder object is.
    test_support::ScratchFolder folder_{"arena-directory"};
    std::string keyA_, keyB_;
    std::unique_ptr<test_support::ServedBackend> backend_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(DirectoryFlowTest, ServersAreListedWhileRunningAndLeaveWhenStoppedOrKilled) {
    ServerProcess alpha, beta;
    ASSERT_TRUE(alpha.Start(Listing("Alpha", keyA_)));
    ASSERT_TRUE(beta.Start(Listing("Beta", keyB_)));
    ASSERT_TRUE(WaitForListing({"Alpha", "Beta"}, 5000)) << backend_->Log();
    const Json rows = Json::parse(client_->Get("/servers")->body);
    EXPECT_EQ(rows[0]["host"], "127.0.0.1");
    EXPECT_EQ(rows[0]["port"], alpha.Port());
    EXPECT_EQ(rows[0]["region"], "test");
    EXPECT_EQ(rows[0]["players"], 0);
    EXPECT_TRUE(alpha.WaitForLine({"directory-beat", "state=listed"}));

    // A stopped server says goodbye and leaves at once.
    EXPECT_EQ(alpha.Stop(SIGTERM), 0);
    // Asked once, without waiting: the goodbye must have taken effect by the time Stop returns.
    EXPECT_EQ(Listed(), std::vector<std::string>{"Beta"});
    EXPECT_EQ(alpha.CountLines({"directory-beat", "state=left"}), 1);

    // A killed one leaves once ten seconds pass without a beat (the backend's clock moved on).
    beta.Stop(SIGKILL);
    // SIGKILL leaves the process no chance to say goodbye, so the entry outlives it for now.
    EXPECT_EQ(Listed(), std::vector<std::string>{"Beta"});
    // The last beat came before this moment, so moving the clock ages it by ten seconds without
    // the test sleeping.
    backend_->SetTime(std::time(nullptr) + 10);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(DirectoryFlowTest, BotsPlayOnTheFastestListedServer) {
    ServerProcess alpha, beta;
    ASSERT_TRUE(alpha.Start(Listing("Alpha", keyA_)));
    ASSERT_TRUE(beta.Start(Listing("Beta", keyB_)));
    ASSERT_TRUE(WaitForListing({"Alpha", "Beta"}, 5000));
    // Standard error is merged in, so the searches below see both streams. The same command serves
    // both runs.
    const std::string command = std::string(ARENA_BOTS_BIN) + " --directory http://127.0.0.1:" +
                                std::to_string(backend_->Port()) + " --light --count 2 --seconds 2 2>&1";
    std::FILE* run = ::popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string out;
    // Lines longer than 511 characters arrive in pieces, which the appending loop joins again.
    // Reading to the end before pclose lets the bots write all their output.
    char buf[512];
    while (std::fgets(buf, sizeof buf, run)) out += buf;
    EXPECT_EQ(WEXITSTATUS(::pclose(run)), 0) << out;
    const bool onAlpha = out.find("playing on \"Alpha\" at 127.0.0.1:" + std::to_string(alpha.Port())) != std::string::npos;
    const bool onBeta = out.find("playing on \"Beta\" at 127.0.0.1:" + std::to_string(beta.Port())) != std::string::npos;
    // Either server may prove the faster, so the test accepts one or the other, but not both or
    // neither.
    EXPECT_TRUE(onAlpha != onBeta) << out;
    // With --count 2, both logins must be on the chosen server and none on the other.
    EXPECT_EQ((onAlpha ? alpha : beta).CountLines({"event=login"}), 2);
    EXPECT_EQ((onAlpha ? beta : alpha).CountLines({"event=login"}), 0);

    // With nothing listed the bots say so and do not start.
    alpha.Stop(SIGTERM);
    beta.Stop(SIGTERM);
    run = ::popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    // Without this, text from the first run would still be searched.
    out.clear();
    while (std::fgets(buf, sizeof buf, run)) out += buf;
    EXPECT_EQ(WEXITSTATUS(::pclose(run)), 1);
    EXPECT_NE(out.find("lists no server"), std::string::npos) << out;
}

TEST_F(DirectoryFlowTest, AnUnreachableOrRefusingDirectoryIsLoggedAndTheServerKeepsServing) {
    // Nothing listens on the backend's port once it is stopped.
    const std::vector<std::string> args = Listing("Alpha", keyA_);
    // The arguments are built before this, while the backend whose port they name still runs.
    backend_->Stop(SIGTERM);
    ServerProcess alpha;
    ASSERT_TRUE(alpha.Start(args));
    EXPECT_TRUE(alpha.WaitForLine({"directory-beat-failed", "no reply", "still-serving"}));
    // At one beat per 500 ms, 1200 ms leaves time for two more failed beats, yet the count below
    // must stay at 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_TRUE(alpha.Running());
    EXPECT_EQ(alpha.CountLines({"directory-beat-failed"}), 1) << "one line per outage, not one per beat";
    EXPECT_EQ(alpha.Stop(SIGTERM), 0);

    // Settings that cannot work are refused at start, with the reason.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"--directory", "http://127.0.0.1:1"}, "needs --receipt-key-file"},
        {{"--directory", "https://127.0.0.1:1", "--receipt-key-file", keyA_}, "http://"},
        {{"--directory", "http://127.0.0.1:1", "--receipt-key-file", keyA_, "--bind", "0.0.0.0"}, "--public-host"},
        {{"--directory", "http://127.0.0.1:1", "--receipt-key-file", keyA_, "--region", "eu west"}, "--region"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> full{"--port", "0"};
        if (std::find(c.args.begin(), c.args.end(), "--bind") == c.args.end()) {
            full.push_back("--bind");
            full.push_back("127.0.0.1");
        }
        full.insert(full.end(), c.args.begin(), c.args.end());
        std::string out;
        EXPECT_EQ(ServerProcess::RunToEnd(full, &out), 2) << c.says;
        // Exit status 2 alone would not show which setting was refused, so the output must name it
        // too.
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace arena::server::test
