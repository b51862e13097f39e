#pragma once
// A game server's signed heartbeat for the server directory: who it is, where players reach it
// and how busy it is. The web backend lists a server only while such beats keep arriving.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/signin/DeviceKey.hpp"

namespace engine::signin {

/// One heartbeat of one game server.
struct ServerBeat {
    std::string name;        ///< shown name, 1..48 bytes without control characters
    std::string region;      ///< region tag, 1..16 of A-Z a-z 0-9 - _
    std::string host;        ///< public host players connect to (name, IPv4 or IPv6 text)
    int port = 0;            ///< public UDP port, 1..65535
    int players = 0;         ///< logged-in players
    int rooms = 0;           ///< open rooms
    std::string version;     ///< server version, 1..32 of A-Z a-z 0-9 . - +
    std::int64_t time = 0;   ///< Unix time (s) the beat was made
    std::int64_t seq = 0;    ///< beat counter within the process, 0..kMaxBeatSeq (wraps)
    bool leaving = false;    ///< the server is shutting down: drop it from the list now

    bool operator==(const ServerBeat& other) const = default;
};

/// Largest beat counter; the server wraps to 0 after it.
inline constexpr std::int64_t kMaxBeatSeq = 999'999;
/// Longest beat text that VerifyBeat reads.
inline constexpr std::size_t kMaxBeatLength = 2048;

/// The order of a beat among the beats of one server: later beats have larger orders (time,
/// then counter). The directory accepts a beat only when its order exceeds the last one's.
std::int64_t BeatOrder(const ServerBeat& beat);

/// Whether every field is in range (the checks VerifyBeat applies after the signature).
bool BeatFieldsValid(const ServerBeat& beat);

/// The beat as text: hex(payload) "." hex(signature); payload is the compact JSON object
/// {"v":1,"name","region","host","port","players","rooms","version","time","seq","leaving"},
/// signed by the game server over "arena-beat-v1\n" + payload.
std::string EncodeBeat(const ServerBeat& beat, const KeyPair& serverKey);

/// Outcome of checking a beat's text.
enum class BeatCheck {
    kOk,            ///< signed by one of the keys, and every field in range
    kMalformed,     ///< not a beat text, or a field missing, of a wrong type or out of range
    kBadSignature,  ///< signed by none of the keys
};

/// A short English description of the outcome, for logs and replies.
std::string_view Describe(BeatCheck check);

/// What VerifyBeat found; beat and signer are filled when status is kOk.
struct BeatResult {
    BeatCheck status = BeatCheck::kMalformed;
    ServerBeat beat;
    std::string signer;  ///< hex of the public key that signed it: the server's identity
};

/// Checks a beat against the public keys of the trusted game servers.
BeatResult VerifyBeat(std::string_view text, const std::vector<PublicKey>& serverKeys);

}  // namespace engine::signin
