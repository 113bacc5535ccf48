// The buyer card's credit look-up, as the card runs it: the two replies of the credit
// service (parts 1 and 2, each decoded as the HTTP helpers do) answer the card's two
// requests for a new buyer; the figures are shown, stored in the buyer-notes file, shown
// again from the stored text when the buyer comes back, and read back from the file by a
// new card, which must find the credit the first one stored and no buyer it did not have.
#include "aid/buyer_card.h"
#include "orders/fuzz_inputs.h"

#include <QFile>

#include <cstdlib>

using namespace kavro;
using namespace kavro::aid;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QString> replies = fuzz::DecodedParts(data, size, 2);
    static const QString path = fuzz::ScratchDir() + QStringLiteral("/BuyersData.xml");
    QFile::remove(path);

    int asked = 0;
    BuyerCardHooks hooks;
    hooks.get = [&](const QString &, const QString &, const QString &, std::function<void(const QString &)> done) {
        done(fuzz::PartAt(replies, asked++));
    };
    hooks.dateTimeText = [] { return QStringLiteral("2026-12-13 09:00:00"); };
    hooks.timeText = [] { return QStringLiteral("9:00:00"); };
    hooks.tell = [](const QString &) {};

    const QString buyer = QStringLiteral("张三buyer");
    const QString other = QStringLiteral("other");
    QString stored;
    {
        BuyerCard card(path, QStringLiteral("credit.com.example"), hooks);
        card.LoadBuyersData();
        card.ShowBuyer(buyer);
        check(asked == 2 && !card.isPending(buyer));
        stored = card.notes().records().at(card.notes().indexOf(buyer)).credit;
        card.ShowBuyer(other);
        card.ShowBuyer(buyer);
        // A stored look-up is shown from the file's text, without asking again.
        check(asked == 4);
    }
    BuyerCard again(path, QStringLiteral("credit.com.example"), hooks);
    // What the card wrote reads back: the buyer's credit as stored, no buyer the card did
    // not have.
    check(again.LoadBuyersData().outcome != LoadOutcome::Damaged);
    if (!stored.isEmpty()) {
        const QList<BuyerRecord> &records = again.notes().records();
        const qsizetype at = again.notes().indexOf(buyer);
        check(at >= 0 && records.at(at).credit == stored);
        for (const BuyerRecord &r : records)
            check(r.buyerId == buyer || r.buyerId == other);
    }
    again.ShowBuyer(buyer);
    return 0;
}
