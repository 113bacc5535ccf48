// Reading the sold-items page and the detail pages: the order module's marker search
// against the same fields taken from a real HTML parser's document tree (Gumbo). Both must
// give equal records before anything is timed.
#include "dom_orders.h"

#include "orders/order_detail_parser.h"
#include "orders/order_list_parser.h"
#include "web/codepage.h"

#include "sim/web/shop_data.h"
#include "sim/web/shop_pages.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <cstdio>
#include <cstdlib>
#include <map>

using namespace kavro;
using namespace Qt::StringLiterals;

namespace {

// checkSameRecords requires exactly these counts on the parsed pages; the FIGURE labels in main
// spell out 100 literally, so they must change with kOrders.
constexpr int kOrders = 100;
constexpr int kItemsPerOrder = 2;

// Each page kept in two forms, a QString for the marker parser and UTF-8 bytes for Gumbo, so no
// conversion is timed; the GBK byte counts feed only the printed sizes.
struct Pages {
    QString list;
    QByteArray listUtf8;
    QList<QString> details;
    QList<QByteArray> detailsUtf8;
    qsizetype listGbkBytes = 0;
    qsizetype detailGbkBytes = 0; // all detail pages together
};

// The pages as the substitute marketplace serves them, decoded as the module gets them.
const Pages &pages()
{
    // Built once by an immediately invoked lambda into a function-local static; the first call
    // comes from checkSameRecords, so building is never timed.
    static const Pages p = [] {
        Pages out;
        const simweb::ShopData data = simweb::BulkShopData(kOrders, kItemsPerOrder, QDateTime(QDate(2024, 5, 6), QTime(14, 0)));
        const simweb::SimHosts hosts = simweb::SimHosts::standard();
        // Pointers into data.orders, which lives only inside this lambda; they are used only while
        // building the list page.
        QList<const simweb::SimOrder *> orders;
        for (const simweb::SimOrder &o : data.orders)
            orders.append(&o);
        // Holds pointers to hosts and to the first shop, both locals that outlive its use here.
        simweb::SellerPage seller{&hosts, data.shops[0].nick, &data.shops[0], u"a1b2c3d4e5"_s};
        out.list = simweb::SoldItemsHtml(seller, orders);
        out.listUtf8 = out.list.toUtf8();
        // The size after ToAnsi is the byte count the figure line reports as GBK as served.
        out.listGbkBytes = web::ToAnsi(out.list).size();
        for (const simweb::SimOrder &o : data.orders) {
            out.details.append(simweb::OrderDetailHtml(hosts, o, false));
            out.detailsUtf8.append(out.details.last().toUtf8());
            out.detailGbkBytes += web::ToAnsi(out.details.last()).size();
        }
        return out;
    }();
    return p;
}

// One line per record, for telling what differs.
QString describe(const orders::OrderDetail &d)
{
    // Joins every field with " | " and turns CR LF into "/", so each record prints on one line of
    // the error message.
    QStringList fields{d.AddressText, d.hasBuyerMessage ? u"message"_s : u"no message"_s, d.BuyerMessage, d.SellerMemo};
    for (const orders::OrderChild &i : d.items)
        fields << i.BabyName << i.SKU << i.Youhui << i.Jiage << i.Number << i.Zhuantai << i.JpgUrl;
    return fields.join(u" | ").replace(u"\r\n"_s, u"/"_s);
}

[[noreturn]] void differ(const char *what, int index)
{
    std::fprintf(stderr, "bench_orders: the marker parser and the document tree differ on %s %d\n", what, index);
    // Exits with status 1 before any benchmark is registered.
    std::exit(1);
}

// The list page must give Orders with exactly kOrders orders, the same token, outcome and count as
// the tree, and equal orders of kItemsPerOrder items each; each detail page must give a non-empty
// address, kItemsPerOrder items and a record equal to the tree's.
void checkSameRecords()
{
    const Pages &p = pages();
    const auto ours = orders::ParseSoldItemsPage(p.list);
    const auto dom = bench::DomSoldItemsPage(p.listUtf8);
    if (ours.outcome != orders::ListOutcome::Orders || ours.orders.size() != kOrders)
        differ("the list's order count", int(ours.orders.size()));
    if (ours.TbToken != dom.TbToken || ours.outcome != dom.outcome || ours.orders.size() != dom.orders.size())
        differ("the list", 0);
    for (qsizetype i = 0; i < ours.orders.size(); ++i) {
        if (!(ours.orders[i] == dom.orders[i]) || ours.orders[i].items.size() != kItemsPerOrder)
            differ("list order", int(i));
    }
    for (qsizetype i = 0; i < p.details.size(); ++i) {
        const orders::OrderDetail a = orders::ParseOrderDetail(p.details[i]);
        const orders::OrderDetail b = bench::DomOrderDetail(p.detailsUtf8[i]);
        if (a.AddressText.isEmpty() || a.items.size() != kItemsPerOrder || !(a == b)) {
            // Prints both records before exiting, so the differing field can be found.
            std::fprintf(stderr, "markers: %s\ntree:    %s\n", qPrintable(describe(a)), qPrintable(describe(b)));
            differ("detail page", int(i));
        }
    }
}

void listOurs(benchmark::State &state)
{
    const Pages &p = pages();
    for (auto _ : state)
        benchmark::DoNotOptimize(orders::ParseSoldItemsPage(p.list));
}

void listDom(benchmark::State &state)
{
    const Pages &p = pages();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::DomSoldItemsPage(p.listUtf8));
}

