// The phrase panel on large categories: the time from a click on a category to its rows
// laid out and painted (the phrase file read included), and a scroll from the first row
// to the last, page by page, each page placed and painted. The baseline is the list as
// it was (a widget per row, every add laying out every row), at 1 000 and 2 000 phrases.
#include "phrases/form1.h"
#include "phrases/listmark.h"
#include "phrases/listmark2.h"
#include "phrases/phrase_library.h"
#include "phrases/row_scroll_area.h"
#include "phrases/user_control1.h"
#include "phrases/win8button.h"
#include "row_by_row_list.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace kavro::phrases;
using namespace Qt::StringLiterals;

namespace {

constexpr int kSizes[] = {1'000, 2'000, 10'000, 100'000};
constexpr int kBaselineSizes[] = {1'000, 2'000};
const QString kAccount = u"文具小铺"_s;
// The big category is the first, a one-phrase category the second.
const QString kBig = u"1"_s;
const QString kSmall = u"2"_s;

QList<Phrase> typicalPhrases(int count)
{
    QList<Phrase> list;
    list.reserve(count);
    for (int p = 0; p < count; ++p)
        list.append({u"亲，您好！第%1条回复：这款宝贝有现货，今天下单明天发货。"_s.arg(p), u"常用%1"_s.arg(p % 10),
                     0x0000FF * (p % 2)});
    return list;
}

// An account folder whose phrase file holds the two categories.
struct Library {
    explicit Library(int phrases)
    {
        QDir(dir.path()).mkpath(kAccount);
        file = msgFilePath(QDir(dir.path()).filePath(kAccount));
        SaveList(file, QList<Category>{{u"旺旺短语导入"_s, u"2024-05-06 10:30:15"_s, 1}, {u"问候"_s, {}, 2}});
        SaveList(file, kBig, typicalPhrases(phrases));
        SaveList(file, kSmall, typicalPhrases(1));
    }
    QTemporaryDir dir;
    QString file;
};

// The workbench's phrase panel, shown.
struct Panel {
    explicit Panel(int phrases) : library(phrases)
    {
        window.resize(536, 640);
        form = new Form1(&window);
        form->setGeometry(0, 0, 536, 640);
        form->Start(library.dir.path(), kAccount);
        window.show();
        QApplication::processEvents();
    }

