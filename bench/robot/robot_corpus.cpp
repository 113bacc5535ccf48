/*
 * Generates benchmark text from the shop data set's conversations. The constructor picks a seeded
 * word list with 1/rank weights and loads the conversations as templates. conversation() copies
 * one template and adds list words to every turn. Question, Pairs and ChatText each draw fresh
 * conversations. All randomness comes from the one m_random, so output depends on the seed and on
 * the order of calls.
 */
#include "robot_corpus.h"

#include "aid/chat_log.h"
#include "sim/web/chat_records.h"

#include <QDateTime>

#include <algorithm>

namespace kavro::aid::bench {

using namespace Qt::StringLiterals;

namespace {

// Words buyers put around the ones that matter.
const QStringList kFillers = {u"亲"_s, u"吗"_s, u"呢"_s, u"啊"_s, u"的"_s, u"了"_s, u"在"_s, u"我"_s,
                              u"这个"_s, u"可以"_s, u"你好"_s, u"请问"_s, u"一下"_s, u"还有"_s};
const QStringList kPunctuation = {u"，"_s, u"？"_s, u"。"_s, u"！"_s, u" "_s, u"~"_s};
const QString kDay = u"2024-05-01"_s;

bool chinese(const QString &w)
{
    return std::all_of(w.begin(), w.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5; });
}

bool fromBuyer(const simweb::SimConversation &c, const simweb::SimChatTurn &turn)
{
    return turn.speaker == c.buyer;
}

} // namespace

RobotCorpus::RobotCorpus(const QStringList &dictionaryWords, int size, uint64_t seed)
    : m_random(seed)
{
    QStringList pool;
    for (const QString &w : dictionaryWords) {
        if (w.size() <= 4 && chinese(w))
            pool.append(w);
    }
    // The result of shuffle depends on the input order, so sorting first means the same seed picks
    // the same words from any ordering of the same dictionary.
    std::sort(pool.begin(), pool.end()); // the table's order must not matter
    std::shuffle(pool.begin(), pool.end(), m_random);
    m_words = pool.mid(0, size);
    double sum = 0;
    // Running harmonic sums give word `rank` weight 1/rank; with three words the table is 1, 1.5,
    // 1.833.
    for (qsizetype rank = 1; rank <= m_words.size(); ++rank) {
        sum += 1.0 / double(rank);
        m_cumulative.push_back(sum);
    }
    // A fixed moment: the data set's days count back from it.
    const simweb::ShopData data =
        simweb::DefaultShopData(QDateTime(QDate(2024, 5, 13), QTime(10, 0), Qt::UTC));
    m_templates = data.conversations;
    // The nick comes from the shop of the first template; it stays empty when there are no
    // templates.
    m_shopNick = m_templates.isEmpty() ? QString() : data.shops[m_templates.first().shop].nick;
}

QString RobotCorpus::word()
{
    // word() needs at least one list word, because back() is read here. A draw x in [0, total)
    // maps to the first sum that is at least x. For example, x = 1.2 over 1, 1.5, 1.833 gives
    // index 1. The min keeps the index in range.
    const double x = std::uniform_real_distribution<double>(0, m_cumulative.back())(m_random);
    const auto it = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), x);
    return m_words[qsizetype(std::min<size_t>(size_t(it - m_cumulative.begin()), m_cumulative.size() - 1))];
}

simweb::SimConversation RobotCorpus::conversation()
{
    // The template list must not be empty, since the draw takes a remainder by its size.
    simweb::SimConversation c = m_templates[qsizetype(m_random() % uint64_t(m_templates.size()))];
    for (simweb::SimChatTurn &turn : c.turns) {
        if (fromBuyer(c, turn)) {
            // One to four list words, some behind a filler, before and after the turn's text.
            const int words = 1 + int(m_random() % 4);
            QString before;
            QString after;
            for (int i = 0; i < words; ++i) {
                QString piece = (m_random() % 2) ? kFillers[qsizetype(m_random() % uint64_t(kFillers.size()))] : QString();
                piece += word();
                (i % 2 ? after : before) += piece;
            }
            turn.text = before + turn.text + after
                + kPunctuation[qsizetype(m_random() % uint64_t(kPunctuation.size()))];
        } else {
            turn.text = word() + u"有的，"_s + turn.text;
        }
    }
    return c;
}

QString RobotCorpus::Question()
{
    // Keeps drawing until a conversation has a buyer turn, so it never returns if no template has
    // one.
    for (;;) {
        const simweb::SimConversation c = conversation();
        for (const simweb::SimChatTurn &turn : c.turns) {
            if (fromBuyer(c, turn)) {
                QString typed = turn.text;
                typed.replace(u"&nbsp;"_s, u" "_s).remove(QString::fromUtf16(kUnshownEmoticon));
                return typed;
            }
        }
    }
}

QList<RobotRow> RobotCorpus::Pairs(int count)
{
    QList<RobotRow> out;
    out.reserve(count);
    // m_nextId is never reset, so ids keep rising across calls.
    const auto newId = [this] { return QString::number(m_nextId++); };
    while (out.size() < count) {
        // Pairs left over from the last conversation are handed out first, so none is lost when
        // count ends partway through one.
        if (m_pending.isEmpty()) {
            // Through the substitute's page and the learning's own cut, as a learning run.
            const simweb::SimConversation c = conversation();
            m_pending = PairChatMessages(ChatMessages(simweb::ChatDetailHtml(kDay, &c)), m_shopNick, kDay, newId);
            continue;
        }
        out.append(m_pending.takeFirst());
    }
    return out;
}

QString RobotCorpus::ChatText(qsizetype bytes)
{
    QString text;
    qsizetype size = 0;
    while (size < bytes) {
        const simweb::SimConversation c = conversation();
        for (const simweb::SimChatTurn &turn : c.turns) {
            const QString line = turn.text + u"\r\n"_s;
            text += line;
            // Only whole conversations are added, so the text can overshoot `bytes` by up to one
            // conversation.
            size += line.toUtf8().size();
        }
    }
    return text;
}

} // namespace kavro::aid::bench
