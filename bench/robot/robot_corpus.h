#pragma once
// Learned pairs, buyer questions and chat text for the robot's benchmark, made from the
// substitute marketplace's conversation data set: each generated conversation follows one
// of its conversations turn by turn (who speaks, merged turns, custom emoticons, blanks and
// "&nbsp;", unanswered last words), with words of a fixed word list added to the turns so
// that their frequency falls off as 1/rank. Pairs come out of the learning's own cut of the
// substitute's chat-detail page, as a learning run would store them.
#include "aid/robot_store.h"
#include "sim/web/shop_data.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <random>

namespace kavro::aid::bench {

class RobotCorpus {
public:
    // The word list: `size` dictionary words of 2 to 4 Chinese characters, drawn with the seed.
    RobotCorpus(const QStringList &dictionaryWords, int size, uint64_t seed);

    // A buyer's question as typed into the IM client: a buyer turn of the data set with
    // list words added, the page's "&nbsp;" a blank and no emoticon placeholder.
    QString Question();
    // The next `count` learned pairs, numbered on from the pairs made before.
    QList<RobotRow> Pairs(int count);
    // Chat text of at least this many UTF-8 bytes: the turns of generated conversations,
    // one a line.
    QString ChatText(qsizetype bytes);

    const QStringList &words() const { return m_words; }
    qsizetype templates() const { return m_templates.size(); }

private:
    QString word();
    simweb::SimConversation conversation();

    QStringList m_words;
    std::vector<double> m_cumulative;
    std::mt19937_64 m_random;
    QList<simweb::SimConversation> m_templates;
    QString m_shopNick;
    QList<RobotRow> m_pending;
    qint64 m_nextId = 1700000000000LL;
};

} // namespace kavro::aid::bench
