/*
 * Builds, once per phrase list, a flat array holding each entry's cleaned text and cleaned
 * description as consecutive fields, then two inverted lists over it. The first maps every UTF-16
 * unit to the fields containing it, built by counting sort. The second maps every adjacent pair of
 * units, held as sorted distinct keys, to its fields, built by a radix sort. Both lists keep
 * fields in ascending order, and lookups return spans into the index's own vectors, valid while
 * the index lives.
 */
#include "phrase_index.h"

#include "aid/clean_text.h"
#include "aid/phrase_table.h"

#include <algorithm>

namespace kavro::aid {

namespace {

// One bucket for every possible UTF-16 unit value.
constexpr uint32_t kUnits = 0x10000;

// Stable sort by the upper 32 bits (two 16-bit passes), so each key keeps field order.
void sortByKey(std::vector<uint64_t> &items)
{
    std::vector<uint64_t> scratch(items.size());
    // The extra slot lets counts land at value + 1, so a running sum turns them into each bucket's
    // start position.
    std::vector<uint32_t> count(kUnits + 1);
    // The low 16 bits of the key are sorted first, then the high ones. Because each pass is
    // stable, items with one key keep the ascending field order they were pushed in.
    for (const int shift : {32, 48}) {
        std::fill(count.begin(), count.end(), 0);
        for (const uint64_t v : items)
            ++count[((v >> shift) & 0xFFFF) + 1];
        for (uint32_t i = 1; i <= kUnits; ++i)
            count[i] += count[i - 1];
        for (const uint64_t v : items)
            scratch[count[(v >> shift) & 0xFFFF]++] = v;
        // Two passes mean two swaps, so the sorted result ends up back in items.
        items.swap(scratch);
    }
}

} // namespace

PhraseIndex::PhraseIndex(const QList<Phrase> &entries)
    : m_entries(uint32_t(entries.size()))
{
    const uint32_t fields = m_entries * 2;
    m_fieldStart.reserve(fields + 1);
    m_fieldStart.push_back(0);
    for (const Phrase &p : entries) {
        for (const QString *raw : {&p.text, &p.description}) {
            const QString cleaned = CleanText(*raw, CleanMode::Match);
            // Each field's end offset is pushed after it, so field f spans m_fieldStart[f] up to
            // m_fieldStart[f + 1].
            m_text.insert(m_text.end(), cleaned.utf16(), cleaned.utf16() + cleaned.size());
            m_fieldStart.push_back(uint32_t(m_text.size()));
        }
    }

    // Characters: counting sort into one array, each field listed once per character.
    std::vector<uint32_t> seen(kUnits, UINT32_MAX);
    // seen holds the last field that counted each character, so a character repeated within one
    // field counts once. For example, fields "aba" (0) and "b" (1) give 'a' the list [0] and 'b'
    // the list [0, 1].
    m_charStart.assign(kUnits + 1, 0);
    for (uint32_t f = 0; f < fields; ++f) {
        for (uint32_t i = m_fieldStart[f]; i < m_fieldStart[f + 1]; ++i) {
            const char16_t c = m_text[i];
            if (seen[c] != f) {
                seen[c] = f;
                ++m_charStart[c + 1];
            }
        }
    }
    for (uint32_t c = 1; c <= kUnits; ++c)
        m_charStart[c] += m_charStart[c - 1];
    m_charFields.resize(m_charStart[kUnits]);
    // next starts at each bucket's start and advances as fields are placed, giving ascending
    // fields per character.
    std::vector<uint32_t> next(m_charStart.begin(), m_charStart.end() - 1);
    // Reset so the second pass skips repeats exactly as the counting pass did.
    std::fill(seen.begin(), seen.end(), UINT32_MAX);
    for (uint32_t f = 0; f < fields; ++f) {
        for (uint32_t i = m_fieldStart[f]; i < m_fieldStart[f + 1]; ++i) {
            const char16_t c = m_text[i];
            if (seen[c] != f) {
                seen[c] = f;
                m_charFields[next[c]++] = f;
            }
        }
    }

    // Pairs of characters: (key, field) items sorted by key; repeats within a field are
    // then neighbours and dropped.
    std::vector<uint64_t> items;
    // A field of n units yields n - 1 pairs, so the total never exceeds the text length.
    items.reserve(m_text.size());
    for (uint32_t f = 0; f < fields; ++f) {
        for (uint32_t i = m_fieldStart[f]; i + 1 < m_fieldStart[f + 1]; ++i) {
            // The key puts the first unit in the high 16 bits, and the item puts the key above the
            // field. For example, 'a' (0x61), 'b' (0x62) in field 5 gives key 0x00610062 and item
            // 0x0061006200000005.
            const uint64_t key = (uint32_t(m_text[i]) << 16) | m_text[i + 1];
            items.push_back((key << 32) | f);
        }
    }
    sortByKey(items);
    // A pair repeated within one field gives identical items, which the sort has made adjacent.
    items.erase(std::unique(items.begin(), items.end()), items.end());
    m_pairFields.reserve(items.size());
    for (const uint64_t v : items) {
        const uint32_t key = uint32_t(v >> 32);
        // Each new key opens a run of fields, and the final push closes the last run.
        if (m_pairKeys.empty() || m_pairKeys.back() != key) {
            m_pairKeys.push_back(key);
            m_pairStart.push_back(uint32_t(m_pairFields.size()));
        }
        m_pairFields.push_back(uint32_t(v));
    }
    m_pairStart.push_back(uint32_t(m_pairFields.size()));
}

QStringView PhraseIndex::field(uint32_t field) const
{
    const uint32_t begin = m_fieldStart[field];
    return QStringView(m_text.data() + begin, qsizetype(m_fieldStart[field + 1] - begin));
}

std::span<const uint32_t> PhraseIndex::FieldsWith(char16_t c) const
{
    // A default-constructed index has no buckets, so every lookup is empty.
    if (m_charStart.empty())
        return {};
    return std::span<const uint32_t>(m_charFields).subspan(m_charStart[c], m_charStart[c + 1] - m_charStart[c]);
}

std::span<const uint32_t> PhraseIndex::FieldsWith(char16_t first, char16_t second) const
{
    const uint32_t key = (uint32_t(first) << 16) | second;
    // Keys are sorted and distinct, so a binary search finds the one run or none.
    const auto it = std::lower_bound(m_pairKeys.begin(), m_pairKeys.end(), key);
    if (it == m_pairKeys.end() || *it != key)
        return {};
    const auto k = size_t(it - m_pairKeys.begin());
    return std::span<const uint32_t>(m_pairFields).subspan(m_pairStart[k], m_pairStart[k + 1] - m_pairStart[k]);
}

} // namespace kavro::aid