void detailsOurs(benchmark::State &state)
{
    const Pages &p = pages();
    // One iteration parses all detail pages, so the figure covers them together, not one page.
    for (auto _ : state) {
        for (const QString &page : p.details)
            benchmark::DoNotOptimize(orders::ParseOrderDetail(page));
    }
}

void detailsDom(benchmark::State &state)
{
    const Pages &p = pages();
    for (auto _ : state) {
        for (const QByteArray &page : p.detailsUtf8)
            benchmark::DoNotOptimize(bench::DomOrderDetail(page));
    }
}

// Keeps each run's wall and processor time per iteration (microseconds) by name; on a
// shared machine the processor time is the steadier figure.
class Figures : public benchmark::ConsoleReporter {
public:
    // No colour codes: the figure lines must start their own lines.
    Figures() : ConsoleReporter(OO_Tabular) {}

    // Stores real and processor time per iteration under the run's name for iteration runs only;
    // both maps are always filled together.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                us[run.benchmark_name()] = run.GetAdjustedRealTime();
                cpuUs[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> us;
    std::map<std::string, double> cpuUs;
};

} // namespace

int main(int argc, char **argv)
{
    checkSameRecords();

    benchmark::RegisterBenchmark("list/ours", listOurs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("list/gumbo", listDom)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("details/ours", detailsOurs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("details/gumbo", detailsDom)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    Figures figures;
    benchmark::RunSpecifiedBenchmarks(&figures);
    benchmark::Shutdown();

    const Pages &p = pages();
    // Per-order and per-page sizes are integer averages; qMax keeps the divisor at least 1.
    std::printf("FIGURE orders pages: list of %d orders x %d items %lld bytes (%lld per order), %d detail pages "
                "%lld bytes each on average (GBK as served); records equal to the document tree's\n",
                kOrders, kItemsPerOrder, static_cast<long long>(p.listGbkBytes),
                static_cast<long long>(p.listGbkBytes / kOrders), int(p.details.size()),
                static_cast<long long>(p.detailGbkBytes / qMax<qsizetype>(1, p.details.size())));
    // Prints nothing when either run is missing, for example after a command-line filter; the
    // ratio is gumbo over ours, so 200 us ours and 1400 us gumbo print 0.200 ms, 1.400 ms, ratio
    // 7.0.
    const auto figure = [&](const char *what, const std::string &ours, const std::string &dom) {
        if (!figures.us.contains(ours) || !figures.us.contains(dom))
            return;
        // Reading cpuUs with operator[] finds the same keys, because ReportRuns fills both maps
        // together.
        const double a = figures.us[ours], b = figures.us[dom], ca = figures.cpuUs[ours], cb = figures.cpuUs[dom];
        std::printf("FIGURE orders %s: %.3f ms, gumbo %.3f ms, ratio %.1f (processor time %.3f ms, gumbo %.3f ms, "
                    "ratio %.1f)\n",
                    what, a / 1000, b / 1000, b / a, ca / 1000, cb / 1000, cb / ca);
    };
    figure("list page of 100 orders", "list/ours", "list/gumbo");
    figure("100 detail pages", "details/ours", "details/gumbo");
    return 0;
}
