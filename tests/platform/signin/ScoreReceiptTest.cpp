/*
 * Checks that a score receipt signed by a server key comes back unchanged, and that altered,
 * foreign or malformed ones are refused with the matching status. EncodeReceipt turns a receipt
 * and a key pair into text, and VerifyReceipt reads that text against a list of accepted public
 * keys. SignedPayload wraps any payload in a genuine signature, so the checks on its content can
 * be reached.
 */
#include <gtest/gtest.h>

#include "platform/signin/Encoding.hpp"
#include "platform/signin/ScoreReceipt.hpp"

namespace engine::signin {
namespace {

// The two times lie 300 apart with the earlier one first, since a start after its time is refused
// as malformed.
ScoreReceipt Sample() {
    return {"u69ab522cd8a54f4b8e60ce320844d543", "00112233445566778899aabbccddeeff", 4, 2, 1'700'000'000,
            1'700'000'300};
}

// Builds hex payload, dot, hex signature. The signature covers the prefix line plus the raw
// payload, not its hex form. With another prefix the cases below would end in kBadSignature and
// never reach the payload checks.
std::string SignedPayload(const std::string& payload, const KeyPair& key) {
    return ToHex(payload) + "." + ToHex(key.Sign("arena-receipt-v1\n" + payload));
}

TEST(ScoreReceipt, RoundTripsWithAnyTrustedServerKey) {
    const KeyPair server = KeyPair::Generate();
    const KeyPair other = KeyPair::Generate();
    const std::string text = EncodeReceipt(Sample(), server);
    // The signing key is second in the list: one match is enough, wherever it stands.
    const ReceiptResult result = VerifyReceipt(text, {other.Public(), server.Public()});
    ASSERT_EQ(result.status, ReceiptCheck::kOk);
    EXPECT_EQ(result.receipt, Sample());
    EXPECT_EQ(VerifyReceipt(text, {}).status, ReceiptCheck::kBadSignature) << "no trusted key, no receipt";
}

TEST(ScoreReceipt, ForgedInflatedAndForeignSignaturesAreRefused) {
    const KeyPair server = KeyPair::Generate();
    const std::string text = EncodeReceipt(Sample(), server);
    // More kills in the payload, the old signature kept.
    ScoreReceipt inflated = Sample();
    inflated.kills = 400;
    const std::string raised = EncodeReceipt(inflated, server);
    // Joins the payload that claims 400 kills to the dot and signature of the original receipt.
    const std::string mixed = raised.substr(0, raised.find('.')) + text.substr(text.find('.'));
    EXPECT_EQ(VerifyReceipt(mixed, {server.Public()}).status, ReceiptCheck::kBadSignature);
    // Signed by a key the backend does not trust (a client's own, or another game's).
    EXPECT_EQ(VerifyReceipt(EncodeReceipt(inflated, KeyPair::Generate()), {server.Public()}).status,
              ReceiptCheck::kBadSignature);
}

TEST(ScoreReceipt, SignedButMalformedPayloadsAreRefused) {
    const KeyPair server = KeyPair::Generate();
    const std::string uid = "\"uid\":\"u69ab522cd8a54f4b8e60ce320844d543\"";
    const std::string visit = "\"visit\":\"00112233445566778899aabbccddeeff\"";
    // In order: not an object, another version, no uid, a bad uid, a short visit, negative kills,
    // kills as 1e9, kills at the largest unsigned 64-bit value, and a start after the time.
    const std::string cases[] = {
        "[]",
        "{\"v\":2," + uid + "," + visit + ",\"kills\":1,\"deaths\":0,\"start\":1,\"time\":2}",
        "{\"v\":1," + visit + ",\"kills\":1,\"deaths\":0,\"start\":1,\"time\":2}",
        "{\"v\":1,\"uid\":\"guest\"," + visit + ",\"kills\":1,\"deaths\":0,\"start\":1,\"time\":2}",
        "{\"v\":1," + uid + ",\"visit\":\"1\",\"kills\":1,\"deaths\":0,\"start\":1,\"time\":2}",
        "{\"v\":1," + uid + "," + visit + ",\"kills\":-1,\"deaths\":0,\"start\":1,\"time\":2}",
        "{\"v\":1," + uid + "," + visit + ",\"kills\":1e9,\"deaths\":0,\"start\":1,\"time\":2}",
        "{\"v\":1," + uid + "," + visit + ",\"kills\":18446744073709551615,\"deaths\":0,\"start\":1,\"time\":2}",
        "{\"v\":1," + uid + "," + visit + ",\"kills\":1,\"deaths\":0,\"start\":5,\"time\":2}",
    };
    for (const std::string& payload : cases)
        EXPECT_EQ(VerifyReceipt(SignedPayload(payload, server), {server.Public()}).status, ReceiptCheck::kMalformed)
            << payload;
    // Broken text must be told apart from a bad signature. The 2000 letters are valid hex, yet
    // still count as malformed.
    for (const std::string& text : std::vector<std::string>{"", ".", "zz.zz", "00", std::string(2000, 'a') + ".00"})
        EXPECT_EQ(VerifyReceipt(text, {server.Public()}).status, ReceiptCheck::kMalformed) << text;
}

}  // namespace
}  // namespace engine::signin
