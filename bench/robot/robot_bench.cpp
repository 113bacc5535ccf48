// The answer robot against the plain search of its rules, on learned-answer databases of
// 10 000, 100 000 and 1 000 000 pairs learned from conversations like the substitute's: both must show the same eight rows for every question
// checked. Then the word cut on 1 MB of chat text against asking the dictionary table one
// piece at a time (and jieba's own cut for reference), and saving 10 000 pairs.
#include "aid/robot.h"
#include "aid/sqlite_db.h"
#include "aid/word_dictionary.h"
#include "literal_robot.h"
#include "robot_corpus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace kavro::aid;
using kavro::aid::bench::RobotCorpus;
using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

// The seed makes the corpus, and so the pairs and questions, the same from run to run.
constexpr uint64_t kSeed = 20240611;
constexpr int kWordList = 3000;
constexpr int kQuestions = 1000;
// Opens every learned-answer database, for the robot and for the plain search alike.
const QString kPassword = u"qomri"_s;

// CPU time of this thread: on a shared machine the wall clock also counts the time the
// thread waited for a core.
double threadMs()
{
    // Zero-initialised, so a failed call reads as zero time.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

template <typename T>
T percentile(std::vector<T> v, double p)
{
    if (v.empty())
        return T{};
    std::sort(v.begin(), v.end());
    // Nearest rank with rounding: index = p·(n−1) + 0.5, truncated and capped at n−1. For 1 000
    // values, p = 0.5 gives 500, p = 0.99 gives 989 and p = 1.0 gives 999, the largest; the vector
    // is a copy, so the caller's order stays.
    const auto at = size_t(std::min<double>(double(v.size() - 1), p * double(v.size() - 1) + 0.5));
    return v[at];
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_robot: %s\n", what);
    std::exit(1);
}

QStringList dictionaryWords()
{
    sql::Database db;
    if (!db.Open(QStringLiteral(KAVRO_WORD_DB), sql::Database::Mode::ReadOnly))
        fail("no Library/Word.db");
    // Every word of the dictionary table, in the order the query returns them, for the corpus to
    // draw from.
    sql::Statement s = db.Prepare("SELECT Word FROM ChineseWord");
    QStringList words;
    while (s.Step())
        words.append(s.Text(0));
    return words;
}

void search(const QString &folder, RobotCorpus &corpus, int pairs, int baselineQuestions)
{
    RobotPaths paths{folder + u"/RobotData_"_s + QString::number(pairs) + u".db"_s, QStringLiteral(KAVRO_WORD_DB),
                     kPassword};
    {
        // The store lives only in this block, so its handle on the file is closed before the robot
        // opens it.
        const QList<RobotRow> rows = corpus.Pairs(pairs);
        RobotStore store;
        if (!store.Open(paths.database, kPassword, true) || !store.Append(rows))
            fail("cannot write the learned pairs");
    }
    Robot robot(paths);
    const auto prepareStart = Clock::now();
    // Timed on its own, so the per-question times leave the index build out.
    robot.Prepare();
    const double prepareMs = ms(Clock::now() - prepareStart);
    if (!robot.index() || robot.index()->size() != uint32_t(pairs))
        fail("the index does not hold every pair");

    // The questions are drawn once, so both searches see the same ones in the same order.
    QStringList questions;
    for (int i = 0; i < kQuestions; ++i)
        questions.append(corpus.Question());

    std::vector<double> ours;
    std::vector<double> oursCpu;
    std::vector<qsizetype> counts;
    std::vector<RobotResult> results;
    for (const QString &q : questions) {
        const double cpuStart = threadMs();
        const auto start = Clock::now();
        RobotResult r = robot.Search(q);
        ours.push_back(ms(Clock::now() - start));
        oursCpu.push_back(threadMs() - cpuStart);
        benchmark::DoNotOptimize(r);
        // Only these two outcomes count as a search that worked; any other ends the run.
        if (r.outcome != RobotOutcome::Answers && r.outcome != RobotOutcome::NoMatch)
            fail("the robot failed");
        counts.push_back(r.candidates);
        results.push_back(std::move(r));
    }

    // The plain search, every question or the first ones where it takes too long.
    sql::Database dict;
    sql::Database data;
    // The plain search reads the same two files read-only, the learned pairs with the same
    // password.
    if (!dict.Open(paths.dictionary, sql::Database::Mode::ReadOnly)
        || !data.Open(paths.database, sql::Database::Mode::ReadOnly, kPassword.toUtf8()))
        fail("cannot open the files for the plain search");
    std::vector<double> plain;
    std::vector<qsizetype> plainCounts;
    for (int i = 0; i < baselineQuestions; ++i) {
        const auto start = Clock::now();
        const QStringList words = literal::CutWordsByQuery(dict, questions[i]);
        const literal::LiteralResult all = literal::SearchLiterally(data, words);
        plain.push_back(ms(Clock::now() - start));
        if (!all.ok)
            fail("the plain search failed");
        plainCounts.push_back(qsizetype(all.rows.size()));
        const RobotResult &r = results[size_t(i)];
        // Same words cut, same candidate count, and the robot shows min(8, candidates) rows: 3
        // candidates give 3 rows, 500 give 8. Each shown row must equal the quicksort's row at the
        // same place.
        bool same = r.words == words && r.candidates == qsizetype(all.rows.size())
            && r.rows.size() == qsizetype(std::min<size_t>(8, all.rows.size()));
        for (qsizetype k = 0; same && k < r.rows.size(); ++k)
            same = r.rows[k] == all.rows[size_t(k)];
        if (!same) {
            std::fprintf(stderr, "bench_robot: different rows for \"%s\" over %d pairs\n",
                         questions[i].toUtf8().constData(), pairs);
            std::exit(1);
        }
    }
    std::printf("FIGURE robot search %d pairs: candidates median %lld, largest %lld; ours median %.3f ms, p99 %.3f ms "
                "(%d questions; index built in %.0f ms)\n",
                pairs, (long long)percentile(counts, 0.5), (long long)percentile(counts, 1.0), percentile(ours, 0.5),
                percentile(ours, 0.99), kQuestions, prepareMs);
    std::printf("FIGURE robot search %d pairs: ours in CPU time of the thread median %.3f ms, p99 %.3f ms\n", pairs,
                percentile(oursCpu, 0.5), percentile(oursCpu, 0.99));
    // The ratio divides the plain median by ours; at a million pairs the plain median covers only
    // the first 100 questions, ours all of them.
    std::printf("FIGURE robot search %d pairs: plain LIKE search median %.3f ms, p99 %.3f ms, candidates median %lld, "
                "largest %lld (%d questions, same eight rows for each); median ratio %.0f\n",
                pairs, percentile(plain, 0.5), percentile(plain, 0.99), (long long)percentile(plainCounts, 0.5),
                (long long)percentile(plainCounts, 1.0), baselineQuestions,
                percentile(plain, 0.5) / percentile(ours, 0.5));
    std::fflush(stdout);

    // Saving pairs in one transaction, the index following.
    if (pairs == 100000) {
        // Only at 100 000 pairs: the index must grow with the learned rows to 110 000.
        const QList<RobotRow> more = corpus.Pairs(10000);
        const auto start = Clock::now();
        QString error;
        if (!robot.Learn(more, &error))
            fail("cannot save 10 000 pairs");
        const double saveMs = ms(Clock::now() - start);
        if (robot.index()->size() != uint32_t(pairs + 10000))
            fail("the index did not follow the saved pairs");
        std::printf("FIGURE robot save 10000 pairs in one transaction into %d, index in step: %.0f ms\n", pairs,
                    saveMs);
    }
    // Each size's database is removed once measured, so the folder holds one at a time.
    QFile::remove(paths.database);
}

void cut(const QString &folder, RobotCorpus &corpus)
{
    const QString text = corpus.ChatText(1 << 20);
    // The size is measured on the UTF-8 bytes of the text returned, so it need not be exactly 1
    // MB.
    const double megabytes = double(text.toUtf8().size()) / double(1 << 20);
    const auto dictionary = WordDictionary::Load(QStringLiteral(KAVRO_WORD_DB));
    if (!dictionary)
        fail("no dictionary");

    QStringList ours;
    // Best of five rounds; the huge start value makes the first round always replace it.
    double oursMs = 1e300;
    for (int round = 0; round < 5; ++round) {
        const auto start = Clock::now();
        ours = CutWords(*dictionary, text);
        oursMs = std::min(oursMs, ms(Clock::now() - start));
    }
    sql::Database db;
    if (!db.Open(QStringLiteral(KAVRO_WORD_DB), sql::Database::Mode::ReadOnly))
        fail("no dictionary file");
    const auto start = Clock::now();
    // The piece-by-piece cut runs once, over the whole text; any difference from ours ends the
    // run.
    const QStringList plain = literal::CutWordsByQuery(db, text);
    const double plainMs = ms(Clock::now() - start);
    if (plain != ours)
        fail("the cuts differ");
    std::printf("FIGURE robot cut %.2f MB of chat text, %lld words: ours %.1f ms (%.1f MB/s), piece by piece "
                "%.0f ms (%.2f MB/s), ratio %.0f\n",
                megabytes, (long long)ours.size(), oursMs, megabytes / oursMs * 1000, plainMs,
                megabytes / plainMs * 1000, plainMs / oursMs);

    // jieba's cut, another algorithm: for reference only.
    const QString file = folder + u"/chat.txt"_s;
    QFile out(file);
    // Without the file the reference line is left out altogether.
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(text.toUtf8());
    out.close();
    // The script times only the cut itself, after initialisation and the file read, and prints the
    // token count and the seconds; its error output is discarded.
    const QByteArray command = QByteArrayLiteral(KAVRO_PYTHON3)
        + " -c \"import sys,time,logging,jieba; jieba.setLogLevel(logging.WARNING); jieba.initialize(); "
          "t=open(sys.argv[1],encoding='utf-8').read(); s=time.perf_counter(); n=sum(1 for _ in jieba.cut(t)); "
          "print(n, time.perf_counter()-s)\" "
        + QFile::encodeName(file) + " 2>/dev/null";
    FILE *pipe = popen(command.constData(), "r");
    long long words = 0;
    double seconds = 0;
    // Printed only when both numbers were read and the time is positive; a missing interpreter or
    // library falls to the other line.
    if (pipe && std::fscanf(pipe, "%lld %lf", &words, &seconds) == 2 && seconds > 0) {
        std::printf("FIGURE robot cut reference: jieba.cut of the same text %.0f ms (%.2f MB/s, %lld tokens)\n",
                    seconds * 1000, megabytes / seconds, words);
    } else {
        std::printf("FIGURE robot cut reference: jieba.cut not available\n");
    }
    if (pipe)
        pclose(pipe);
}

} // namespace

