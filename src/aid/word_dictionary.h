#pragma once
// The word dictionary of the answer robot (Library/Word.db, table ChineseWord, column Word),
// held in memory: the question is cut against it on every buyer message, so each piece is a
// hash look-up instead of a query. Only words of 2 to 5 characters can ever be a piece.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace kavro::aid {

class WordDictionary {
public:
    static constexpr int kShortest = 2;
    static constexpr int kLongest = 5;

    // Every word of the table, read from the file opened read-only; null with error set
    // when the file is missing, is not a database or lacks the table.
    static std::shared_ptr<const WordDictionary> Load(const QString &path, QString *error = nullptr);
    // The dictionary of Library/Word.db in the program folder, loaded once per process and
    // shared; a failed load is tried again at the next call (the file may come later).
    static std::shared_ptr<const WordDictionary> Shared(const QString &path, QString *error = nullptr);
    // For tests and benchmarks.
    static std::shared_ptr<const WordDictionary> FromWords(const QStringList &words);

    // The length of the longest word that the text starts with, trying at most `longest`
    // characters (and no fewer than two); 0 when none. Same answers as Find from the longest
    // piece down, but the slots of all pieces are fetched from memory at once.
    int LongestWordAt(const char16_t *text, int longest) const;

    // Word ids are 0 .. size() - 1; -1 for a text that is not a word.
    int32_t Find(const char16_t *text, int length) const;
    // The same with ASCII letters taken as upper case on both sides: ids 0 .. foldedSize() - 1
    // of the words' folded forms (what a LIKE pattern matches).
    int32_t FindFolded(const char16_t *text, int length) const;
    int32_t FoldedOf(int32_t word) const { return m_foldedOf[size_t(word)]; }
    bool HasLetters(int32_t word) const { return m_hasLetters[size_t(word)]; }

    // At least the length of the longest word that starts with these two characters, 0 or 1
    // when none does (exact, and folded): longer pieces from there need no look-up. The
    // table is small enough to stay in the processor's cache, the words are not.
    int LongestFrom(char16_t first, char16_t second) const { return m_longest[pairSlot(first, second)]; }
    int LongestFoldedFrom(char16_t first, char16_t second) const
    {
        return m_longestFolded[pairSlot(FoldLetterOf(first), FoldLetterOf(second))];
    }

    uint32_t size() const { return uint32_t(m_foldedOf.size()); }
    uint32_t foldedSize() const { return m_foldedCount; }

private:
    struct Slot {
        uint64_t low = 0;  // characters 0 to 3
        uint32_t high = 0; // character 4 and the length; 0 for an empty slot
        int32_t id = -1;
    };
    using Table = std::vector<Slot>;

    void build(const QStringList &words);
    static int32_t find(const Table &table, const char16_t *text, int length);
    static int32_t insert(Table &table, const char16_t *text, int length, int32_t id);

    Table m_exact;
    Table m_folded;
    static char16_t FoldLetterOf(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
    // Pairs share slots: a slot holds the longest of its pairs' words.
    static constexpr int kPairBits = 20;
    static size_t pairSlot(char16_t first, char16_t second)
    {
        return size_t(((uint32_t(first) << 16 | second) * 0x9E3779B1u) >> (32 - kPairBits));
    }

    std::vector<uint8_t> m_longest = std::vector<uint8_t>(size_t(1) << kPairBits, 0);
    std::vector<uint8_t> m_longestFolded = std::vector<uint8_t>(size_t(1) << kPairBits, 0);
    std::vector<int32_t> m_foldedOf;
    std::vector<bool> m_hasLetters;
    uint32_t m_foldedCount = 0;
};

// ASCII letters a to z as A to Z; nothing else changes.
inline char16_t FoldLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// The question cut into dictionary words, forward and longest first: at each position the
// pieces of 5, 4, 3 and 2 characters are tried in turn; a word found is taken and the cut
// goes on after it, otherwise one character is skipped. The question is cleaned of blanks,
// tabs and line breaks first. Words keep question order, repeats included.
QStringList CutWords(const WordDictionary &dictionary, const QString &question);

} // namespace kavro::aid
