// Phrase suggestions per keystroke: the indexed RankPhrases against the plain reading of the
// rules (every phrase cleaned and searched character by character, then a stable sort).
#include "aid/phrase_match.h"
#include "aid/phrase_table.h"
#include "files/text_codec.h"
#include "literal_match.h"
#include "phrase_corpus.h"
#include "web/text_between.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace kavro::aid;
using namespace Qt::StringLiterals;

namespace {

// Phrase counts; each size gets its own corpus, its own four registered benchmarks and its own
// FIGURE lines.
constexpr int kSizes[] = {1000, 10000, 100000};
// Fixed seed, so every run builds the same tables and checkSameRows and the timings always see the
// same phrases.
constexpr uint64_t kSeed = 20240611;

// One phrase set in three forms: the file text (re-read by the load benchmarks), the table read
// from it (for RankPhrases) and that table's entries (for the plain ranking).
struct Corpus {
    QList<Phrase> phrases;
    PhraseTable table;
    QString file;
};

// Builds each size's corpus on first request and caches it in a function-local map, so the check,
// the benchmarks and printWorstKeystroke share one build per size and building is never timed; the
// returned reference stays valid because std::map never moves its elements on insert.
const Corpus &corpus(int size)
{
    static std::map<int, Corpus> cache;
    auto it = cache.find(size);
    if (it == cache.end()) {
        Corpus c;
        // The phrases go through the file and back, so both rankings read the entries as
        // FromFileText produced them, not the generator's originals.
        c.file = bench::MakePhraseFile(bench::MakePhrases(size, kSeed));
        c.table = PhraseTable::FromFileText(c.file);
        c.phrases = c.table.entries();
        it = cache.emplace(size, std::move(c)).first;
    }
    return it->second;
}

// Built once; one benchmark iteration ranks the whole list, which is why main divides an
// iteration's time by its size.
const QStringList &keystrokes()
{
    static const QStringList list = bench::MakeKeystrokes();
    return list;
}

// Both must show the same rows for every keystroke, or the timing means nothing.
void checkSameRows(int size)
{
    const Corpus &c = corpus(size);
    for (const QString &typed : keystrokes()) {
        const QList<PhraseHit> ours = RankPhrases(c.table, typed);
        const QList<PhraseHit> plain = literal::RankPhrasesLiterally(c.phrases, typed);
        // Compares whole hit lists, so entries, scores and order must all agree; any mismatch
        // aborts before anything is timed.
        if (ours != plain) {
            std::fprintf(stderr, "bench_aid: RankPhrases and the plain ranking differ for \"%s\" over %d phrases\n",
                         typed.toUtf8().constData(), size);
            std::abort();
        }
    }
}

void matchOurs(benchmark::State &state, int size)
{
    const Corpus &c = corpus(size);
    for (auto _ : state) {
        for (const QString &typed : keystrokes())
            benchmark::DoNotOptimize(RankPhrases(c.table, typed));
    }
}

void matchPlain(benchmark::State &state, int size)
{
    const Corpus &c = corpus(size);
    for (auto _ : state) {
        for (const QString &typed : keystrokes())
            benchmark::DoNotOptimize(literal::RankPhrasesLiterally(c.phrases, typed));
    }
}

// Reading the phrase file builds the index; the baseline only splits and decodes the lines.
void loadOurs(benchmark::State &state, int size)
{
    // Each iteration parses the whole file into a fresh PhraseTable, index included.
    const Corpus &c = corpus(size);
    for (auto _ : state)
        benchmark::DoNotOptimize(PhraseTable::FromFileText(c.file));
}

void loadPlain(benchmark::State &state, int size)
{
    const Corpus &c = corpus(size);
    for (auto _ : state) {
        const QStringList lines = c.file.split(u"\r\n"_s);
        // One slot per line between the first and last; line i fills slot i - 1, and header lines
        // that are not message lines leave their slot default-constructed.
        QList<Phrase> entries(lines.size() > 2 ? lines.size() - 2 : 0);
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            if (!lines[i].startsWith(u"<Msg="_s))
                continue;
            entries[i - 1].text = kavro::files::DecodeText(kavro::web::TextBetween(lines[i], u"<Msg=\""_s, u"\","_s));
            entries[i - 1].description = kavro::files::DecodeText(kavro::web::TextBetween(lines[i], u"Tag=\""_s, u"\","_s));
        }
        benchmark::DoNotOptimize(entries);
    }
}

