/*
 * Checks that a verifier made from a backend's public key gives claims only for a ticket that this
 * backend signed and that has not expired.
 */
#include <gtest/gtest.h>

#include "TicketVerifier.hpp"
#include "platform/signin/DeviceKey.hpp"
#include "platform/signin/SessionTicket.hpp"

using namespace arena::server;
using engine::signin::KeyPair;

namespace {

TEST(TicketVerifier, TakesClaimsOnlyFromTicketsTheBackendSigned) {
    KeyPair backend = KeyPair::Generate();
    KeyPair stranger = KeyPair::Generate();
    // The last number, 2000, is the expiry; the calls below pass the current time themselves, so
    // no clock is involved.
    engine::signin::SessionTicket t{"u0123", "Ravel", 2, 17, 2000};
    std::string error;
    auto verifier = MakeTicketVerifier(backend.Public().Hex(), error);
    ASSERT_TRUE(verifier) << error;

    TicketVerdict ok = verifier->Verify(engine::signin::EncodeTicket(t, backend), 1000);
    ASSERT_TRUE(ok.claims);
    EXPECT_EQ(ok.claims->name, "Ravel");
    EXPECT_EQ(ok.claims->privilege, 2);
    EXPECT_EQ(ok.claims->ranking, 17);
    EXPECT_EQ(ok.claims->accountId, "u0123");

    // Ticket and time are those of the accepted call, which leaves the signer as the only
    // difference.
    EXPECT_FALSE(verifier->Verify(engine::signin::EncodeTicket(t, stranger), 1000).claims) << "forged";
    // The expiry itself is already too late: a ticket that ends at 2000 is refused at 2000.
    EXPECT_FALSE(verifier->Verify(engine::signin::EncodeTicket(t, backend), 2000).claims) << "expired";
    EXPECT_FALSE(verifier->Verify("not-a-ticket", 1000).claims);

    // A text that is no usable key gives no verifier at all, and the error has to say that the
    // public key is at fault.
    EXPECT_FALSE(MakeTicketVerifier("00ff", error));
    EXPECT_NE(error.find("public key"), std::string::npos);
    auto guests = MakeTicketVerifier("", error);
    ASSERT_TRUE(guests);
    EXPECT_FALSE(guests->Verify(engine::signin::EncodeTicket(t, backend), 1000).claims);
}

}  // namespace
