/*
 * Keeps a score of a client's offences that fades with time. Strike fades the old score, adds the
 * weight of the new offence and reports whether the drop threshold is reached; acting on that is
 * left to the caller. No timer is needed, since the fading is worked out from the time passed
 * whenever the score is used.
 */
#include "PlayerGuard.hpp"

#include <algorithm>

namespace arena::server {

std::string_view Describe(Offence o) {
    switch (o) {
        case Offence::Malformed:
            return "malformed";
        case Offence::Unexpected:
            return "unexpected";
        case Offence::UnknownView:
            return "unknown-view";
        case Offence::NotVisible:
            return "not-visible";
        case Offence::NotOwner:
            return "not-owner";
        case Offence::BadState:
            return "bad-state";
        case Offence::Flood:
            return "flood";
        case Offence::BadAck:
            return "bad-ack";
        case Offence::SlowConsumer:
            return "slow-consumer";
        case Offence::UnknownMethod:
            return "unknown-method";
        case Offence::BadArguments:
            return "bad-arguments";
        case Offence::BadRequest:
            return "bad-request";
        case Offence::NotAllowed:
            return "not-allowed";
    }
    return "unknown";
}

double StrikeWeight(Offence o) {
    switch (o) {
        case Offence::Malformed:
            return PlayerGuard::kDropAt;  // a client that sends garbage goes at once
        case Offence::SlowConsumer:
            return PlayerGuard::kDropAt;
        case Offence::NotOwner:
            return 4.0;
        case Offence::NotVisible:
            return 4.0;
        case Offence::Unexpected:
            return 2.0;
        case Offence::UnknownMethod:
            return 2.0;
        case Offence::BadArguments:
            return 2.0;
        case Offence::BadState:
            return 2.0;
        case Offence::BadRequest:
            return 1.0;
        case Offence::NotAllowed:
            return 1.0;
        case Offence::Flood:
            return 0.5;
        case Offence::BadAck:
            return 0.5;
        case Offence::UnknownView:
            return 0.1;
    }
    return 1.0;
}

double PlayerGuard::Strikes(std::int64_t nowMs) {
    // Without this test an earlier nowMs would add strikes. A gap of 500 ms takes off half of
    // kFadePerSecond, and the floor of zero keeps quiet time from building up credit.
    if (nowMs > strikesAtMs_) {
        strikes_ = std::max(0.0, strikes_ - (nowMs - strikesAtMs_) * kFadePerSecond / 1000.0);
        strikesAtMs_ = nowMs;
    }
    return strikes_;
}

bool PlayerGuard::Strike(Offence o, std::int64_t nowMs) {
    // Called for its effect on the score: the fade up to now must come before the new weight, or
    // the next fade would also cover time before this offence.
    Strikes(nowMs);
    strikes_ += StrikeWeight(o);
    return strikes_ >= kDropAt;
}

}  // namespace arena::server
