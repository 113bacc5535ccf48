#include "buyer_card.h"

namespace kavro::aid {

using namespace Qt::StringLiterals;

BuyerCard::BuyerCard(QString filePath, QString creditHost, BuyerCardHooks hooks)
    : m_path(std::move(filePath))
    , m_host(std::move(creditHost))
    , m_hooks(std::move(hooks))
    , m_self(std::make_shared<BuyerCard *>(this))
{
}

BuyerCard::~BuyerCard() = default;

LoadResult BuyerCard::LoadBuyersData()
{
    const LoadResult result = m_notes.Load(m_path);
    if (result.outcome == LoadOutcome::Damaged) {
        // Unmoved, the next write would replace it with a list built without it.
        m_writesOff = result.movedTo.isEmpty();
        if (!m_writesOff && m_hooks.tell)
            m_hooks.tell(kDamagedMessage);
    }
    return result;
}

void BuyerCard::ShowBuyer(const QString &buyerId)
{
    m_view.background = 1;
    m_view.userIdWhite = false;
    m_view.userId = buyerId;
    m_view.taobao = {{{}, {}, kReading, {}}};
    if (buyerId.isEmpty())
        return;

    const qsizetype at = m_notes.indexOf(buyerId);
    if (at >= 0) {
        const QString memo = m_notes.records().at(at).memo;
        m_view.hintVisible = memo.isEmpty();
        setMemo(memo);
        BuyerRecord &record = m_notes.records()[at];
        record.saveTime = m_hooks.dateTimeText();
        if (record.credit.isEmpty()) {
            // A look-up still on its way is not a failed one.
            if (!m_pending.contains(buyerId))
                m_view.taobao[CardView::kPercentage] = kLookupFailed;
            return;
        }
        showFigures(FiguresFromCredit(record.credit));
        return;
    }

    m_notes.records().append(BuyerRecord{buyerId, {}, {}, m_hooks.dateTimeText()});
    setMemo({});
    m_view.hintVisible = true;
    lookUp(buyerId);
}

void BuyerCard::setMemo(const QString &text)
{
    // Setting the box to another text counts as a change of the memo.
    if (m_view.memo != text)
        MemoChanged(text);
}

void BuyerCard::MemoChanged(const QString &text)
{
    m_view.memo = text;
    if (m_view.userId.isEmpty())
        return;
    const qsizetype at = m_notes.indexOf(m_view.userId);
    if (at < 0)
        return;
    BuyerRecord &record = m_notes.records()[at];
    record.memo = text;
    record.saveTime = m_hooks.dateTimeText();
    write();
}

void BuyerCard::RefreshHint()
{
    if (m_view.memo.isEmpty() && !m_view.hintVisible)
        m_view.hintVisible = true;
}

void BuyerCard::showFigures(const CreditFigures &f)
{
    m_view.taobao = {{f.neutral, f.negative, f.percentage, f.total}};
    if (!f.band) {
        m_view.taobao[CardView::kPercentage] = kLookupFailed;
        return;
    }
    m_view.background = BackgroundForBand(*f.band);
    m_view.userIdWhite = m_view.background == 3;
}

void BuyerCard::lookUp(const QString &buyerId)
{
    m_pending.insert(buyerId);
    const QString referer = u"http://"_s + m_host + u"/"_s;
    const std::weak_ptr<BuyerCard *> self = m_self;
    m_hooks.get(CreditNickAddress(m_host, buyerId, m_hooks.timeText()), m_host, referer,
                [self, buyerId, referer](const QString &r1) {
                    const auto card = self.lock();
                    if (!card)
                        return;
                    BuyerCard *c = *card;
                    c->m_hooks.get(CreditJsonAddress(c->m_host, CreditJsonKey(r1), c->m_hooks.timeText()),
                                   c->m_host, referer, [self, buyerId, r1](const QString &r2) {
                                       if (const auto card = self.lock())
                                           (*card)->creditReply(buyerId, r1 + r2);
                                   });
                });
}

void BuyerCard::creditReply(const QString &buyerId, const QString &reply)
{
    m_pending.remove(buyerId);
    const bool shown = m_view.userId == buyerId;
    const qsizetype at = m_notes.indexOf(buyerId);
    // Empty replies, and a band that is no number, count as a failed look-up: the
    // record keeps an empty credit and reaches the file with the next write. So do
    // figures holding a line break: a record is one line of the file, and the reply's
    // text would add buyers of its own there.
    const CreditFigures figures = reply.isEmpty() ? CreditFigures{} : FiguresFromReply(reply);
    if (reply.isEmpty() || !figures.band || at < 0 || CreditText(figures).contains(u"\r\n"_s)) {
        if (shown) {
            m_view.taobao = {{{}, {}, kLookupFailed, {}}};
            if (m_hooks.changed)
                m_hooks.changed();
        }
        return;
    }
    m_notes.records()[at].credit = CreditText(figures);
    write();
    if (shown) {
        showFigures(figures);
        if (m_hooks.changed)
            m_hooks.changed();
    }
}

void BuyerCard::write()
{
    const bool ok = !m_writesOff && m_notes.Save(m_path);
    if (ok) {
        m_toldWriteFailure = false;
        return;
    }
    // Once per run of failures: the memo stays on screen and in the list, and the next
    // write that works stores it.
    if (!m_toldWriteFailure && m_hooks.tell)
        m_hooks.tell(kSaveFailedMessage);
    m_toldWriteFailure = true;
}

} // namespace kavro::aid