// Runs f repeat times and returns the shortest steady-clock wall time in microseconds, so one run
// slowed by other work does not count; best starts at 1e300 so the first run always replaces it.
template <typename F>
double microseconds(int repeat, F &&f)
{
    double best = 1e300;
    for (int r = 0; r < repeat; ++r) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// The slowest keystroke of ours (best of several runs each), against the plain ranking of it.
void printWorstKeystroke(int size)
{
    const Corpus &c = corpus(size);
    QString worst;
    double worstUs = 0;
    for (const QString &typed : keystrokes()) {
        // Each keystroke is timed 10 times and the keystroke with the highest best time is kept;
        // only that keystroke is then timed with the plain ranking, twice.
        const double us = microseconds(10, [&] { benchmark::DoNotOptimize(RankPhrases(c.table, typed)); });
        if (us > worstUs) {
            worstUs = us;
            worst = typed;
        }
    }
    const double plainUs =
        microseconds(2, [&] { benchmark::DoNotOptimize(literal::RankPhrasesLiterally(c.phrases, worst)); });
    // The ratio is plain over ours: 30 us ours against 900 us plain prints ratio 30.0.
    std::printf("FIGURE aid match %d phrases, slowest keystroke \"%s\": %.1f us, literal %.1f us, ratio %.1f\n",
                size, worst.toUtf8().constData(), worstUs, plainUs, plainUs / worstUs);
}

// Keeps each run's time per iteration (microseconds) by name.
class Figures : public benchmark::ConsoleReporter {
public:
    // No colour codes: the figure lines must start their own lines.
    Figures() : ConsoleReporter(OO_Tabular) {}

    // Stores each iteration run's adjusted real time under its benchmark name, skipping runs of
    // other types, then hands the runs to the console reporter for the usual table; with the
    // microsecond unit set at registration the stored value is microseconds per iteration.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration)
                us[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> us;
};

// Builds names such as "match/ours/1000"; registration and the lookups in main must both use this
// function for the FIGURE lines to find their runs.
std::string name(const char *what, const char *who, int size)
{
    return std::string(what) + '/' + who + '/' + std::to_string(size);
}

} // namespace

// Every size is checked first, so a ranking mismatch aborts before any benchmark is registered or
// run.
int main(int argc, char **argv)
{
    for (const int size : kSizes)
        checkSameRows(size);

    for (const int size : kSizes) {
        benchmark::RegisterBenchmark(name("match", "ours", size).c_str(), matchOurs, size)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(name("match", "plain", size).c_str(), matchPlain, size)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(name("load", "ours", size).c_str(), loadOurs, size)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(name("load", "plain", size).c_str(), loadPlain, size)
            ->Unit(benchmark::kMicrosecond);
    }
    // Called after registration so command-line flags apply to the benchmarks registered above.
    benchmark::Initialize(&argc, argv);
    Figures figures;
    benchmark::RunSpecifiedBenchmarks(&figures);
    benchmark::Shutdown();

    const double keys = double(keystrokes().size());
    for (const int size : kSizes) {
        const auto ours = figures.us.find(name("match", "ours", size));
        const auto plain = figures.us.find(name("match", "plain", size));
        // A run left out by a command-line filter has no entry, and then its FIGURE line is not
        // printed.
        if (ours != figures.us.end() && plain != figures.us.end()) {
            std::printf("FIGURE aid match %d phrases: %.1f us per keystroke, literal %.1f us, ratio %.1f\n", size,
                        ours->second / keys, plain->second / keys, plain->second / ours->second);
        }
    }
    // Timed with its own clock after the library has finished, outside any benchmark run.
    for (const int size : kSizes)
        printWorstKeystroke(size);
    for (const int size : kSizes) {
        const auto ours = figures.us.find(name("load", "ours", size));
        const auto plain = figures.us.find(name("load", "plain", size));
        if (ours != figures.us.end() && plain != figures.us.end()) {
            // Here the ratio is ours over plain, the reverse of the match lines: it shows how much
            // building the index costs beyond splitting and decoding; dividing by 1000 turns
            // microseconds into milliseconds.
            std::printf("FIGURE aid load %d phrases: %.2f ms with index, %.2f ms without, ratio %.2f\n", size,
                        ours->second / 1000, plain->second / 1000, ours->second / plain->second);
        }
    }
    return 0;
}
