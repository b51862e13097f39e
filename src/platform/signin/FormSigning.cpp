/*
 * Signs URL-encoded forms with a device key and checks such signatures. SignForm and VerifyForm
 * both reduce the form to text through CanonicalForm and wrap it with SigningMessage, so the two
 * sides agree on the signed bytes whatever the field order or percent-escaping was in transit. Any
 * change to either helper therefore makes existing signers and verifiers disagree. VerifyForm goes
 * from presence to shape to signature to time, and its first failed step decides the status.
 * Nothing is remembered between calls.
 */
#include "platform/signin/FormSigning.hpp"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <vector>

namespace engine::signin {
namespace {

constexpr std::string_view kFormContext = "arena-form-v1\n";

// Empty text passes, so the caller has to check the length itself. Upper-case digits fail, which
// leaves a nonce with a single accepted spelling.
bool IsLowerHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<std::int64_t> ParseTimestamp(std::string_view text) {
    // The largest 64-bit value, 9223372036854775807, has 19 digits. A 19-digit text above it, such
    // as 9999999999999999999, gets past this line and is refused by the from_chars error below.
    if (text.empty() || text.size() > 19) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string NewNonce() {
    EnsureCrypto();
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return ToHex(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// Sorts pointers to the fields, so the form itself keeps its order. The fields b="x y" and a="1"
// give "a=1&b=x%20y".
std::optional<std::string> CanonicalForm(const Form& form) {
    std::vector<const FormField*> fields;
    fields.reserve(form.size());
    for (const auto& f : form) {
        if (f.first != field::kSignature) fields.push_back(&f);
    }
    std::sort(fields.begin(), fields.end(),
              [](const FormField* a, const FormField* b) { return a->first < b->first; });
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Sorting has put equal names side by side, so comparing each field with its predecessor
        // finds every repeat.
        if (i > 0 && fields[i]->first == fields[i - 1]->first) return std::nullopt;
        if (i > 0) out.push_back('&');
        out += UrlEncode(fields[i]->first);
        out.push_back('=');
        out += UrlEncode(fields[i]->second);
    }
    // A repeated signature field is just as ambiguous as any other repeated name.
    if (std::count_if(form.begin(), form.end(),
                      [](const FormField& f) { return f.first == field::kSignature; }) > 1) {
        return std::nullopt;
    }
    return out;
}

// UrlEncode escapes newlines, so the last newline in the message is the one after the operation.
// That keeps the border between operation and form unambiguous.
std::string SigningMessage(std::string_view operation, std::string_view canonicalForm) {
    std::string message;
    message.reserve(kFormContext.size() + operation.size() + 1 + canonicalForm.size());
    message += kFormContext;
    message += operation;
    message.push_back('\n');
    message += canonicalForm;
    return message;
}

bool SignForm(Form& form, std::string_view operation, const KeyPair& key, std::int64_t timestamp,
              std::string nonce) {
    // The new signature is appended at the end, so an old one left in place would become a
    // repeated field that VerifyForm refuses.
    RemoveField(form, field::kSignature);
    SetField(form, field::kPublicKey, key.Public().Hex());
    SetField(form, field::kTimestamp, std::to_string(timestamp));
    SetField(form, field::kNonce, std::move(nonce));
    const auto canonical = CanonicalForm(form);
    // On this path the form has already lost its old signature and carries the new key, time stamp
    // and nonce.
    if (!canonical) return false;
    form.emplace_back(std::string(field::kSignature), ToHex(key.Sign(SigningMessage(operation, *canonical))));
    return true;
}

std::string_view Describe(FormCheck check) {
    switch (check) {
        case FormCheck::kOk:
            return "signature valid";
        case FormCheck::kMissing:
            return "signature fields missing";
        case FormCheck::kMalformed:
            return "signature fields malformed";
        case FormCheck::kDuplicateField:
            return "repeated form field";
        case FormCheck::kBadSignature:
            return "signature does not match";
        case FormCheck::kStale:
            return "time stamp outside the accepted window";
    }
    return "unknown";
}

VerifiedForm VerifyForm(const Form& form, std::string_view operation, std::int64_t now,
                        std::int64_t windowSeconds) {
    VerifiedForm result;
    const std::string* keyText = FindField(form, field::kPublicKey);
    const std::string* timeText = FindField(form, field::kTimestamp);
    const std::string* nonceText = FindField(form, field::kNonce);
    const std::string* signatureText = FindField(form, field::kSignature);
    if (!keyText || !timeText || !nonceText || !signatureText) {
        result.status = FormCheck::kMissing;
        return result;
    }
    // CanonicalForm skips the signature field but covers the key, time stamp and nonce, so
    // changing one of those after signing breaks the signature too.
    const auto canonical = CanonicalForm(form);
    if (!canonical) {
        result.status = FormCheck::kDuplicateField;
        return result;
    }
    const auto key = PublicKey::FromHex(*keyText);
    const auto timestamp = ParseTimestamp(*timeText);
    const auto signature =
        signatureText->size() == PublicKey::kSignatureSize * 2 ? FromHex(*signatureText) : std::nullopt;
    const bool nonceOk = nonceText->size() >= kMinNonceLength && nonceText->size() <= kMaxNonceLength &&
                         IsLowerHex(*nonceText);
    if (!key || !timestamp || !signature || !nonceOk) {
        result.status = FormCheck::kMalformed;
        return result;
    }
    if (!key->Verify(SigningMessage(operation, *canonical), *signature)) {
        result.status = FormCheck::kBadSignature;
        return result;
    }
    // The window reaches both ways and includes its ends: with now = 1000 and a window of 300,
    // time stamps 700 to 1300 pass and 1301 is stale. ParseTimestamp yields no negative values, so
    // the subtraction cannot overflow while now is not negative either.
    const std::int64_t skew = *timestamp > now ? *timestamp - now : now - *timestamp;
    if (skew > windowSeconds) {
        result.status = FormCheck::kStale;
        return result;
    }
    result.status = FormCheck::kOk;
    result.key = key;
    result.timestamp = *timestamp;
    result.nonce = *nonceText;
    return result;
}

}  // namespace engine::signin
