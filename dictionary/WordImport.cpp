/*
 * Turns text files into a list of new dictionary words, in two passes over each file.
 * TEncodingSniffer reads every byte once to choose an encoding. TTextDecoder then reads the same
 * bytes again, converts them to code page 1252 and hands the text to TWordCutter, which splits it
 * into words and drops short, repeated and already known ones; TWordReader joins the two for one
 * file. Decoder and cutter keep state across Feed calls, so a character or word cut at a buffer
 * boundary is completed by the next piece, and a file's pieces must end with a Finish call.
 * ReadFile and ReadFiles drive the passes with one fixed buffer and a progress callback that can
 * stop them.
 */
#include "dictionary/WordImport.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "dictionary/Woerterbuch.h"
#include "engine/FormatedText.h"

namespace {

// Code page 1252's characters 0x80 to 0x9F; 0 where the code page has none.
const std::array<uint16_t, 32> kHighTable = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Code points below 0x80 and from 0xA0 to 0xFF are the same byte in code page 1252; the C1 range
// 0x80 to 0x9F is not, so it falls through to the table search and becomes "?".
char ToCp1252(uint32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    // A code point found at index i of the table becomes byte 0x80 + i; the zero entries are
    // skipped so that code point 0 never matches them.
    for (size_t i = 0; i < kHighTable.size(); ++i)
        if (kHighTable[i] != 0 && kHighTable[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// A UTF-16 unit that no text holds: a control character other than the blank ones, or a non-character.
bool IsControlUnit(uint32_t u) {
    // Tab to carriage return (9 to 13) count as text; 0xFFFE and 0xFFFF count as control.
    return (u < 0x20 && (u < 9 || u > 13)) || (u >= 0x7F && u <= 0x9F) || u >= 0xFFFE;
}

// A byte that no text of a single-byte code page holds (tab, line breaks, form feed, the old
// end-of-file mark and escape are text).
bool IsControlByte(unsigned char b) {
    return b < 0x20 && (b < 9 || b > 13) && b != 0x1A && b != 0x1B;
}

} // namespace

// Every byte updates all three tests at once (control bytes, UTF-16 in both orders, UTF-8), so one
// pass over the file is enough for Result.
void TEncodingSniffer::Feed(std::string_view bytes) {
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Only the first three bytes are kept, enough for the longest byte-order mark.
        if (m_head.size() < 3)
            m_head += ch;
        m_controlBytes += IsControlByte(b);
        // CountUtf16 must run before m_bytes is incremented, because it uses m_bytes as the index
        // of the current byte to tell the first byte of a unit from the second.
        CountUtf16(b);
        ++m_bytes;
        // Once one byte breaks UTF-8 the file cannot be UTF-8, so the check stops for the rest of
        // it.
        if (m_utf8Valid)
            CheckUtf8(b);
    }
}

void TEncodingSniffer::CountUtf16(unsigned char b) {
    // Bytes at even offsets are held until their partner arrives; the unit is then read both ways,
    // e.g. bytes 41 00 give 0x0041 little-endian (zero high byte) and 0x4100 big-endian.
    if (m_bytes % 2 == 0) {
        m_evenByte = b;
        return;
    }
    m_zeroHighLE += b == 0;
    m_zeroHighBE += m_evenByte == 0;
    m_controlUnitsLE += IsControlUnit(static_cast<uint32_t>(b) << 8 | m_evenByte);
    m_controlUnitsBE += IsControlUnit(static_cast<uint32_t>(m_evenByte) << 8 | b);
}

void TEncodingSniffer::CheckUtf8(unsigned char b) {
    // A continuation byte must lie in the range the lead byte set; the range is reset to the usual
    // 0x80 to 0xBF after each one, because only the first continuation byte has a narrowed range.
    if (m_utf8Need > 0) {
        m_utf8Valid = b >= m_utf8Low && b <= m_utf8High;
        --m_utf8Need;
        m_utf8Low = 0x80;
        m_utf8High = 0xBF;
        return;
    }
    if (b < 0x80)
        return;
    // Strict UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
    m_utf8Wide = true;
    if (b >= 0xC2 && b <= 0xDF) {
        m_utf8Need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        m_utf8Need = 2;
        // After E0 the next byte must be at least A0 so that no three-byte form encodes a code
        // point below U+0800; after ED it must be at most 9F, which leaves out the surrogates
        // U+D800 to U+DFFF.
        m_utf8Low = b == 0xE0 ? 0xA0 : 0x80;
        m_utf8High = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        m_utf8Need = 3;
        // After F0 the next byte must be at least 90 (no overlong four-byte form); after F4 it
        // must be at most 8F, which ends the range at U+10FFFF.
        m_utf8Low = b == 0xF0 ? 0x90 : 0x80;
        m_utf8High = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        m_utf8Valid = false;
    }
}

TTextEncoding TEncodingSniffer::Result() const {
    const std::string_view head = m_head;
    if (head.starts_with("\xEF\xBB\xBF"))
        return TTextEncoding::Utf8;
    if (head.starts_with("\xFF\xFE"))
        return TTextEncoding::Utf16LE;
    if (head.starts_with("\xFE\xFF"))
        return TTextEncoding::Utf16BE;
    // UTF-16 of a German text has a zero high byte in nearly every unit; a binary file with many
    // zeros fails on the control characters its units make.
    const uint64_t units = m_bytes / 2;
    if (units > 0) {
        if (m_zeroHighLE * 2 >= units && m_zeroHighLE > m_zeroHighBE && m_controlUnitsLE * 100 <= units)
            return TTextEncoding::Utf16LE;
        if (m_zeroHighBE * 2 >= units && m_zeroHighBE > m_zeroHighLE && m_controlUnitsBE * 100 <= units)
            return TTextEncoding::Utf16BE;
    }
    // More than one control byte in a hundred marks the file as not text; this test comes after
    // UTF-16, whose zero bytes would otherwise count as control bytes.
    if (m_controlBytes * 100 > m_bytes)
        return TTextEncoding::NotText;
    // A character cut off at the very end does not make a UTF-8 file another encoding.
    if (m_utf8Valid && m_utf8Wide)
        return TTextEncoding::Utf8;
    // ASCII-only text also ends here, because m_utf8Wide stays false; code page 1252 reads ASCII
    // bytes the same way.
    return TTextEncoding::Cp1252;
}

void TTextDecoder::PutCodePoint(uint32_t cp, std::string &out) {
    out += ToCp1252(cp);
}

// The first bytes are held in m_pending until a byte-order mark can be told apart; once m_kind is
// set, every later piece goes straight to Decode.
void TTextDecoder::Feed(std::string_view bytes, std::string &out) {
    if (m_kind == Kind::Unknown) {
        m_pending.append(bytes);
        const std::string_view head = m_pending;
        // Waits only while the text so far could still be the start of a mark; a first byte other
        // than EF, FF or FE settles the kind at once.
        if (head.size() < 3 && (head.empty() || head[0] == '\xEF' || head[0] == '\xFF' || head[0] == '\xFE'))
            return; // too few bytes to tell a byte-order mark yet
        // The rest is copied out of m_pending and m_pending is cleared before Decode, because
        // Decode treats any bytes left in m_pending as the start of a cut-off character.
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
            switch (m_withoutMark) {
            case TTextEncoding::Utf8: m_kind = Kind::Utf8; break;
            case TTextEncoding::Utf16LE: m_kind = Kind::Utf16LE; break;
            case TTextEncoding::Utf16BE: m_kind = Kind::Utf16BE; break;
            default: m_kind = Kind::Cp1252; break;
            }
            rest = m_pending;
        }
        m_pending.clear();
        Decode(rest, out);
        return;
    }
    Decode(bytes, out);
}

void TTextDecoder::Decode(std::string_view bytes, std::string &out) {
    // Bytes already in code page 1252 are passed on unchanged, so m_pending is never used for
    // them.
    if (m_kind == Kind::Cp1252) {
        out.append(bytes);
        return;
    }
    // The bytes of a character that the last piece cut off come first.
    std::string joined;
    if (!m_pending.empty()) {
        joined = m_pending + std::string(bytes);
        bytes = joined;
        m_pending.clear();
    }
    // Every decoded character yields one output byte, so the input size is an upper bound on what
    // is appended.
    out.reserve(out.size() + bytes.size());
    if (m_kind == Kind::Utf8)
        DecodeUtf8(bytes, out);
    else
        DecodeUtf16(bytes, m_kind == Kind::Utf16LE, out);
}

void TTextDecoder::DecodeUtf8(std::string_view bytes, std::string &out) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // The lead byte gives the length: 0x00 to 0x7F take one byte, 0xC0 to 0xDF two, 0xE0 to
        // 0xEF three, 0xF0 to 0xF7 four; 0x80 to 0xBF yield 1 and are handled as stray bytes.
        const size_t length = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (length == 1 || b >= 0xF8) { // a stray continuation byte or an impossible lead
            out += '?';
            ++i;
            continue;
        }
        // A sequence the piece cut off is kept whole in m_pending, and the next Decode puts it in
        // front of the new bytes.
        if (bytes.size() - i < length) {
            m_pending.assign(bytes.substr(i));
            return;
        }
        const std::optional<uint32_t> cp = Utf8Sequence(bytes.substr(i, length));
        // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
        // possible lead byte.
        if (!cp) {
            out += '?';
            ++i;
            continue;
        }
        PutCodePoint(*cp, out);
        i += length;
    }
}