    // A click of the mouse on the category's row, as the window system delivers it.
    void click(int category)
    {
        Listmark *row = form->categoryList()->row(category);
        const QPointF at(20, 20);
        QMouseEvent press(QEvent::MouseButtonPress, at, row->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(row, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, row->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(row, &release);
    }
    void paint()
    {
        QApplication::processEvents();
        form->phraseList()->scrollArea()->viewport()->repaint();
    }

    Library library;
    QWidget window;
    Form1 *form;
};

// The baseline list where the phrase list stands.
struct BaselinePanel {
    explicit BaselinePanel(int phrases) : library(phrases)
    {
        list.resize(UserControl1::kWidth, 640 - Form1::kButtonBandHeight - 26);
        list.show();
        QApplication::processEvents();
    }
    void paint()
    {
        QApplication::processEvents();
        list.viewport()->repaint();
    }

    Library library;
    bench::RowByRowList list;
};

// Page by page from the top to the last row, each page painted; returns the pages.
int scrollEndToEnd(QScrollBar *bar, QWidget *viewport)
{
    bar->setValue(0);
    int pages = 0;
    for (;;) {
        viewport->repaint();
        ++pages;
        if (bar->value() >= bar->maximum())
            break;
        bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
    }
    return pages;
}

void BM_Show(benchmark::State &state, int phrases)
{
    Panel panel(phrases);
    UserControl1 *list = panel.form->phraseList();
    for (auto _ : state) {
        state.PauseTiming();
        panel.click(1);
        panel.paint();
        state.ResumeTiming();
        panel.click(0);
        panel.paint();
    }
    // The figure means nothing unless the rows show the category.
    if (list->count() != phrases || !list->row(0) || list->row(0)->Caption() != typicalPhrases(1).at(0).text)
        state.SkipWithError("the category's rows are not shown");
    state.counters["row_widgets"] = list->rowWidgetCount();
}

void BM_BaselineShow(benchmark::State &state, int phrases)
{
    BaselinePanel panel(phrases);
    for (auto _ : state) {
        state.PauseTiming();
        panel.list.showCategory(panel.library.file, kSmall);
        panel.paint();
        state.ResumeTiming();
        panel.list.showCategory(panel.library.file, kBig);
        panel.paint();
    }
    state.counters["row_widgets"] = panel.list.rowWidgets();
}

void BM_Scroll(benchmark::State &state, int phrases)
{
    Panel panel(phrases);
    UserControl1 *list = panel.form->phraseList();
    QScrollBar *bar = list->scrollArea()->verticalScrollBar();
    int pages = 0;
    for (auto _ : state)
        pages = scrollEndToEnd(bar, list->scrollArea()->viewport());
    win8button *last = list->row(phrases - 1);
    if (!last || last->Caption() != typicalPhrases(phrases).last().text)
        state.SkipWithError("the last row is not shown at the end");
    state.counters["pages"] = pages;
}

void BM_BaselineScroll(benchmark::State &state, int phrases)
{
    BaselinePanel panel(phrases);
    panel.list.showCategory(panel.library.file, kBig);
    panel.paint();
    int pages = 0;
    for (auto _ : state)
        pages = scrollEndToEnd(panel.list.verticalScrollBar(), panel.list.viewport());
    state.counters["pages"] = pages;
}

// Collects each benchmark's mean time per iteration, in milliseconds, by name: the wall
// time, and the processor time of this process (which other work on a shared machine
// inflates less).
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                const double unit = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
                millis[run.benchmark_name()] = run.GetAdjustedRealTime() * unit;
                cpuMillis[run.benchmark_name()] = run.GetAdjustedCPUTime() * unit;
            }
        }
    }
    std::map<std::string, double> millis;
    std::map<std::string, double> cpuMillis;
};

std::string name(const char *what, int phrases)
{
    return std::string(what) + "/" + std::to_string(phrases);
}

} // namespace

int main(int argc, char **argv)
{
    // Widgets without a display, as the widget tests run.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const int size : kSizes) {
        benchmark::RegisterBenchmark(name("show", size).c_str(), BM_Show, size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(name("scroll", size).c_str(), BM_Scroll, size)->Unit(benchmark::kMillisecond);
    }
    for (const int size : kBaselineSizes) {
        benchmark::RegisterBenchmark(name("row_by_row_show", size).c_str(), BM_BaselineShow, size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(name("row_by_row_scroll", size).c_str(), BM_BaselineScroll, size)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto figure = [&collector](const std::string &key, bool cpu = false) {
        const std::map<std::string, double> &from = cpu ? collector.cpuMillis : collector.millis;
        const auto it = from.find(key);
        return it == from.end() ? -1.0 : it->second;
    };
    std::printf("\n");
    for (const char *what : {"show", "scroll"}) {
        for (const int size : kSizes) {
            const double ms = figure(name(what, size));
            if (ms < 0)
                continue;
            std::printf("FIGURE phrases panel %s %d phrases: %.3f ms (cpu %.3f ms), %.3f ms per 1000 phrases\n", what,
                        size, ms, figure(name(what, size), true), ms * 1000.0 / size);
        }
        for (const int size : kBaselineSizes) {
            const std::string baseline = "row_by_row_" + name(what, size);
            const double ours = figure(name(what, size));
            const double base = figure(baseline);
            if (ours > 0 && base > 0)
                std::printf("FIGURE phrases panel %s %d phrases: %.3f ms, row by row %.3f ms, ratio %.1f"
                            " (cpu %.3f ms against %.3f ms, ratio %.1f)\n",
                            what, size, ours, base, base / ours, figure(name(what, size), true),
                            figure(baseline, true), figure(baseline, true) / figure(name(what, size), true));
        }
        const double small = figure(name(what, 1'000));
        const double large = figure(name(what, 100'000));
        if (small > 0 && large > 0)
            std::printf("FIGURE phrases panel %s growth: 100 times the phrases take %.1f times the time\n", what,
                        large / small);
    }
    std::fflush(stdout);
    return 0;
}
