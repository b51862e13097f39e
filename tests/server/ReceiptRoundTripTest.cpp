// Score receipts end to end: the real arena-server signs what a signed-in player did in a visit,
// and the real arena-backend credits uploads only as far as those receipts go, each once.
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "ChildProcess.hpp"
#include "ScratchFolder.hpp"
#include "ServedBackend.hpp"
#include "ServerFixture.hpp"
#include "platform/signin/DeviceKey.hpp"
#include "platform/signin/Encoding.hpp"
#include "platform/signin/FormSigning.hpp"

namespace arena::server::test {
namespace {

namespace signin = engine::signin;
using Json = nlohmann::json;

// Whole seconds since the Unix epoch, used both to set the backend's clock and to sign forms, so
// the two agree.
std::int64_t Now() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Keys are read from program output and passed on as arguments, so the line ending has to go
// first.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// Runs both programs with each knowing the other's public key: the backend checks the server's
// receipts, and the server checks the backend's tickets.
class ReceiptRoundTrip : public ServerFixture {
protected:
    // A player's device. The user id is derived from the public key, and the ticket stays empty
    // until SignUp.
    struct Device {
        signin::KeyPair key = signin::KeyPair::Generate();
        std::string UserId() const { return signin::UserIdFor(key.Public()); }
        std::string ticket;
    };

    // The order matters: the receipt key must exist before the backend starts, and the backend's
    // public key must be read before the server starts. The server gets the same receipt key file
    // again, or its signatures would not match.
    void SetUp() override {
        const std::string receiptKey = (folder_ / "receipt.key").string();
        std::string out;
        ASSERT_EQ(ServerProcess::RunToEnd({"--receipt-key-file", receiptKey, "--print-receipt-key"}, &out), 0) << out;
        const std::string serverPublic = Trimmed(out);
        ASSERT_EQ(serverPublic.size(), 64u) << out;
        backend_ = std::make_unique<test_support::ServedBackend>(
            ARENA_BACKEND_BIN, "sqlite:" + (folder_ / "backend.db").string(), folder_.path().string(),
            std::vector<std::string>{"--rate", "0", "--ranking-cache-ms", "0", "--receipt-key", serverPublic});
        ASSERT_TRUE(backend_->Running()) << backend_->Log();
        backend_->SetTime(Now());
        ASSERT_EQ(test_support::RunProgram({ARENA_BACKEND_BIN, "public-key", "--signing-key",
                                            (folder_ / "signing.key").string()},
                                           &out),
                  0);
        StartServer({"--ticket-key", Trimmed(out), "--receipt-key-file", receiptKey});
        http_ = backend_->Client();
    }

    // Signs and sends a form. gameId is added before signing so that the signature covers it. No
    // reply, or one that is not JSON, comes back as a null value.
    Json Post(const std::string& path, signin::Form form, std::string_view op, const Device& d) {
        form.emplace_back("gameId", "1");
        signin::SignForm(form, op, d.key, Now());
        auto r = http_->Post(path.c_str(), signin::EncodeFormBody(form), "application/x-www-form-urlencoded");
        if (!r) return Json();
        const Json j = Json::parse(r->body, nullptr, false);
        return j.is_discarded() ? Json() : j;
    }

    // The answer to the registration is not checked; if it failed, the login gives no ticket and
    // the assertion shows the reply.
    void SignUp(Device& d, const std::string& name) {
        Post("/account/register", {{"userName", name}, {"userId", d.UserId()}}, "register", d);
        const Json info = Post("/account/login", {{"userId", d.UserId()}}, "login", d);
        ASSERT_TRUE(info.is_object() && info.contains("ticket")) << info.dump();
        d.ticket = info["ticket"].get<std::string>();
    }

    std::string Upload(const Device& d, int score, const std::string& receipt) {
        const Json r = Post("/ranking/score",
                            {{"score", std::to_string(score)}, {"userId", d.UserId()}, {"uniqueId", "00"},
                             {"receipt", receipt}},
                            "score", d);
        // Without a message the whole reply is returned, so a failed comparison prints what came
        // back.
        return r.is_object() && r.contains("msg") ? r["msg"].get<std::string>() : r.dump();
    }

    // Reads the first row only, which is enough while a single player has a credited score.
    std::string Total() {
        auto r = http_->Post("/ranking/list", "ref=get&uniqueId=global&rankType=daily&gameId=1",
                             "application/x-www-form-urlencoded");
        const Json t = r ? Json::parse(r->body, nullptr, false) : Json();
        return t.is_array() && !t.empty() ? t[0]["Score"].get<std::string>() : "none";
    }

    // Later calls overwrite earlier ones, so the newest receipt wins; the result is empty if none
    // came.
    static std::string LastReceipt(TestClient& c) {
        std::string last;
        for (const auto& call : c.Calls())
            if (call.method == "ScoreReceipt" && call.args.size() == 1) last = call.args[0].AsString();
        return last;
    }

    // Declared first so that it is destroyed last, after the backend whose database lies in it.
    test_support::ScratchFolder folder_{"arena-receipts"};
    std::unique_ptr<test_support::ServedBackend> backend_;
    std::unique_ptr<httplib::Client> http_;
};

TEST_F(ReceiptRoundTrip, OnlyWhatTheServerSignedCountsAndOnlyOnce) {
    Device ace, bee;
    SignUp(ace, "Ace");
    SignUp(bee, "Bee");
    LoginData la, lb;
    la.ticket = ace.ticket;
    lb.ticket = bee.ticket;
    TestClient& a = LoggedIn("a", la);
    TestClient& b = LoggedIn("b", lb);
    const int room = CreateAndEnter(a, RoomRequest{});
    JoinAndEnter(b, room);
    for (int kill = 1; kill <= 2; ++kill) {
        ASSERT_NE(b.Respawn(0), 0u);
        ASSERT_TRUE(b.Die(static_cast<int>(a.Id())));
        // Waiting for each receipt before the next kill keeps the count exact and makes sure the
        // last one covers both kills.
        ASSERT_TRUE(WaitAll([&] { return a.CountCalls("ScoreReceipt") == kill; }));
    }
    const std::string receipt = LastReceipt(a);

    // This refusal must not use up the receipt, because its owner uploads it next.
    EXPECT_EQ(Upload(bee, 2, receipt), "receipt of another player");
    EXPECT_EQ(Upload(ace, 50, receipt), "saved") << "an inflated claim is cut to the two kills";
    EXPECT_EQ(Total(), "2");
    EXPECT_EQ(Upload(ace, 2, receipt), "receipt already used");
    std::string forged = receipt;
    // The payload comes before the dot; flipping one bit keeps the length, so only the content
    // differs from what was signed.
    forged[forged.find('.') - 2] ^= 1;  // one digit of the payload changed
    // rfind from position 0 tests how the message starts and leaves its exact wording open.
    EXPECT_EQ(Upload(ace, 2, forged).rfind("receipt", 0), 0u) << "an edited receipt is refused";
    EXPECT_EQ(Total(), "2");
}

}  // namespace
}  // namespace arena::server::test