std::optional<uint32_t> TTextDecoder::Utf8Sequence(std::string_view sequence) {
    // The mask leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four; each continuation byte then adds six bits.
    uint32_t cp = static_cast<unsigned char>(sequence[0]) & (0xFF >> (sequence.size() + 1));
    for (size_t k = 1; k < sequence.size(); ++k) {
        const auto c = static_cast<unsigned char>(sequence[k]);
        if ((c & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    return cp;
}

void TTextDecoder::DecodeUtf16(std::string_view bytes, bool little, std::string &out) {
    size_t i = 0;
    // Units are built from byte pairs in the given order; an odd last byte is kept for the next
    // piece.
    for (; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i + (little ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(bytes[i + (little ? 1 : 0)]);
        PutUtf16Unit((static_cast<uint32_t>(hi) << 8) | lo, out);
    }
    if (i < bytes.size())
        m_pending.assign(bytes.substr(i));
}

void TTextDecoder::PutUtf16Unit(uint32_t unit, std::string &out) {
    // A high surrogate is held back until the next unit; a second high surrogate first writes "?"
    // for the one held.
    if (unit >= 0xD800 && unit < 0xDC00) {
        if (m_highSurrogate)
            out += '?';
        m_highSurrogate = unit;
        return;
    }
    // A complete pair writes a single "?", because everything from U+10000 up lies outside code
    // page 1252.
    if (unit >= 0xDC00 && unit < 0xE000) {
        out += '?'; // a pair or a stray low surrogate: no 1252 form either way
        m_highSurrogate = 0;
        return;
    }
    // A high surrogate followed by an ordinary unit writes "?" for the surrogate, then the unit
    // itself.
    if (m_highSurrogate) {
        out += '?';
        m_highSurrogate = 0;
    }
    PutCodePoint(unit, out);
}

// Finish may be called without any Feed; an empty m_pending then decodes to nothing.
void TTextDecoder::Finish(std::string &out) {
    if (m_kind == Kind::Unknown) {
        // Fewer bytes than a byte-order mark: read them in the encoding given.
        std::string head;
        head.swap(m_pending);
        m_kind = Kind::Cp1252;
        if (m_withoutMark == TTextEncoding::Utf8)
            m_kind = Kind::Utf8;
        else if (m_withoutMark == TTextEncoding::Utf16LE)
            m_kind = Kind::Utf16LE;
        else if (m_withoutMark == TTextEncoding::Utf16BE)
            m_kind = Kind::Utf16BE;
        Decode(head, out);
    }
    // However many bytes are left over, or a lone high surrogate, only one "?" is written.
    if (!m_pending.empty() || m_highSurrogate)
        out += '?';
    m_pending.clear();
    m_highSurrogate = 0;
}

// ASCII letters, seven further single bytes above 0x7F, the hyphen and the underscore; every other
// byte, digits included, ends a word.
bool TWordCutter::IsWordCharacter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0xC4 || c == 0xD6 || c == 0xDC || c == 0xE4 ||
           c == 0xF6 || c == 0xFC || c == 0xDF || c == '-' || c == '_';
}

// m_word lasts from one Feed to the next, so a word split between two pieces of text is joined.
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
    // A word needs at least two bytes. A form met before is skipped without working out its key,
    // and once the list is full no further word is checked.
    if (!m_full && m_word.size() >= 2 && m_seenForms.insert(m_word).second) {
        const FString word(m_word.data(), static_cast<uint32_t>(m_word.size()));
        const FString key = NormalizeText(word);
        // Each key is taken once, in the first form met. It is recorded even when the dictionary
        // already holds the word, so later forms with that key are skipped as well.
        if (m_seenKeys.insert(std::string(key.View())).second && (m_replace || !m_dictionary.Contains(word))) {
            // The word after kMaxWords sets m_full; no word is added after that.
            if (m_words.size() < kMaxWords)
                m_words.push_back(word);
            else
                m_full = true;
        }
    }
    m_word.clear();
}

void TWordReader::Feed(std::string_view bytes) {
    // m_text holds only this piece's decoded text; a partial character or word is carried by the
    // decoder and the cutter, not here.
    m_text.clear();
    m_decoder.Feed(bytes, m_text);
    m_cutter.Feed(m_text);
}

void TWordReader::Finish() {
    m_text.clear();
    m_decoder.Finish(m_text);
    m_cutter.Feed(m_text);
    m_cutter.EndOfFile();
}

namespace WordImport {

TFileResult ReadFile(const std::string &path, TWordCutter &cutter,
                     const std::function<bool(uint64_t done, uint64_t total)> &progress) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return TFileResult::Unreadable;
    const uint64_t size = std::filesystem::file_size(path, error);
    if (error)
        return TFileResult::Unreadable;
    if (size > kMaxFileBytes)
        return TFileResult::TooLarge;
    // Opened in binary mode so that the bytes are read unchanged, which the encoding detection
    // needs.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return TFileResult::Unreadable;
    std::vector<char> buffer(256 * 1024);
    // Reads at most the smaller of the buffer size and most, and returns how many bytes actually
    // came.
    const auto read = [&](uint64_t most) {
        in.read(buffer.data(), static_cast<std::streamsize>(std::min<uint64_t>(buffer.size(), most)));
        return static_cast<uint64_t>(in.gcount());
    };

    // First pass: the encoding, and the size as it is now (the file may have grown).
    TEncodingSniffer sniffer;
    uint64_t total = 0;
    // Only the sniffer sees the bytes in this pass, so any early return leaves the cutter
    // untouched.
    for (uint64_t n; (n = read(buffer.size())) > 0;) {
        sniffer.Feed(std::string_view(buffer.data(), n));
        total += n;
        if (total > kMaxFileBytes)
            return TFileResult::TooLarge;
        // The total given to progress is twice the file size, because every byte is read twice;
        // the first pass reports 0 to size of it.
        if (progress && !progress(total, 2 * size))
            return TFileResult::Stopped;
    }
    if (in.bad())
        return TFileResult::Unreadable;
    const TTextEncoding encoding = sniffer.Result();
    if (encoding == TTextEncoding::NotText)
        return TFileResult::NotText;

    // Second pass: the same bytes, decoded and cut.
    in.clear();
    in.seekg(0);
    TWordReader reader(cutter, encoding);
    uint64_t done = 0;
    // No more than total bytes are read, so both passes see the same bytes even if the file has
    // grown since the first pass.
    for (uint64_t n; done < total && (n = read(total - done)) > 0;) {
        reader.Feed(std::string_view(buffer.data(), n));
        done += n;
        // Words met before a stop are already in the cutter.
        if (progress && !progress(total + done, 2 * total))
            return TFileResult::Stopped;
    }
    reader.Finish();
    return TFileResult::Read;
}

TFilesResult ReadFiles(const std::vector<std::string> &paths, TWordCutter &cutter,
                       const std::function<bool(const TReadState &)> &progress) {
    TFilesResult read;
    // Without a callback every step goes on.
    const auto go = [&](const TReadState &state) { return !progress || progress(state); };
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!go({i, 0, 0, false}))
            break;
        const TFileResult result = ReadFile(paths[i], cutter, [&](uint64_t done, uint64_t total) {
            return go({i, done, total, false});
        });
        if (result == TFileResult::Stopped)
            break;
        read.results.push_back(result);
        if (!go({i, 0, 0, true}))
            break;
    }
    // A file has a result only if its reading was not stopped. A false returned after the last
    // file's fileDone state leaves stopped false, because every file then has a result.
    read.stopped = read.results.size() < paths.size();
    return read;
}

std::vector<FString> ImportFiles(const std::vector<std::string> &paths, const TWoerterbuch &dictionary,
                                 bool replaceDictionary) {
    TWordCutter cutter(dictionary, replaceDictionary);
    // The per-file results are not used: a file that cannot be read simply adds no words.
    ReadFiles(paths, cutter);
    return cutter.Words();
}

} // namespace WordImport
