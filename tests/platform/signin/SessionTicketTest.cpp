/*
 * Checks session tickets that a backend key signs and its public half verifies. The text is the
 * payload in hex, a dot and the signature in hex; the payload is JSON. VerifyTicket takes the time
 * as an argument and returns a status together with the ticket. The tests encode real tickets,
 * join halves of two texts, or sign hand-written payloads so that verification gets past the
 * signature and reaches the field checks.
 */
#include <gtest/gtest.h>

#include "platform/signin/Encoding.hpp"
#include "platform/signin/SessionTicket.hpp"

namespace engine::signin {
namespace {

constexpr std::int64_t kNow = 1'700'000'000;

SessionTicket Sample() {
    // Quotes, a space and angle brackets in the name must survive the JSON payload; the ticket
    // runs out 3600 after kNow.
    return {"u0123", "Kaio \"K\" <b>", 55, 3, kNow + 3600};
}

// Signs an arbitrary payload the way the backend signs tickets, to reach the payload checks.
std::string SignedPayload(const std::string& payload, const KeyPair& key) {
    // The signature covers the prefix and the raw payload, not its hex form. The prefix has to
    // equal the one VerifyTicket expects, or the payload cases would end at the signature check.
    return ToHex(payload) + "." + ToHex(key.Sign("arena-ticket-v1\n" + payload));
}

TEST(SessionTicket, RoundTripsWithTheBackendKey) {
    const KeyPair backend = KeyPair::Generate();
    const std::string text = EncodeTicket(Sample(), backend);
    const TicketResult result = VerifyTicket(text, backend.Public(), kNow);
    ASSERT_EQ(result.status, TicketCheck::kOk);
    EXPECT_EQ(result.ticket, Sample());
}

TEST(SessionTicket, ExpiresAtItsExpiryTime) {
    const KeyPair backend = KeyPair::Generate();
    const std::string text = EncodeTicket(Sample(), backend);
    // Expiry is exclusive: one before it the ticket still holds, at the exact value it has run
    // out.
    EXPECT_EQ(VerifyTicket(text, backend.Public(), Sample().expiry - 1).status, TicketCheck::kOk);
    const TicketResult expired = VerifyTicket(text, backend.Public(), Sample().expiry);
    EXPECT_EQ(expired.status, TicketCheck::kExpired);
    // An expired result still carries the ticket's fields, so callers must look at the status
    // before they use them.
    EXPECT_EQ(expired.ticket.userId, "u0123");
}

TEST(SessionTicket, RefusesOtherKeysAndTampering) {
    const KeyPair backend = KeyPair::Generate();
    const std::string text = EncodeTicket(Sample(), backend);
    EXPECT_EQ(VerifyTicket(text, KeyPair::Generate().Public(), kNow).status, TicketCheck::kBadSignature);

    // Raise the privilege inside the payload and keep the old signature.
    SessionTicket raised = Sample();
    raised.privilege = 99;
    const std::string forged = EncodeTicket(raised, backend);
    // Takes the raised payload up to its dot, then the dot and signature of the original. Both
    // halves are well formed on their own; only their pairing is wrong.
    const std::string mixed = forged.substr(0, forged.find('.')) + text.substr(text.find('.'));
    EXPECT_EQ(VerifyTicket(mixed, backend.Public(), kNow).status, TicketCheck::kBadSignature);

    // A ticket made by someone else's key cannot pass for the backend's.
    const std::string selfMade = EncodeTicket(raised, KeyPair::Generate());
    EXPECT_EQ(VerifyTicket(selfMade, backend.Public(), kNow).status, TicketCheck::kBadSignature);
}

TEST(SessionTicket, RefusesMalformedTexts) {
    const KeyPair backend = KeyPair::Generate();
    const std::string good = EncodeTicket(Sample(), backend);
    // The first rows break the text itself. The signed ones carry, in turn: no JSON, an array,
    // version 2, a number as uid, a string as priv, a fractional rank, no exp, and a priv beyond
    // 32 bits. Where exp is given it is 1, long before kNow, so the shape has to be judged before
    // the age, as kExpired would fail the row.
    const std::string cases[] = {
        "",
        "abc",
        ".",
        good.substr(0, good.find('.')),
        "zz" + good,
        good + "00",
        std::string(kMaxTicketLength + 1, 'a'),
        SignedPayload("not json", backend),
        SignedPayload("[1,2]", backend),
        SignedPayload(R"({"v":2,"uid":"u","name":"n","priv":0,"rank":0,"exp":1})", backend),
        SignedPayload(R"({"v":1,"uid":5,"name":"n","priv":0,"rank":0,"exp":1})", backend),
        SignedPayload(R"({"v":1,"uid":"u","name":"n","priv":"0","rank":0,"exp":1})", backend),
        SignedPayload(R"({"v":1,"uid":"u","name":"n","priv":0,"rank":1.5,"exp":1})", backend),
        SignedPayload(R"({"v":1,"uid":"u","name":"n","priv":0,"rank":0})", backend),
        SignedPayload(R"({"v":1,"uid":"u","name":"n","priv":9999999999,"rank":0,"exp":1})", backend),
    };
    for (const auto& text : cases) {
        const TicketCheck status = VerifyTicket(text, backend.Public(), kNow).status;
        // Either refusal will do here, since a damaged text may fail at its form or at its
        // signature.
        EXPECT_TRUE(status == TicketCheck::kMalformed || status == TicketCheck::kBadSignature)
            << text.substr(0, 80);
        EXPECT_NE(status, TicketCheck::kOk);
    }
    // Demands the exact status, which the loop does not: kMalformed shows that the signature made
    // by SignedPayload was accepted and the payload itself was refused.
    EXPECT_EQ(VerifyTicket(SignedPayload("[1,2]", backend), backend.Public(), kNow).status,
              TicketCheck::kMalformed);
}

TEST(SessionTicket, TextHoldsOnlyHexDigitsAndADot) {
    SessionTicket ticket = Sample();
    // The dot in the name turns into 2e in the hex payload, so it cannot be taken for the
    // separator between the two halves.
    ticket.name = "null.com";
    const std::string text = EncodeTicket(ticket, KeyPair::Generate());
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef."), std::string::npos);
}

}  // namespace
}  // namespace engine::signin
