/*
 * Holds the words in two open-addressing hash tables, one keyed by exact text and one by the
 * ASCII-upper-cased form, plus per-pair tables that bound how long a word can be. build fills them
 * once, after which the object is only read. Load reads the words from the database file, Shared
 * caches one load under a mutex, and CutWords walks a question through LongestFrom and then
 * LongestWordAt.
 */
#include "word_dictionary.h"

#include "aid/clean_text.h"
#include "aid/sqlite_db.h"

#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <mutex>

namespace kavro::aid {

using namespace Qt::StringLiterals;

namespace {

struct Key {
    uint64_t low;
    uint32_t high;
};

Key keyOf(const char16_t *text, int length)
{
    // Packs up to five UTF-16 units: units 0 to 3 go in low, and unit 4 and the length go in high.
    // For "ab", low is 0x00620061 and high is 0x20000. Because the length is at least 2, high is
    // never 0 for a real key, and that is what marks a slot as used.
    Key k{0, uint32_t(length) << 16};
    for (int i = 0; i < length && i < 4; ++i)
        k.low |= uint64_t(text[i]) << (16 * i);
    if (length == 5)
        k.high |= text[4];
    return k;
}

size_t hashOf(const Key &k)
{
    uint64_t h = k.low * 0x9E3779B97F4A7C15ull ^ (uint64_t(k.high) * 0xC2B2AE3D27D4EB4Full);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return size_t(h);
}

} // namespace

int32_t WordDictionary::find(const Table &table, const char16_t *text, int length)
{
    if (table.empty() || length < kShortest || length > kLongest)
        return -1;
    const Key k = keyOf(text, length);
    // Table sizes are powers of two, so the mask wraps the linear probe. An empty slot ends the
    // search because insert never leaves gaps in a probe chain.
    const size_t mask = table.size() - 1;
    for (size_t at = hashOf(k) & mask;; at = (at + 1) & mask) {
        const Slot &s = table[at];
        if (s.high == 0)
            return -1;
        if (s.high == k.high && s.low == k.low)
            return s.id;
    }
}

int32_t WordDictionary::insert(Table &table, const char16_t *text, int length, int32_t id)
{
    const Key k = keyOf(text, length);
    const size_t mask = table.size() - 1;
    for (size_t at = hashOf(k) & mask;; at = (at + 1) & mask) {
        Slot &s = table[at];
        if (s.high == 0) {
            // The probe stops at the first free slot or at the same key. Returning the stored id
            // lets the caller tell a repeat from a new word.
            s = Slot{k.low, k.high, id};
            return id;
        }
        if (s.high == k.high && s.low == k.low)
            return s.id;
    }
}

void WordDictionary::build(const QStringList &words)
{
    // Capacity is at least twice the word count plus 16, so each table stays under half full and
    // every probe loop meets an empty slot.
    const size_t capacity = std::bit_ceil(size_t(words.size()) * 2 + 16);
    m_exact.assign(capacity, Slot{});
    m_folded.assign(capacity, Slot{});
    for (const QString &word : words) {
        const int length = int(word.size());
        if (length < kShortest || length > kLongest)
            continue;
        const auto *text = reinterpret_cast<const char16_t *>(word.utf16());
        const auto id = int32_t(m_foldedOf.size());
        if (insert(m_exact, text, length, id) != id)
            continue; // the same word twice
        char16_t folded[kLongest];
        bool letters = false;
        for (int i = 0; i < length; ++i) {
            folded[i] = FoldLetter(text[i]);
            // letters ends true when the word holds any ASCII letter: lower case is caught by the
            // fold changing it, upper case by the range test.
            letters = letters || folded[i] != text[i] || (text[i] >= u'A' && text[i] <= u'Z');
        }
        // Pairs share slots, so a slot keeps the maximum over all its pairs and can only overstate
        // a length.
        uint8_t &longest = m_longest[pairSlot(text[0], text[1])];
        longest = uint8_t(std::max<int>(longest, length));
        uint8_t &longestFolded = m_longestFolded[pairSlot(folded[0], folded[1])];
        longestFolded = uint8_t(std::max<int>(longestFolded, length));
        const auto foldedId = int32_t(m_foldedCount);
        // Example: the words "ab" and then "AB" both fold to "AB". The first gets folded id 0; for
        // the second, insert returns 0 rather than 1, so the count stays 1 and both map to folded
        // id 0.
        if (insert(m_folded, folded, length, foldedId) == foldedId)
            ++m_foldedCount;
        m_foldedOf.push_back(find(m_folded, folded, length));
        m_hasLetters.push_back(letters);
    }
}

int32_t WordDictionary::Find(const char16_t *text, int length) const
{
    return find(m_exact, text, length);
}

int32_t WordDictionary::FindFolded(const char16_t *text, int length) const
{
    if (length < kShortest || length > kLongest)
        return -1;
    char16_t folded[kLongest];
    for (int i = 0; i < length; ++i)
        folded[i] = FoldLetter(text[i]);
    return find(m_folded, folded, length);
}

int WordDictionary::LongestWordAt(const char16_t *text, int longest) const
{
    longest = std::min(longest, kLongest);
    if (m_exact.empty() || longest < kShortest)
        return 0;
    const size_t mask = m_exact.size() - 1;
    Key keys[kLongest + 1];
    size_t places[kLongest + 1];
    for (int length = longest; length >= kShortest; --length) {
        keys[length] = keyOf(text, length);
        places[length] = hashOf(keys[length]) & mask;
        // __builtin_prefetch is a GCC/Clang hint that starts loading each piece's first slot
        // before any comparison has to wait on it.
        __builtin_prefetch(&m_exact[places[length]]);
    }
    for (int length = longest; length >= kShortest; --length) {
        for (size_t at = places[length];; at = (at + 1) & mask) {
            const Slot &s = m_exact[at];
            if (s.high == 0)
                break;
            if (s.high == keys[length].high && s.low == keys[length].low)
                return length;
        }
    }
    return 0;
}

std::shared_ptr<const WordDictionary> WordDictionary::FromWords(const QStringList &words)
{
    auto dictionary = std::make_shared<WordDictionary>();
    dictionary->build(words);
    return dictionary;
}

std::shared_ptr<const WordDictionary> WordDictionary::Load(const QString &path, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return std::shared_ptr<const WordDictionary>();
    };
    // Opening a missing file read-only fails anyway; this keeps the message plain.
    if (!QFileInfo(path).isFile())
        return fail(u"no dictionary file"_s);
    sql::Database db;
    if (!db.Open(path, sql::Database::Mode::ReadOnly))
        return fail(db.error());
    sql::Statement s = db.Prepare("SELECT Word FROM ChineseWord");
    if (!s.isValid())
        return fail(db.error());
    QStringList words;
    while (s.Step())
        words.append(s.Text(0));
    // Step returns false on an error as well, so failed() tells a broken read from the end of the
    // table.
    if (s.failed())
        return fail(db.error());
    return FromWords(words);
}

