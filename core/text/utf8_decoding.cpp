/*
 * Turns bytes of uncertain encoding into UTF-8 strings, strictly at first and by fallback after
 * that. isValidUtf8 is the gate: decodeUtf8 lets through only what it accepts, and
 * decodeUtf8OrLatin1 reads the rest as Latin-1, where every byte has a meaning. decodeXmlDocument
 * picks the encoding from the opening bytes, then from the XML declaration, and hands over to the
 * UTF-16, UTF-8 or Latin-1 decoder. The functions keep no state between calls.
 */
#include "text/utf8_decoding.h"

namespace zorv::text {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutByteOrderMark(std::string_view bytes) {
    // substr clamps to the length, so input shorter than the mark compares unequal and comes back
    // whole. Only one mark is removed.
    return bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark
               ? bytes.substr(kByteOrderMark.size())
               : bytes;
}

std::string_view asChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Does not check `c`: decodeUtf16 passes neither surrogates nor values above U+10FFFF. For
// example, U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Strict UTF-16 in the given byte order: none for an odd length or a
// surrogate without its partner.
std::optional<std::string> decodeUtf16(std::string_view bytes, bool bigEndian) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    auto unit = [&](std::size_t i) -> std::uint32_t {
        return bigEndian ? (s[i] << 8) | s[i + 1] : s[i] | (s[i + 1] << 8);
    };
    std::string out;
    out.reserve(bytes.size() / 2 * 3 / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        std::uint32_t c = unit(i);
        // A low surrogate met here has no high one before it, because a valid pair is consumed
        // whole below.
        if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 3 >= bytes.size()) return std::nullopt;
            const std::uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
            // extra step of `i` then skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        appendUtf8(out, c);
    }
    return out;
}

// The encoding named by an XML declaration at the very start, lower-cased;
// empty without one.
std::string declaredEncoding(std::string_view bytes) {
    if (!bytes.starts_with("<?xml")) return {};
    // Without a closing "?>", find returns npos and the search runs over the whole input.
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    const std::size_t name = declaration.find("encoding");
    if (name == std::string_view::npos) return {};
    std::size_t at = declaration.find_first_of("\"'", name);
    if (at == std::string_view::npos) return {};
    // The value must end with the same kind of quote that opened it.
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return {};
    std::string encoding(declaration.substr(at + 1, close - at - 1));
    for (char& c : encoding) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return encoding;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    // Well-formed sequences after the Unicode standard's table of byte ranges.
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        // These bounds apply to the second byte only; later bytes take the full 80 to BF. The
        // narrowed cases shut out overlong forms (after E0 and F0), surrogates (after ED) and
        // values above U+10FFFF (after F4).
        unsigned char low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // Must come before the reads below, which would otherwise pass the end on a sequence cut
        // short.
        if (n - i < length) return false;
        if (s[i + 1] < low || s[i + 1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

std::optional<std::string> decodeUtf8(std::string_view bytes) {
    if (!isValidUtf8(bytes)) return std::nullopt;
    return std::string(withoutByteOrderMark(bytes));
}

std::optional<std::string> decodeUtf8(std::span<const std::uint8_t> bytes) {
    return decodeUtf8(asChars(bytes));
}

std::string decodeLatin1(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out.push_back(ch);
        } else {
            // Latin-1 byte values equal their code points, so two bytes are enough: E9 becomes C3
            // A9.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

std::string decodeUtf8OrLatin1(std::string_view bytes) {
    if (auto text = decodeUtf8(bytes)) return std::move(*text);
    // Bytes that start like UTF-8 text but go wrong later still lose the mark:
    // it is no Latin-1 text.
    return decodeLatin1(withoutByteOrderMark(bytes));
}

std::string decodeUtf8OrLatin1(std::span<const std::uint8_t> bytes) {
    return decodeUtf8OrLatin1(asChars(bytes));
}

std::optional<std::string> decodeXmlDocument(std::string_view bytes, bool latin1Fallback) {
    std::optional<std::string> text;
    if (bytes.starts_with("\xFF\xFE")) {
        text = decodeUtf16(bytes.substr(2), false);
    } else if (bytes.starts_with("\xFE\xFF")) {
        text = decodeUtf16(bytes.substr(2), true);
    } else if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '\0') {
        text = decodeUtf16(bytes, false);
    } else if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] == '<') {
        text = decodeUtf16(bytes, true);
    } else if (declaredEncoding(withoutByteOrderMark(bytes)).starts_with("utf-16")) {
        // Single bytes cannot be the UTF-16 they declare.
        return std::nullopt;
    } else {
        text = decodeUtf8(bytes);
        if (!text && latin1Fallback) text = decodeLatin1(withoutByteOrderMark(bytes));
    }
    // A zero character is not allowed in XML, so a text holding one is refused whichever decoder
    // produced it, the Latin-1 fallback included.
    if (!text || text->find('\0') != std::string::npos) return std::nullopt;
    return text;
}

}  // namespace zorv::text
