#pragma once
// Deterministic phrase tables that read like a shop's canned replies, and the texts a seller
// types, for the typing-aid benchmark.
#include "aid/phrase_table.h"

#include <QStringList>

#include <cstdint>

namespace kavro::aid::bench {

// A small generator of its own, so every platform builds the same tables.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint32_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return uint32_t(m_state >> 33);
    }
    uint32_t below(uint32_t n) { return next() % n; }

private:
    uint64_t m_state;
};

QList<Phrase> MakePhrases(int count, uint64_t seed);
// The phrase file holding these phrases, as the phrase panel writes it.
QString MakePhraseFile(const QList<Phrase> &phrases);
// Each keystroke's box text: prefixes of one to six characters of common questions, and of a
// few texts no phrase holds.
QStringList MakeKeystrokes();

} // namespace kavro::aid::bench
