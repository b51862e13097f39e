#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BackendProcess.hpp"
#include "Periods.hpp"
#include "TestDatabase.hpp"
#include "platform/signin/DeviceKey.hpp"
#include "platform/signin/FormSigning.hpp"
#include "platform/signin/ScoreReceipt.hpp"

namespace arena::backend::testing {

namespace signin = engine::signin;

/// A player's device: its key pair and the user id derived from it.
struct Device {
    signin::KeyPair key = signin::KeyPair::Generate();
    std::string UserId() const { return signin::UserIdFor(key.Public()); }
};

/// Wednesday 2024-05-29 12:00:00 UTC, where every integration test starts its clock.
inline const std::int64_t kStartTime = UtcTime(2024, 5, 29, 12);

/// One real backend process over a fresh database of the engine under test.
class BackendTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        db_ = TestDatabase::Create(GetParam());
        if (!db_) GTEST_SKIP() << "set " << kPgUrlEnv << " to test PostgreSQL";
        Start();
    }

    /// Starts (or restarts) the backend with extra serve options.
    void Start(std::vector<std::string> extra = {"--rate", "0"}) {
        client_.reset();  // an idle kept-alive connection would hold up the old backend's exit
        backend_.reset();
        extra.push_back("--receipt-key");
        extra.push_back(gameServer_.Public().Hex());
        extra.push_back("--directory-key");
        extra.push_back(gameServer_.Public().Hex() + "," + secondServer_.Public().Hex());
        backend_ = std::make_unique<BackendProcess>(db_->Url(), db_->Folder(), std::move(extra));
        ASSERT_TRUE(backend_->Running()) << "arena-backend did not start";
        SetTime(now_);
        client_ = backend_->Client();
    }

    void SetTime(std::int64_t t) {
        now_ = t;
        backend_->SetTime(t);
    }

    /// Runs an admin command against this test's database; expects success.
    std::string Admin(std::vector<std::string> args) {
        args.push_back("--db");
        args.push_back(db_->Url());
        std::string out, err;
        EXPECT_EQ(RunBackendCommand(args, &out, &err), 0) << err;
        return out;
    }

    httplib::Result Post(const std::string& path, const signin::Form& form) {
        return client_->Post(path.c_str(), signin::EncodeFormBody(form), "application/x-www-form-urlencoded");
    }

    /// A form with gameId signed by a device for an operation at the test clock's time.
    signin::Form Signed(const Device& device, std::string_view op, signin::Form fields,
                        bool withGame = true) {
        if (withGame) fields.emplace_back("gameId", "1");
        signin::SignForm(fields, op, device.key, now_);
        return fields;
    }

    httplib::Result Register(const Device& device, const std::string& name) {
        return Post("/account/register",
                    Signed(device, "register", {{"userName", name}, {"userId", device.UserId()}}));
    }

    httplib::Result Login(const Device& device) {
        return Post("/account/login", Signed(device, "login", {{"userId", device.UserId()}}));
    }

    /// A signed daily reward form (built field by field: GCC 12 misreads the brace form here).
    signin::Form DailyForm(const Device& device) {
        signin::Form fields;
        fields.emplace_back("userId", device.UserId());
        return Signed(device, "daily", std::move(fields));
    }

    httplib::Result Daily(const Device& device) { return Post("/rewards/daily", DailyForm(device)); }

    /// A receipt of the trusted game server for a visit of the device's player.
    std::string Receipt(const Device& device, int kills, const std::string& visit = "",
                        const signin::KeyPair* signer = nullptr) {
        char id[33];
        std::snprintf(id, sizeof id, "%032x", ++visits_);
        return signin::EncodeReceipt({device.UserId(), visit.empty() ? std::string(id) : visit, kills, 0, now_ - 60, now_},
                                     signer ? *signer : gameServer_);
    }

    /// Uploads a score backed by a fresh receipt of as many kills.
    httplib::Result Score(const Device& device, const std::string& character, int score) {
        return Score(device, character, score, Receipt(device, score));
    }

    httplib::Result Score(const Device& device, const std::string& character, int score, const std::string& receipt) {
        return Post("/ranking/score", Signed(device, "score",
                                             {{"score", std::to_string(score)},
                                              {"userId", device.UserId()},
                                              {"uniqueId", character},
                                              {"receipt", receipt}}));
    }

    httplib::Result Ranking(const std::string& board, const std::string& period) {
        return Post("/ranking/list",
                    {{"ref", "get"}, {"uniqueId", board}, {"rankType", period}, {"gameId", "1"}});
    }

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<BackendProcess> backend_;
    std::unique_ptr<httplib::Client> client_;
    std::int64_t now_ = kStartTime;
    signin::KeyPair gameServer_ = signin::KeyPair::Generate();
    signin::KeyPair secondServer_ = signin::KeyPair::Generate();  ///< trusted for the directory only
    unsigned visits_ = 0;
};

/// The X-Arena-Error code of a reply (0 when absent).
inline int ErrorCodeOf(const httplib::Result& result) {
    if (!result || !result->has_header("X-Arena-Error")) return 0;
    return std::stoi(result->get_header_value("X-Arena-Error"));
}

}  // namespace arena::backend::testing
