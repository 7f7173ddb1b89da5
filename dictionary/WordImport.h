#pragma once

// Reading text files into words for the dictionary: a first pass tells the encoding of the
// file (a byte-order mark; else UTF-16 by its zero bytes, valid UTF-8 as UTF-8, control bytes as
// no text at all, and Windows-1252 for the rest); a second pass decodes the bytes and cuts them
// into words. Each key is listed once, in the form of its first occurrence, and words already in
// the dictionary are left out unless it is to be replaced. Fed in pieces, so that a file is read
// in bounded memory.
//   file bytes -> TEncodingSniffer, then TTextDecoder -> code page 1252 -> TWordCutter -> list

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "util/HashList.h"

class TWoerterbuch;

enum class TTextEncoding { Cp1252, Utf8, Utf16LE, Utf16BE, NotText };

// Looks at every byte of a file, given in pieces, and tells how to read it.
class TEncodingSniffer {
public:
    void Feed(std::string_view bytes);
    TTextEncoding Result() const;

private:
    // The byte as half of a UTF-16 unit, in both byte orders.
    void CountUtf16(unsigned char b);
    // The byte as part of strict UTF-8.
    void CheckUtf8(unsigned char b);

    uint64_t m_bytes = 0;
    std::string m_head; // the first bytes, for a byte-order mark
    uint64_t m_controlBytes = 0;
    uint64_t m_zeroHighLE = 0, m_zeroHighBE = 0;         // UTF-16 units whose high byte is zero
    uint64_t m_controlUnitsLE = 0, m_controlUnitsBE = 0; // and units that no text holds
    unsigned char m_evenByte = 0;
    bool m_utf8Valid = true;
    bool m_utf8Wide = false;                           // at least one character of more than one byte
    int m_utf8Need = 0;                                // continuation bytes still due
    unsigned char m_utf8Low = 0x80, m_utf8High = 0xBF; // the range of the next continuation byte
};

// Turns the bytes of a text file, given in pieces, into code page 1252 text; characters
// without a 1252 form become "?". A byte-order mark decides the encoding; without one the
// bytes are read in the encoding given (the sniffer's verdict).
class TTextDecoder {
public:
    explicit TTextDecoder(TTextEncoding withoutMark = TTextEncoding::Cp1252) : m_withoutMark(withoutMark) {}
    void Feed(std::string_view bytes, std::string &out);
    // The end of the file: whatever is incomplete becomes "?".
    void Finish(std::string &out);

private:
    enum class Kind { Unknown, Cp1252, Utf8, Utf16LE, Utf16BE };
    void Decode(std::string_view bytes, std::string &out);
    void DecodeUtf8(std::string_view bytes, std::string &out);
    // The code point of a whole UTF-8 sequence, none when a continuation byte is wrong.
    static std::optional<uint32_t> Utf8Sequence(std::string_view sequence);
    void DecodeUtf16(std::string_view bytes, bool little, std::string &out);
    void PutUtf16Unit(uint32_t unit, std::string &out);
    void PutCodePoint(uint32_t cp, std::string &out);

    Kind m_kind = Kind::Unknown;
    TTextEncoding m_withoutMark;
    std::string m_pending; // bytes of an incomplete character or of the byte-order mark
    uint32_t m_highSurrogate = 0;
};

class TWordCutter {
public:
    TWordCutter(const TWoerterbuch &dictionary, bool replaceDictionary)
        : m_dictionary(dictionary), m_replace(replaceDictionary) {}

    // A character that belongs to a word ("_" stands for a blank).
    static bool IsWordCharacter(unsigned char c);

    // Code page 1252 text of the current file, in pieces.
    void Feed(std::string_view text);
    // The end of a file: its last word is taken.
    void EndOfFile();

    const std::vector<FString> &Words() const { return m_words; }
    // More words than the bound were met; those beyond it are not listed.
    bool Full() const { return m_full; }
    static constexpr size_t kMaxWords = 1000000;

private:
    void EndOfWord();

    const TWoerterbuch &m_dictionary;
    bool m_replace;
    std::string m_word;
    std::unordered_set<std::string> m_seenForms; // written forms met, to skip their keys quickly
    std::unordered_set<std::string> m_seenKeys;
    std::vector<FString> m_words;
    bool m_full = false;
};

// Decodes the bytes of one file, given in pieces, and cuts them into words.
class TWordReader {
public:
    TWordReader(TWordCutter &cutter, TTextEncoding encoding) : m_cutter(cutter), m_decoder(encoding) {}
    void Feed(std::string_view bytes);
    // The end of the file: what is incomplete becomes "?", the last word is taken.
    void Finish();

private:
    TWordCutter &m_cutter;
    TTextDecoder m_decoder;
    std::string m_text;
};

namespace WordImport {

// The largest file an import reads.
constexpr uint64_t kMaxFileBytes = 100u << 20;

enum class TFileResult { Read, Unreadable, TooLarge, NotText, Stopped };

// Reads one file into the cutter, in two passes over its bytes. progress (bytes done, of total)
// is called after every piece and stops the reading by returning false. Nothing of a file that
// is not read to its end reaches the cutter, except after Stopped.
TFileResult ReadFile(const std::string &path, TWordCutter &cutter,
                     const std::function<bool(uint64_t done, uint64_t total)> &progress = {});

// Where a reading of several files stands: before a file (done and total 0), within it (bytes
// done of total, two passes), or after it (fileDone).
struct TReadState {
    size_t file = 0;
    uint64_t done = 0;
    uint64_t total = 0;
    bool fileDone = false;
};
struct TFilesResult {
    std::vector<TFileResult> results; // one per file read, in order
    bool stopped = false;             // the progress stopped the reading
};
// The one reading loop of an import: the files one after another into the cutter. progress is
// called before, within and after every file and stops the reading by returning false.
TFilesResult ReadFiles(const std::vector<std::string> &paths, TWordCutter &cutter,
                       const std::function<bool(const TReadState &)> &progress = {});

// The take-over list for files read whole; a file that cannot be read is skipped.
std::vector<FString> ImportFiles(const std::vector<std::string> &paths, const TWoerterbuch &dictionary,
                                 bool replaceDictionary);

} // namespace WordImport
