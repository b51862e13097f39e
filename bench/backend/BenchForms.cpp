// Prepares a running arena-backend for a benchmark: registers players, gives them scores so
// that the ranking table is full, and writes signed login forms (one URL-encoded body per
// line, each with its own nonce) for wrk to replay once each. Scores count only with a game
// server's receipt, so the tool signs one per player with the game-server key whose seed it is
// given; the backend must trust that key's public half (--receipt-key).
//
//   bench_backend_forms --port P --receipt-seed HEX [--players N] [--forms M] [--out FILE] [--game-id G]
//   bench_backend_forms --receipt-seed HEX --print-receipt-key

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/signin/DeviceKey.hpp"
#include "platform/signin/FormSigning.hpp"
#include "platform/signin/ScoreReceipt.hpp"

namespace signin = engine::signin;

namespace {

// A port of 0 and an empty receiptSeed stand for options not given; Parse refuses the empty seed
// in both modes and the zero port when forms are to be written.
struct Options {
    int port = 0;
    int players = 50;
    long forms = 200000;
    std::string out = "login-forms.txt";
    std::string gameId = "1";
    std::string receiptSeed;
    bool printReceiptKey = false;
};

// Reads name and value pairs, so i steps by two. An unknown name or a missing value gives false,
// which main turns into the usage text and exit code 2.
bool Parse(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--print-receipt-key") {
            options->printReceiptKey = true;
            // This flag has no value: stepping back one makes the loop's step of two land on the
            // next argument, so a flag at 3 is followed by a name at 4.
            --i;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[i + 1];
        if (name == "--receipt-seed") {
            options->receiptSeed = value;
        } else if (name == "--port") {
            options->port = std::atoi(value.c_str());
        } else if (name == "--players") {
            options->players = std::atoi(value.c_str());
        } else if (name == "--forms") {
            options->forms = std::atol(value.c_str());
        } else if (name == "--out") {
            options->out = value;
        } else if (name == "--game-id") {
            options->gameId = value;
        } else {
            return false;
        }
    }
    // Both modes need the seed, but printing the key contacts no backend and so returns before the
    // port is checked.
    if (options->receiptSeed.empty()) return false;
    if (options->printReceiptKey) return true;
    // atoi and atol give 0 for text that is not a number, so a mistyped port or player count is
    // refused here, while a mistyped form count passes as 0.
    return options->port > 0 && options->players > 0 && options->forms >= 0;
}

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Takes the form by value because signing changes it, which leaves the caller's fields alone.
bool Post(httplib::Client& client, const char* path, signin::Form form, std::string_view op,
          const signin::KeyPair& key) {
    signin::SignForm(form, op, key, Now());
    const auto reply = client.Post(path, signin::EncodeFormBody(form), "application/x-www-form-urlencoded");
    // Status 200 is not enough: the body must also contain this exact text, spelling and spacing
    // included, so a refusal sent with status 200 still counts as a failure.
    if (!reply || reply->status != 200 || reply->body.find("\"sucess\":2") == std::string::npos) {
        std::fprintf(stderr, "bench_backend_forms: %s failed: %s\n", path,
                     reply ? reply->body.c_str() : httplib::to_string(reply.error()).c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: bench_backend_forms --port P --receipt-seed HEX [--players N] [--forms M] "
                     "[--out FILE] [--game-id G]\n"
                     "       bench_backend_forms --receipt-seed HEX --print-receipt-key\n");
        return 2;
    }
    const std::optional<signin::KeyPair> serverKey = signin::KeyPair::FromSeedHex(options.receiptSeed);
    if (!serverKey) {
        std::fprintf(stderr, "bench_backend_forms: --receipt-seed needs %zu bytes in hex\n",
                     signin::KeyPair::kSeedSize);
        return 2;
    }
    if (options.printReceiptKey) {
        std::printf("%s\n", serverKey->Public().Hex().c_str());
        return 0;
    }
    // The posts run one after another over one kept connection, and no-delay keeps small requests
    // from waiting in the socket.
    httplib::Client client("127.0.0.1", options.port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);

    // The key pairs outlive registration because the worker threads sign the login forms with
    // them.
    std::vector<signin::KeyPair> players;
    for (int i = 0; i < options.players; ++i) {
        players.push_back(signin::KeyPair::Generate());
        // A reference into the vector: the next push_back may move the elements, so it must not be
        // kept beyond this round.
        const auto& key = players.back();
        const std::string id = signin::UserIdFor(key.Public());
        const std::string name = "Bench" + std::to_string(1000 + i);
        // Spreads scores over 10 to 909: players 0, 1 and 25 get 10, 47 and 35 (925 % 900 + 10).
        // As 37 and 900 share no factor, the first 900 players all differ.
        const int score = 10 + (i * 37) % 900;
        signin::ScoreReceipt visit;
        visit.userId = id;
        // Room for 32 hex digits and the closing zero; player 9 gets an id ending in 0a.
        char visitId[33];
        std::snprintf(visitId, sizeof visitId, "%032x", i + 1);
        visit.visit = visitId;
        // The receipt carries the same number as the score field posted below.
        visit.kills = score;
        visit.start = Now() - 60;
        visit.time = Now();
        // The order matters: the score is posted only once registration has succeeded, and either
        // failure ends the run before a form is written. The player's key signs both forms, the
        // server's key only the receipt.
        if (!Post(client, "/account/register",
                  {{"userName", name}, {"userId", id}, {"gameId", options.gameId}}, "register", key) ||
            !Post(client, "/ranking/score",
                  {{"score", std::to_string(score)},
                   {"userId", id},
                   {"uniqueId", "bench-hero"},
                   {"gameId", options.gameId},
                   {"receipt", signin::EncodeReceipt(visit, *serverKey)}},
                  "score", key)) {
            return 1;
        }
    }

    // Signing is the slow part: spread it over the cores, then write the lines in order.
    const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
    // Sized before the threads start, so each one writes its own elements without a lock and the
    // vector never moves.
    std::vector<std::string> lines(static_cast<std::size_t>(options.forms));
    // Read once, so the forms all bear this time however long signing takes.
    const std::int64_t stamp = Now();
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        // w is copied because the loop goes on changing it; the rest is shared by reference, which
        // holds because the threads are joined before those variables go.
        threads.emplace_back([&, w] {
            for (std::size_t i = w; i < lines.size(); i += workers) {
                const auto& key = players[i % players.size()];
                signin::Form form = {{"userId", signin::UserIdFor(key.Public())}, {"gameId", options.gameId}};
                signin::SignForm(form, "login", key, stamp);
                lines[i] = signin::EncodeFormBody(form);
            }
        });
    }
    // Joining comes before writing, since until then lines may still be empty or half assigned.
    for (auto& t : threads) t.join();
    std::ofstream out(options.out, std::ios::trunc);
    for (const auto& line : lines) out << line << '\n';
    if (!out) {
        std::fprintf(stderr, "bench_backend_forms: cannot write %s\n", options.out.c_str());
        return 1;
    }
    std::printf("registered %d players, wrote %ld login forms to %s\n", options.players, options.forms,
                options.out.c_str());
    return 0;
}
