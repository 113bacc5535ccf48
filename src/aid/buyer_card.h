#pragma once
// The buyer card of the typing-aid panel without its widgets: which buyer is shown, the
// four credit labels, the background, the memo and its hint, the account's buyer notes
// and the credit look-ups. The look-ups run in the background: the panel keeps working
// while they are pending, and a reply is stored for the buyer it was asked for, whoever
// the card shows by then.
#include "aid/buyer_notes.h"

#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace kavro::aid {

// What the card shows.
struct CardView {
    static constexpr int kNeutral = 0, kNegative = 1, kPercentage = 2, kTotal = 3;

    QString userId;
    bool userIdWhite = false; // white on the darkest background, black otherwise
    std::array<QString, 4> taobao{{{}, {}, QStringLiteral("0%"), {}}};
    int background = 1;       // picture 1, 2 or 3
    QString memo;             // the memo box's text
    bool hintVisible = true;  // the hint picture over the memo box

    bool operator==(const CardView &) const = default;
};

// One GET with the full header set (host and referer given); done gets the decoded body,
// empty when the request failed. done may be called later, from the event loop.
using CreditGet = std::function<void(const QString &address, const QString &host, const QString &referer,
                                     std::function<void(const QString &body)> done)>;

struct BuyerCardHooks {
    CreditGet get;
    std::function<QString()> dateTimeText; // save times
    std::function<QString()> timeText;     // the look-up addresses' "&_=" value
    std::function<void(const QString &)> tell; // a message for the seller
    std::function<void()> changed;         // the view changed outside a call (a reply)
};

class BuyerCard {
public:
    static inline const QString kReading = QStringLiteral("读取");
    static inline const QString kLookupFailed = QStringLiteral("获取错误");
    static inline const QString kDamagedMessage =
        QStringLiteral("买家备忘文件已损坏,已另存为 BuyersData.xml.damaged,将重新开始记录。");
    static inline const QString kSaveFailedMessage = QStringLiteral("买家备忘保存失败,请检查磁盘空间和权限。");

    // filePath: the account's BuyersData.xml; creditHost: host[:port] of the service.
    BuyerCard(QString filePath, QString creditHost, BuyerCardHooks hooks);
    ~BuyerCard();
    BuyerCard(const BuyerCard &) = delete;
    BuyerCard &operator=(const BuyerCard &) = delete;

    // Reads the file into the list (LoadBuyersData).
    LoadResult LoadBuyersData();
    // A new id in UserID.
    void ShowBuyer(const QString &buyerId);
    // The memo box's text changed (typed by the seller).
    void MemoChanged(const QString &text);

    // Memo hint rules: the box got or lost the focus, the input box mirror changed, the
    // hint was clicked (the widget then puts the focus into the box).
    void MemoFocusIn() { m_view.hintVisible = false; }
    void RefreshHint();
    void HintClicked() { m_view.hintVisible = false; }

    const CardView &view() const { return m_view; }
    const BuyerNotes &notes() const { return m_notes; }
    bool isPending(const QString &buyerId) const { return m_pending.contains(buyerId); }
    const QString &filePath() const { return m_path; }

private:
    void setMemo(const QString &text);
    void showFigures(const CreditFigures &figures);
    void lookUp(const QString &buyerId);
    void creditReply(const QString &buyerId, const QString &reply);
    void write();

    QString m_path;
    QString m_host;
    BuyerCardHooks m_hooks;
    BuyerNotes m_notes;
    CardView m_view;
    QSet<QString> m_pending;
    bool m_writesOff = false;     // a damaged file could not be moved aside
    bool m_toldWriteFailure = false;
    // Replies that arrive after the card is gone find this expired.
    std::shared_ptr<BuyerCard *> m_self;
};

} // namespace kavro::aid
