// Loading the phrase library and saving it after one change, against reading and
// writing the same bytes in one call. The store replaces the file atomically; the
// baseline writes a new file and flushes it to disk the way the store's replacement
// does (fdatasync), so the ratio shows what the store adds on top of the unavoidable
// write.
#include "phrases/phrase_library.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

using namespace kavro::phrases;
using namespace Qt::StringLiterals;

namespace {

struct Shape {
    int categories;
    int phrases;
};

constexpr Shape kShapes[] = {{100, 100}, {1, 10'000}};

std::string label(const Shape &shape)
{
    return std::to_string(shape.categories) + "x" + std::to_string(shape.phrases);
}

// A library of typical phrases: a sentence of Chinese text, a short label, a colour.
struct Library {
    explicit Library(const Shape &shape)
    {
        file = dir.filePath(u"Msg.xml"_s);
        for (int c = 0; c < shape.categories; ++c)
            categories.append({u"分类%1"_s.arg(c), u"售前常用回复"_s, 10'000'000 + c});
        SaveList(file, categories);
        for (const Category &category : categories) {
            QList<Phrase> list;
            for (int p = 0; p < shape.phrases; ++p)
                list.append({u"亲，您好！第%1条回复：这款宝贝有现货，今天下单明天发货。"_s.arg(p), u"常用%1"_s.arg(p % 10),
                             0x0000FF * (p % 2)});
            SaveList(file, QString::number(category.MsgMd5), list);
        }
        current = QString::number(categories.first().MsgMd5);
        phrases = loadPhraseList(file, current);
    }

    QTemporaryDir dir;
    QString file;
    QList<Category> categories;
    QString current;
    QList<Phrase> phrases;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_Load(benchmark::State &state, Shape shape)
{
    Library library(shape);
    for (auto _ : state) {
        QList<Category> categories = LoadUserMsgList(library.file);
        QList<Phrase> phrases = loadPhraseList(library.file, QString::number(categories.first().MsgMd5));
        benchmark::DoNotOptimize(phrases.data());
    }
    state.counters["bytes"] = double(readAll(library.file).size());
}

void BM_RawRead(benchmark::State &state, Shape shape)
{
    Library library(shape);
    for (auto _ : state) {
        QByteArray bytes = readAll(library.file);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_Save(benchmark::State &state, Shape shape)
{
    Library library(shape);
    Phrase &changed = library.phrases[library.phrases.size() / 2];
    const QString original = changed.text;
    int round = 0;
    for (auto _ : state) {
        // One edit of the seller, then the save that follows every edit.
        changed.text = original + QString::number(++round % 2);
        if (!SaveList(library.file, library.current, library.phrases))
            state.SkipWithError("save failed");
    }
}

void BM_RawWrite(benchmark::State &state, Shape shape)
{
    Library library(shape);
    const QByteArray bytes = readAll(library.file);
    const QString target = library.dir.filePath(u"raw.xml"_s);
    for (auto _ : state) {
        QFile::remove(target);
        QFile f(target);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()
            || ::fdatasync(f.handle()) != 0)
            state.SkipWithError("raw write failed");
    }
}

// Collects each benchmark's mean time per iteration, in milliseconds, by name.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                millis[run.benchmark_name()] = run.GetAdjustedRealTime() * 1e3
                    / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    std::map<std::string, double> millis;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (const Shape &shape : kShapes) {
        const std::string l = label(shape);
        benchmark::RegisterBenchmark(("load/" + l).c_str(), BM_Load, shape)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("raw_read/" + l).c_str(), BM_RawRead, shape)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("save/" + l).c_str(), BM_Save, shape)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("raw_write/" + l).c_str(), BM_RawWrite, shape)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    // The console report may leave a colour reset at the start of the next line.
    std::printf("\n");
    for (const Shape &shape : kShapes) {
        const std::string l = label(shape);
        for (const auto &[what, baseline, baselineName] :
             {std::tuple{"load", "raw_read", "raw read"}, std::tuple{"save", "raw_write", "raw write"}}) {
            const auto ours = collector.millis.find(std::string(what) + "/" + l);
            const auto base = collector.millis.find(std::string(baseline) + "/" + l);
            if (ours == collector.millis.end() || base == collector.millis.end())
                continue;
            std::printf("FIGURE phrases %s %s: %.3f ms, %s %.3f ms, ratio %.2f\n", what, l.c_str(), ours->second,
                        baselineName, base->second, ours->second / base->second);
        }
    }
    std::fflush(stdout);
    return 0;
}
