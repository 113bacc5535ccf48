#include "robot_corpus.h"

#include <algorithm>

namespace kavro::aid::bench {

using namespace Qt::StringLiterals;

namespace {

// Words buyers put around the ones that matter.
const QStringList kFillers = {u"亲"_s, u"吗"_s, u"呢"_s, u"啊"_s, u"的"_s, u"了"_s, u"在"_s, u"我"_s,
                              u"这个"_s, u"可以"_s, u"你好"_s, u"请问"_s, u"一下"_s, u"还有"_s};
const QStringList kPunctuation = {u"，"_s, u"？"_s, u"。"_s, u"！"_s, u" "_s, u"~"_s};

bool chinese(const QString &w)
{
    return std::all_of(w.begin(), w.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5; });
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
    std::sort(pool.begin(), pool.end()); // the table's order must not matter
    std::shuffle(pool.begin(), pool.end(), m_random);
    m_words = pool.mid(0, size);
    double sum = 0;
    for (qsizetype rank = 1; rank <= m_words.size(); ++rank) {
        sum += 1.0 / double(rank);
        m_cumulative.push_back(sum);
    }
}

QString RobotCorpus::word()
{
    const double x = std::uniform_real_distribution<double>(0, m_cumulative.back())(m_random);
    const auto it = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), x);
    return m_words[qsizetype(std::min<size_t>(size_t(it - m_cumulative.begin()), m_cumulative.size() - 1))];
}

QString RobotCorpus::Question()
{
    QString q;
    const int words = 1 + int(m_random() % 4);
    for (int i = 0; i < words; ++i) {
        if (m_random() % 2)
            q += kFillers[qsizetype(m_random() % uint64_t(kFillers.size()))];
        q += word();
    }
    q += kPunctuation[qsizetype(m_random() % uint64_t(kPunctuation.size()))];
    return q;
}

RobotRow RobotCorpus::Pair(int number)
{
    QString ask;
    for (const QChar c : Question()) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5)
            ask += c;
    }
    return RobotRow{QString::number(1700000000000LL + number), u"2024-05-01"_s, u"买家"_s + QString::number(number % 997),
                    ask, u"店铺:客服1"_s, u"您好，"_s + word() + u"的问题回复"_s + QString::number(number), 0};
}

QString RobotCorpus::ChatText(qsizetype bytes)
{
    QString text;
    qsizetype size = 0;
    while (size < bytes) {
        const QString line = Question() + u"\r\n"_s + word() + u"有的，"_s + word() + u"\r\n"_s;
        text += line;
        size += line.toUtf8().size();
    }
    return text;
}

} // namespace kavro::aid::bench
