#pragma once
// A search index over the cleaned phrase texts and descriptions, built once per load so a
// keystroke looks only at the phrases that share characters with what was typed.
#include <QList>
#include <QStringView>

#include <cstdint>
#include <span>
#include <vector>

namespace kavro::aid {

struct Phrase;

class PhraseIndex {
public:
    PhraseIndex() = default;
    explicit PhraseIndex(const QList<Phrase> &entries);

    // Entry e has two fields: 2e its cleaned text, 2e + 1 its cleaned description.
    static constexpr uint32_t TextField(uint32_t entry) { return entry * 2; }
    static constexpr uint32_t EntryOf(uint32_t field) { return field >> 1; }
    static constexpr bool IsDescription(uint32_t field) { return field & 1; }

    uint32_t size() const { return m_entries; }
    QStringView field(uint32_t field) const;

    // Fields holding the character, or the two characters in a row; ascending.
    std::span<const uint32_t> FieldsWith(char16_t c) const;
    std::span<const uint32_t> FieldsWith(char16_t first, char16_t second) const;

private:
    uint32_t m_entries = 0;
    std::vector<char16_t> m_text;       // every field's cleaned text, one after the other
    std::vector<uint32_t> m_fieldStart; // 2 * entries + 1 offsets into m_text
    std::vector<uint32_t> m_charStart;  // per UTF-16 unit: offsets into m_charFields
    std::vector<uint32_t> m_charFields;
    std::vector<uint32_t> m_pairKeys;   // sorted distinct (first << 16 | second)
    std::vector<uint32_t> m_pairStart;  // per key: offsets into m_pairFields
    std::vector<uint32_t> m_pairFields;
};

} // namespace kavro::aid
