#pragma once
// The buyer card in the left part of the typing-aid panel: the buyer of the visible
// chat (read every 400 ms), the four credit figures on a background that warns about
// buyers with many neutral and negative ratings, and the seller's memo about the buyer.
// The logic lives in BuyerCard; this draws it and passes the seller's actions on.
#include "aid/buyer_card.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QAbstractButton;

namespace kavro::aid {

class NotesViewer;

class BuyerCardWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureWidth = 199;
    static constexpr int kPictureHeight = 153;
    static constexpr int kBuyerIdMs = 400;
    static constexpr QRgb kBorderColor = 0xFF334650; // &H00504633

    explicit BuyerCardWidget(QWidget *parent = nullptr);
    ~BuyerCardWidget() override;

    // Loads the account's buyer notes and starts Timer2; readBuyerId gives the buyer of
    // the visible chat (empty when none is known).
    void Start(const QString &userName, std::function<QString()> readBuyerId);

    // The input box mirror changed: the hint comes back over an empty memo box.
    void RefreshHint();

    QTimer &Timer2() { return m_timer2; }
    BuyerCard *card() const { return m_card.get(); }
    QLabel *UserID() const { return m_userId; }
    QLabel *Taobao(int i) const { return m_taobao.at(size_t(i)); }
    QPlainTextEdit *Userpingjia() const { return m_memo; }
    QLabel *Picture2() const { return m_hint; }
    QAbstractButton *notesButton() const { return m_notesButton; }
    NotesViewer *Form2() const;
    int background() const;
    // The card as drawn (background, border and controls), for tests and the tour.
    QImage grabCard();

public Q_SLOTS:
    // One tick of Timer2.
    void Timer2Tick();
    // Opens (or raises) the notes viewer.
    void OpenNotes();

Q_SIGNALS:
    // UserID changed to another buyer.
    void buyerChanged(const QString &buyerId);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UserIDChange();
    void applyView();
    void tell(const QString &text);
    void placeBorder();

    std::unique_ptr<BuyerCard> m_card;
    std::function<QString()> m_readBuyerId;
    QTimer m_timer2;
    QLabel *m_userId = nullptr;
    std::array<QLabel *, 4> m_taobao{};
    QPlainTextEdit *m_memo = nullptr;
    QLabel *m_hint = nullptr;
    QAbstractButton *m_notesButton = nullptr;
    // The window's top and left edges; lines in the parent, which the card does not cover.
    QWidget *m_borderTop = nullptr;
    QWidget *m_borderLeft = nullptr;
    QPointer<NotesViewer> m_form2;
    bool m_applying = false; // the card itself sets the memo box
};

// One of the three card backgrounds (1 normal, 2 and 3 warnings), 199 x 153.
QImage CardBackground(int picture);

} // namespace kavro::aid
