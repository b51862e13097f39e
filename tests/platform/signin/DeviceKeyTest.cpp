/*
 * Checks Ed25519 key pairs, the hex forms of their seeds and public keys, and the user id computed
 * from a public key. A pair is generated or restored from its seed, its private side signs, its
 * public side verifies, and UserIdFor turns the public side into an id. All of it follows from the
 * seed, so keeping the seed is enough to get the same key, signatures and id again.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/signin/DeviceKey.hpp"

namespace engine::signin {
namespace {

TEST(KeyPair, SeedRoundTripRestoresTheSameKey) {
    const KeyPair key = KeyPair::Generate();
    const auto restored = KeyPair::FromSeedHex(key.SeedHex());
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(restored->Public(), key.Public());
    EXPECT_EQ(restored->Sign("message"), key.Sign("message"));  // Ed25519 is deterministic
    EXPECT_NE(KeyPair::Generate().Public(), key.Public());
}

TEST(KeyPair, RejectsSeedsOfTheWrongShape) {
    // 64 hex digits make the 32 bytes of a seed.
    const std::string good(64, 'a');
    EXPECT_TRUE(KeyPair::FromSeedHex(good).has_value());
    // Empty, one byte short, one byte long, then two of the right length: one ends in a letter
    // that is no hex digit, the other has a space inside.
    for (const std::string& bad : {std::string(), std::string(62, 'a'), std::string(66, 'a'),
                                   std::string(63, 'a') + "g", std::string(62, 'a') + " a"}) {
        EXPECT_FALSE(KeyPair::FromSeedHex(bad).has_value()) << bad;
    }
}

TEST(PublicKey, VerifiesOnlyTheSignedMessageWithTheSigningKey) {
    const KeyPair key = KeyPair::Generate();
    const KeyPair other = KeyPair::Generate();
    const std::string signature = key.Sign("pay 10");
    EXPECT_TRUE(key.Public().Verify("pay 10", signature));
    EXPECT_FALSE(key.Public().Verify("pay 11", signature));
    EXPECT_FALSE(other.Public().Verify("pay 10", signature));
    // Sign returns raw bytes, so this leaves 63 of the 64; a wrong length must give false, not a
    // crash.
    EXPECT_FALSE(key.Public().Verify("pay 10", signature.substr(1)));
    std::string flipped = signature;
    // XOR with 1 flips one bit and so changes the byte whatever its value; writing a fixed
    // character could by chance leave it as it was.
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    EXPECT_FALSE(key.Public().Verify("pay 10", flipped));
}

TEST(PublicKey, HexRoundTripAndShapeChecks) {
    const KeyPair key = KeyPair::Generate();
    const std::string hex = key.Public().Hex();
    EXPECT_EQ(hex.size(), 64u);
    EXPECT_EQ(PublicKey::FromHex(hex), key.Public());
    // 62 and then 66 digits, all valid hex, so only the length can be the reason for refusal.
    EXPECT_FALSE(PublicKey::FromHex(hex.substr(2)).has_value());
    EXPECT_FALSE(PublicKey::FromHex(hex + "00").has_value());
    EXPECT_FALSE(PublicKey::FromHex(std::string(64, 'x')).has_value());
}

TEST(UserId, IsStablePerKeyDistinctAcrossKeysAndWellShaped) {
    const KeyPair key = KeyPair::Generate();
    const std::string id = UserIdFor(key.Public());
    EXPECT_EQ(UserIdFor(KeyPair::FromSeedHex(key.SeedHex())->Public()), id);
    EXPECT_TRUE(IsUserId(id));
    // The letter u and 32 hex digits.
    EXPECT_EQ(id.size(), 33u);
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) ids.insert(UserIdFor(KeyPair::Generate().Public()));
    // The set drops duplicates, so a size of 50 means that no two ids were equal.
    EXPECT_EQ(ids.size(), 50u);
}

TEST(UserId, KnownSeedGivesKnownKeyAndId) {
    // Pinned: a change here would detach every existing account from its device key.
    const auto fixed = KeyPair::FromSeedHex(std::string(64, '0'));
    ASSERT_TRUE(fixed.has_value());
    EXPECT_EQ(fixed->Public().Hex(), "3b6a27bcceb6a42d62a3a8d02a6f0d73653215771de243a63ac048a18b59da29");
    EXPECT_EQ(UserIdFor(fixed->Public()), "u69ab522cd8a54f4b8e60ce320844d543");
}

TEST(UserId, ShapeCheckRejectsOtherTexts) {
    const std::string id = UserIdFor(KeyPair::Generate().Public());
    // In order: empty, wrong first letter, no first letter, one digit too many, upper-case digits,
    // and a quote in place of the last digit.
    for (const std::string& bad : {std::string(), "x" + id.substr(1), id.substr(1), id + "0",
                                   "u" + std::string(32, 'A'), "u" + std::string(31, '0') + "'"}) {
        EXPECT_FALSE(IsUserId(bad)) << bad;
    }
}

}  // namespace
}  // namespace engine::signin
