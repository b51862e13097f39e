/*
 * Checks that a form signed with a device key verifies, and that it is refused once its fields,
 * key, operation or age no longer fit. SignForm extends the form in place with public key, time
 * stamp, nonce and signature. VerifyForm answers with a status and, for a good form, the key, time
 * stamp and nonce it found. CanonicalForm gives one text for the same fields in whatever order
 * they come. The current time is an argument throughout, so the tests use a fixed kNow and no
 * clock.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/signin/FormSigning.hpp"

namespace engine::signin {
namespace {

constexpr std::int64_t kNow = 1'700'000'000;
// In the same unit as kNow, and applied to both sides of it.
constexpr std::int64_t kWindow = 300;

// Returns a new form per call, because signing and the test changes modify it in place.
Form LoginForm() {
    return {{"userId", "u123"}, {"gameId", "7"}};
}

TEST(CanonicalForm, SortsByNameSkipsTheSignatureAndEncodesValues) {
    const Form form = {{"b", "2"}, {"signature", "ff"}, {"a", "x y&z=1"}};
    EXPECT_EQ(CanonicalForm(form), "a=x%20y%26z%3D1&b=2");
    const Form reordered = {{"a", "x y&z=1"}, {"b", "2"}};
    // The second form also lacks the signature field, so equality shows that neither field order
    // nor a signature affects the text.
    EXPECT_EQ(CanonicalForm(reordered), CanonicalForm(form));
}

TEST(CanonicalForm, KeepsFieldBoundariesUnambiguous) {
    // Without encoding both forms would read a=1&b=2; encoded, the first becomes a=1%26b%3D2, so a
    // value cannot pose as another field.
    const Form joined = {{"a", "1&b=2"}};
    const Form split = {{"a", "1"}, {"b", "2"}};
    EXPECT_NE(CanonicalForm(joined), CanonicalForm(split));
}

TEST(CanonicalForm, RefusesRepeatedNames) {
    EXPECT_FALSE(CanonicalForm({{"a", "1"}, {"a", "2"}}).has_value());
    // A repeated signature counts as well, although a single one is left out of the text.
    EXPECT_FALSE(CanonicalForm({{"signature", "1"}, {"signature", "2"}}).has_value());
}

TEST(SignForm, AddsTheSigningFieldsAndVerifies) {
    const KeyPair key = KeyPair::Generate();
    Form form = LoginForm();
    // The nonce is given here so that the last check can compare it exactly.
    ASSERT_TRUE(SignForm(form, "login", key, kNow, "00112233445566778899aabbccddeeff"));
    EXPECT_EQ(*FindField(form, field::kPublicKey), key.Public().Hex());
    EXPECT_EQ(*FindField(form, field::kTimestamp), std::to_string(kNow));
    const VerifiedForm checked = VerifyForm(form, "login", kNow, kWindow);
    ASSERT_EQ(checked.status, FormCheck::kOk);
    EXPECT_EQ(checked.key, key.Public());
    EXPECT_EQ(checked.timestamp, kNow);
    EXPECT_EQ(checked.nonce, "00112233445566778899aabbccddeeff");
}

TEST(SignForm, ResigningAReusedFormReplacesTheOldSignature) {
    const KeyPair key = KeyPair::Generate();
    Form form = LoginForm();
    SignForm(form, "login", key, kNow);
    SetField(form, "userId", "u999");
    SignForm(form, "login", key, kNow + 5);
    // Two login fields plus the four signing fields make 6. Appending a second set instead of
    // replacing the first would give 10 and repeat names.
    EXPECT_EQ(form.size(), LoginForm().size() + 4);
    EXPECT_EQ(VerifyForm(form, "login", kNow + 5, kWindow).status, FormCheck::kOk);
}

TEST(SignForm, RefusesAFormWithRepeatedFields) {
    Form form = {{"a", "1"}, {"a", "2"}};
    EXPECT_FALSE(SignForm(form, "login", KeyPair::Generate(), kNow));
    // A refused form must not come back looking signed.
    EXPECT_EQ(FindField(form, field::kSignature), nullptr);
}

TEST(VerifyForm, RefusesEveryTamperedOrStaleForm) {
    const KeyPair key = KeyPair::Generate();
    const KeyPair other = KeyPair::Generate();
    // The change is applied after signing, while operation and now are what the verifier is told,
    // so a row can alter the form, the circumstances or both.
    struct Case {
        const char* what;
        // A std::function, because two of the rows capture the keys of the test, which a plain
        // function pointer cannot do.
        std::function<void(Form&)> change;
        std::string operation;
        std::int64_t now;
        FormCheck expected;
    };
    // The window includes both edges: 300 away from kNow passes, 301 is stale. The moved time
    // stamp stays inside the window, so it has to fail on the signature and not on age. Rows for
    // malformed values break one thing each where they can: 128 times z has the right length for a
    // 64-byte signature but no hex digits, 32 times A is the right nonce length in the wrong case,
    // and thirty nines do not fit in 64 bits.
    const Case cases[] = {
        {"untouched", [](Form&) {}, "login", kNow, FormCheck::kOk},
        {"window edge in the past", [](Form&) {}, "login", kNow + kWindow, FormCheck::kOk},
        {"window edge in the future", [](Form&) {}, "login", kNow - kWindow, FormCheck::kOk},
        {"too old", [](Form&) {}, "login", kNow + kWindow + 1, FormCheck::kStale},
        {"from the future", [](Form&) {}, "login", kNow - kWindow - 1, FormCheck::kStale},
        {"other operation", [](Form&) {}, "daily", kNow, FormCheck::kBadSignature},
        {"value changed", [](Form& f) { SetField(f, "userId", "u124"); }, "login", kNow,
         FormCheck::kBadSignature},
        {"field added", [](Form& f) { f.emplace_back("extra", "1"); }, "login", kNow,
         FormCheck::kBadSignature},
        {"field removed", [](Form& f) { RemoveField(f, "gameId"); }, "login", kNow, FormCheck::kBadSignature},
        {"time stamp moved", [](Form& f) { SetField(f, "timestamp", std::to_string(kNow + 1)); }, "login",
         kNow, FormCheck::kBadSignature},
        {"key swapped", [&](Form& f) { SetField(f, "publicKey", other.Public().Hex()); }, "login", kNow,
         FormCheck::kBadSignature},
        {"signature of another key",
         [&](Form& f) {
             // The copy has the same fields, time and nonce, so the signing key is the only
             // difference. The form keeps the first key as its public key, which the foreign
             // signature then does not match.
             Form copy = LoginForm();
             SignForm(copy, "login", other, kNow, *FindField(f, "nonce"));
             SetField(f, "signature", *FindField(copy, "signature"));
         },
         "login", kNow, FormCheck::kBadSignature},
        {"duplicate field", [](Form& f) { f.emplace_back("gameId", "7"); }, "login", kNow,
         FormCheck::kDuplicateField},
        {"no signature", [](Form& f) { RemoveField(f, "signature"); }, "login", kNow, FormCheck::kMissing},
        {"no key", [](Form& f) { RemoveField(f, "publicKey"); }, "login", kNow, FormCheck::kMissing},
        {"no nonce", [](Form& f) { RemoveField(f, "nonce"); }, "login", kNow, FormCheck::kMissing},
        {"no time stamp", [](Form& f) { RemoveField(f, "timestamp"); }, "login", kNow, FormCheck::kMissing},
        {"signature not hex", [](Form& f) { SetField(f, "signature", std::string(128, 'z')); }, "login", kNow,
         FormCheck::kMalformed},
        {"signature short", [](Form& f) { SetField(f, "signature", "abcd"); }, "login", kNow,
         FormCheck::kMalformed},
        {"key not hex", [](Form& f) { SetField(f, "publicKey", "'; --"); }, "login", kNow,
         FormCheck::kMalformed},
        {"negative time stamp", [](Form& f) { SetField(f, "timestamp", "-5"); }, "login", kNow,
         FormCheck::kMalformed},
        {"time stamp with text", [](Form& f) { SetField(f, "timestamp", "17e8"); }, "login", kNow,
         FormCheck::kMalformed},
        {"huge time stamp", [](Form& f) { SetField(f, "timestamp", std::string(30, '9')); }, "login", kNow,
         FormCheck::kMalformed},
        {"upper-case nonce", [](Form& f) { SetField(f, "nonce", std::string(32, 'A')); }, "login", kNow,
         FormCheck::kMalformed},
        {"short nonce", [](Form& f) { SetField(f, "nonce", "abcd"); }, "login", kNow, FormCheck::kMalformed},
    };
    for (const auto& c : cases) {
        // Signed anew for each row, so one change cannot leak into the next.
        Form form = LoginForm();
        ASSERT_TRUE(SignForm(form, "login", key, kNow));
        c.change(form);
        EXPECT_EQ(VerifyForm(form, c.operation, c.now, kWindow).status, c.expected) << c.what;
    }
}

TEST(VerifyForm, SurvivesTheWireEncoding) {
    const KeyPair key = KeyPair::Generate();
    // The name holds non-ASCII bytes, a quote, spaces and an &, which the body has to escape. The
    // signature must still match after parsing has restored the plain values.
    Form form = {{"userName", "J\xc3\xb3 O'Neil & co"}, {"userId", "u1"}, {"gameId", "7"}};
    SignForm(form, "register", key, kNow);
    const auto received = ParseFormBody(EncodeFormBody(form));
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(VerifyForm(*received, "register", kNow, kWindow).status, FormCheck::kOk);
}

TEST(Nonce, IsFreshLowerCaseHex) {
    const std::string a = NewNonce();
    EXPECT_EQ(a.size(), 32u);
    // VerifyForm reports an upper-case nonce as malformed, so the generator has to stay with lower
    // case.
    EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(NewNonce(), a);
}

}  // namespace
}  // namespace engine::signin
