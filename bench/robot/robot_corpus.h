#pragma once
// Learned pairs, buyer questions and chat text for the robot's benchmark: questions made of
// words of a fixed word list (drawn from the dictionary with a fixed seed) whose frequency
// falls off as 1/rank, with the small words of chat between them.
#include "aid/robot_store.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <random>

namespace kavro::aid::bench {

class RobotCorpus {
public:
    // The word list: `size` dictionary words of 2 to 4 Chinese characters.
    RobotCorpus(const QStringList &dictionaryWords, int size, uint64_t seed);

    QString Question();
    // A learned pair as learning stores it: the question reduced to letters, digits and
    // ideographs and upper-cased.
    RobotRow Pair(int number);
    // Chat text of at least this many UTF-8 bytes: questions and answers, line by line.
    QString ChatText(qsizetype bytes);

    const QStringList &words() const { return m_words; }

private:
    QString word();

    QStringList m_words;
    std::vector<double> m_cumulative;
    std::mt19937_64 m_random;
};

} // namespace kavro::aid::bench
