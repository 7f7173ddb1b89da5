/*
 * Maps code page 1252 bytes to Unicode and back, converts whole strings between 1252 and UTF-8,
 * and upper-cases 1252 text. Only the bytes 0x80 to 0x9F go through the kHigh table, and every
 * other byte equals its code point. ToUtf8 therefore runs each byte through ToUnicode and
 * AppendUtf8, while FromUtf8 decodes code points and passes each one to FromUnicode.
 */
#include "util/Cp1252.h"

#include <array>

namespace {

// Unicode code points of the bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr std::array<char32_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Example: 0x80 gives kHigh[0], 0x20AC. 0x81 has 0 in the table, so it gives 0x81 itself.
char32_t ToUnicode(unsigned char c) {
    if (c >= 0x80 && c <= 0x9F)
        return kHigh[c - 0x80] ? kHigh[c - 0x80] : c;
    return c;
}

// Values below 0x80 return first, so u = 0 never matches the zeros in kHigh. Code points outside
// the code page become '?'.
char FromUnicode(char32_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == u)
            return static_cast<char>(0x80 + i);
    // The five bytes without a character stand for themselves (as ToUnicode gives them), so
    // that every byte comes back from UTF-8.
    if (u >= 0x80 && u <= 0x9F && !kHigh[u - 0x80])
        return static_cast<char>(u);
    return '?';
}

// At most three bytes are needed, because every value ToUnicode yields is below 0x10000. Example:
// 0x20AC gives 0xE2, 0x82, 0xAC.
void AppendUtf8(std::string &out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

} // namespace

namespace Cp1252 {

// Example: 0xE9 gives 0xC9 and 0xFF gives 0x9F. 0xDF lies below the tested range and 0xF7 is
// excluded, so both come back unchanged.
unsigned char ToUpper(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 32);
    switch (c) {
    case 0x9A: return 0x8A; // š
    case 0x9C: return 0x8C; // œ
    case 0x9E: return 0x8E; // ž
    case 0xFF: return 0x9F; // ÿ
    default: break;
    }
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 32);
    return c;
}

FString ToUpper(const FString &text) {
    FString result(text);
    char *p = result.Data();
    for (uint32_t i = 0; i < result.Length(); ++i)
        p[i] = static_cast<char>(ToUpper(static_cast<unsigned char>(p[i])));
    return result;
}

// A bad lead byte or continuation byte gives one '?' and advances a single byte, so what follows
// is decoded afresh. Each character adds one byte to out, so utf8.size() is enough room.
FString FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char32_t u = 0;
        size_t extra = 0;
        if (c < 0x80) {
            u = c;
        } else if ((c & 0xE0) == 0xC0) {
            u = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            u = c & 0x07;
            extra = 3;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // A sequence cut off by the end of the input gives one '?' and ends the decoding.
        if (i + extra >= utf8.size()) {
            out += '?';
            break;
        }
        bool valid = true;
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            u = (u << 6) | (cc & 0x3F);
        }
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        out += FromUnicode(u);
        i += extra + 1;
    }
    return FString(out.data(), static_cast<uint32_t>(out.size()));
}

std::string ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes)
        AppendUtf8(out, ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string ToUtf8(const FString &text) {
    return ToUtf8(text.View());
}

} // namespace Cp1252
