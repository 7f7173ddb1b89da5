#pragma once

// Reading text files into words for the dictionary: the bytes are decoded (a byte-order mark
// selects UTF-8 or UTF-16, else Windows-1252) and cut into words; each key is listed once, in
// the form of its first occurrence, and words already in the dictionary are left out unless it
// is to be replaced. Fed in pieces, so that a file of any size is read in bounded memory.
//   file bytes -> TTextDecoder -> code page 1252 -> TWordCutter -> take-over list

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "util/HashList.h"

class TWoerterbuch;

// Turns the bytes of a text file, given in pieces, into code page 1252 text; characters
// without a 1252 form become "?".
class TTextDecoder {
public:
    void Feed(std::string_view bytes, std::string &out);
    // The end of the file: whatever is incomplete becomes "?".
    void Finish(std::string &out);

private:
    enum class Kind { Unknown, Cp1252, Utf8, Utf16LE, Utf16BE };
    void Decode(std::string_view bytes, std::string &out);
    void PutCodePoint(uint32_t cp, std::string &out);

    Kind m_kind = Kind::Unknown;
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

private:
    void EndOfWord();

    const TWoerterbuch &m_dictionary;
    bool m_replace;
    std::string m_word;
    std::unordered_set<std::string> m_seenForms; // written forms met, to skip their keys quickly
    std::unordered_set<std::string> m_seenKeys;
    std::vector<FString> m_words;
};

namespace WordImport {

// The take-over list for files read whole; a file that cannot be read is skipped.
std::vector<FString> ImportFiles(const std::vector<std::string> &paths, const TWoerterbuch &dictionary,
                                 bool replaceDictionary);

} // namespace WordImport