std::shared_ptr<const WordDictionary> WordDictionary::Shared(const QString &path, QString *error)
{
    static std::mutex mutex;
    static QString loadedPath;
    static std::shared_ptr<const WordDictionary> loaded;
    const std::lock_guard lock(mutex);
    // A load of a different path replaces the cache only when it succeeds; a failed load leaves
    // the earlier dictionary cached.
    if (loaded && loadedPath == path)
        return loaded;
    auto dictionary = Load(path, error);
    if (dictionary) {
        loaded = dictionary;
        loadedPath = path;
    }
    return dictionary;
}

QStringList CutWords(const WordDictionary &dictionary, const QString &question)
{
    const QString q = CleanText(question, CleanMode::Match);
    const auto *text = reinterpret_cast<const char16_t *>(q.utf16());
    const int n = int(q.size());
    QStringList words;
    int start = 0;
    while (start < n) {
        int length = std::min(WordDictionary::kLongest, n - start);
        if (length >= WordDictionary::kShortest)
            length = dictionary.LongestWordAt(text + start,
                                              std::min(length, dictionary.LongestFrom(text[start], text[start + 1])));
        if (length >= WordDictionary::kShortest) {
            words.append(q.mid(start, length));
            start += length;
        } else {
            ++start;
        }
    }
    return words;
}

} // namespace kavro::aid
