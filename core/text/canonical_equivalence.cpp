/*
 * Composes and compares UTF-8 text under Unicode canonical equivalence, using ICU's NFC
 * normalizer. Both public functions check validity first, since composeValid() depends on it.
 * Ill-formed text is repaired by toNFC(), but canonicallyEqual() matches it only with identical
 * bytes.
 */
#include "text/canonical_equivalence.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include "text/utf8_decoding.h"
#include "text/utf8_repair.h"

namespace zorv::text {
namespace {

// ICU owns the instance, so it must not be deleted. On null, composeValid() returns its text
// uncomposed.
const icu::Normalizer2* nfcInstance() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    return U_FAILURE(status) ? nullptr : nfc;
}

// `text` must be valid UTF-8.
std::string composeValid(std::string_view text) {
    const icu::Normalizer2* nfc = nfcInstance();
    if (nfc == nullptr) return std::string(text);
    const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    // Most texts are already composed; the quick check avoids building a copy twice.
    if (nfc->isNormalizedUTF8(piece, status) && U_SUCCESS(status)) return std::string(text);
    std::string out;
    icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
    // ICU functions do nothing when handed a failure code, so one left by the quick check must be
    // cleared.
    status = U_ZERO_ERROR;
    nfc->normalizeUTF8(0, piece, sink, nullptr, status);
    return U_FAILURE(status) ? std::string(text) : out;
}

}  // namespace

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (!isValidUtf8(a) || !isValidUtf8(b)) return false;
    // "e" followed by U+0301 composes to U+00E9, so both spellings compare equal.
    return composeValid(a) == composeValid(b);
}

std::string toNFC(std::string_view text) {
    if (isValidUtf8(text)) return composeValid(text);
    return composeValid(makeValidUtf8(text));
}

}  // namespace zorv::text
