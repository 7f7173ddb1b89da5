#include "dictionary/WordImport.h"

#include <array>
#include <fstream>

#include "dictionary/Woerterbuch.h"
#include "engine/FormatedText.h"

namespace {

// Code page 1252's characters 0x80 to 0x9F; 0 where the code page has none.
const std::array<uint16_t, 32> kHighTable = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char ToCp1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (size_t i = 0; i < kHighTable.size(); ++i)
        if (kHighTable[i] != 0 && kHighTable[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

void TTextDecoder::PutCodePoint(uint32_t cp, std::string &out) {
    out += ToCp1252(cp);
}

void TTextDecoder::Feed(std::string_view bytes, std::string &out) {
    if (m_kind == Kind::Unknown) {
        m_pending.append(bytes);
        const std::string_view head = m_pending;
        if (head.size() < 3 && (head.empty() || head[0] == '\xEF' || head[0] == '\xFF' || head[0] == '\xFE'))
            return; // too few bytes to tell a byte-order mark yet
        std::string rest;
        if (head.substr(0, 3) == "\xEF\xBB\xBF") {
            m_kind = Kind::Utf8;
            rest = m_pending.substr(3);
        } else if (head.substr(0, 2) == "\xFF\xFE") {
            m_kind = Kind::Utf16LE;
            rest = m_pending.substr(2);
        } else if (head.substr(0, 2) == "\xFE\xFF") {
            m_kind = Kind::Utf16BE;
            rest = m_pending.substr(2);
        } else {
            m_kind = Kind::Cp1252;
            rest = m_pending;
        }
        m_pending.clear();
        Decode(rest, out);
        return;
    }
    Decode(bytes, out);
}

void TTextDecoder::Decode(std::string_view bytes, std::string &out) {
    if (m_kind == Kind::Cp1252) {
        out.append(bytes);
        return;
    }
    std::string joined;
    if (!m_pending.empty()) {
        joined = m_pending + std::string(bytes);
        bytes = joined;
        m_pending.clear();
    }
    out.reserve(out.size() + bytes.size());
    size_t i = 0;
    if (m_kind == Kind::Utf8) {
        while (i < bytes.size()) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b < 0x80) {
                out += static_cast<char>(b);
                ++i;
                continue;
            }
            const size_t length = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            if (length == 1 || b >= 0xF8) { // a stray continuation byte or an impossible lead
                out += '?';
                ++i;
                continue;
            }
            if (bytes.size() - i < length) {
                m_pending.assign(bytes.substr(i));
                return;
            }
            uint32_t cp = b & (0xFF >> (length + 1));
            bool valid = true;
            for (size_t k = 1; k < length; ++k) {
                const auto c = static_cast<unsigned char>(bytes[i + k]);
                valid = valid && (c & 0xC0) == 0x80;
                cp = (cp << 6) | (c & 0x3F);
            }
            if (!valid) {
                out += '?';
                ++i;
                continue;
            }
            PutCodePoint(cp, out);
            i += length;
        }
        return;
    }
    const bool little = m_kind == Kind::Utf16LE;
    for (; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i + (little ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(bytes[i + (little ? 1 : 0)]);
        const uint32_t unit = (static_cast<uint32_t>(hi) << 8) | lo;
        if (unit >= 0xD800 && unit < 0xDC00) {
            if (m_highSurrogate)
                out += '?';
            m_highSurrogate = unit;
            continue;
        }
        if (unit >= 0xDC00 && unit < 0xE000) {
            out += '?'; // a pair or a stray low surrogate: no 1252 form either way
            m_highSurrogate = 0;
            continue;
        }
        if (m_highSurrogate) {
            out += '?';
            m_highSurrogate = 0;
        }
        PutCodePoint(unit, out);
    }
    if (i < bytes.size())
        m_pending.assign(bytes.substr(i));
}

void TTextDecoder::Finish(std::string &out) {
    if (m_kind == Kind::Unknown) {
        m_kind = Kind::Cp1252;
        out += m_pending;
        m_pending.clear();
        return;
    }
    if (!m_pending.empty() || m_highSurrogate)
        out += '?';
    m_pending.clear();
    m_highSurrogate = 0;
}

bool TWordCutter::IsWordCharacter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xE4 ||
           c == 0xF6 || c == 0xFC || c == 0xDF || c == '-' || c == '_';
}

void TWordCutter::Feed(std::string_view text) {
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsWordCharacter(c))
            m_word += c == '_' ? ' ' : ch;
        else if (!m_word.empty())
            EndOfWord();
    }
}

void TWordCutter::EndOfFile() {
    if (!m_word.empty())
        EndOfWord();
}

void TWordCutter::EndOfWord() {
    if (m_word.size() >= 2 && m_seenForms.insert(m_word).second) {
        const FString word(m_word.data(), static_cast<uint32_t>(m_word.size()));
        const FString key = NormalizeText(word);
        if (m_seenKeys.insert(std::string(key.View())).second && (m_replace || !m_dictionary.Contains(word)))
            m_words.push_back(word);
    }
    m_word.clear();
}

namespace WordImport {

std::vector<FString> ImportFiles(const std::vector<std::string> &paths, const TWoerterbuch &dictionary,
                                 bool replaceDictionary) {
    TWordCutter cutter(dictionary, replaceDictionary);
    std::vector<char> buffer(1 << 20);
    for (const std::string &path : paths) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            continue;
        TTextDecoder decoder;
        std::string text;
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
            text.clear();
            decoder.Feed(std::string_view(buffer.data(), static_cast<size_t>(in.gcount())), text);
            cutter.Feed(text);
        }
        text.clear();
        decoder.Finish(text);
        cutter.Feed(text);
        cutter.EndOfFile();
    }
    return cutter.Words();
}

} // namespace WordImport