int main(int argc, char **argv)
{
    // Parses the benchmark library's flags; the figures below are timed and printed by hand.
    benchmark::Initialize(&argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid())
        fail("no temporary folder");
    // One corpus, built from the dictionary words, the list size and the seed, serves every size
    // and the cut.
    RobotCorpus corpus(dictionaryWords(), kWordList, kSeed);
    if (corpus.templates() == 0)
        fail("the substitute's conversation data set is empty");
    std::printf("FIGURE robot corpus: %lld conversations of the substitute's data set as templates, %lld list words "
                "(1/rank frequency)\n",
                (long long)corpus.templates(), (long long)corpus.words().size());
    // The plain search reads and scores the whole table per question: at a million pairs
    // only the first questions, each checked all the same.
    const char *sizes = std::getenv("KAVRO_ROBOT_SIZES");
    // The environment variable overrides the comma-separated pair counts; an entry that does not
    // parse to a positive number, such as "abc", is skipped.
    const QString which = sizes ? QString::fromLatin1(sizes) : u"10000,100000,1000000"_s;
    for (const QString &size : which.split(u',')) {
        const int pairs = size.toInt();
        // At a million pairs or more only 100 questions go through the plain search.
        if (pairs > 0)
            search(folder.path(), corpus, pairs, pairs >= 1000000 ? 100 : kQuestions);
    }
    // The cut runs once, after every size, on the same corpus.
    cut(folder.path(), corpus);
    return 0;
}
