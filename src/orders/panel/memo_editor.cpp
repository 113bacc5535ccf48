/*
 * The seller memo editor shows five flag options, a quick-memo list, the memo box, a read-only
 * buyer message line, a status line with a loading mark, and save, cancel and close buttons. It
 * owns a MemoFlow and is its MemoSink. openFor picks an order from the list and has the flow read
 * its memo, and the save button passes the box text and the chosen flag to the flow. The flow
 * answers through setFlag, setBusy, setStatus, setMemoText and confirmOverwrite, and reads and
 * updates the list's orders through orderIndex, order and orderChanged. layOutBoxes places the
 * memo and message boxes and the status line from two shared states, m_messageShown and m_busy.
 */
#include "orders/panel/memo_editor.h"

#include "controls/message_box.h"
#include "orders/panel/order_list_area.h"
#include "orders/panel/pictures.h"
#include "orders/panel_rules.h"
#include "web/clock.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace kavro::orders {

namespace {
// Title band 26 high, the flag row at y 32 and the boxes at y 58.
constexpr int kTitleHeight = 26;
constexpr int kFlagRowTop = kTitleHeight + 6;
constexpr int kBoxTop = kFlagRowTop + 26;

// Builds a one-pixel border rule for a widget class. For example, "QLineEdit" gives "QLineEdit {
// border: 1px solid rgb(r,g,b); }" with the box grey.
QString frameStyle(const char *kind)
{
    return QStringLiteral("%1 { border: 1px solid rgb(%2,%3,%4); }")
        .arg(QLatin1String(kind))
        .arg(kBoxFrameGrey.r)
        .arg(kBoxFrameGrey.g)
        .arg(kBoxFrameGrey.b);
}
} // namespace

MemoEditor::MemoEditor(const SellerState &state, OrderListArea *list, PageFetch fetch, QWidget *parent)
    : QWidget(parent),
      m_list(list),
      m_flags(new QButtonGroup(this)),
      m_quick(new QComboBox(this)),
      m_memo(new QPlainTextEdit(this)),
      m_message(new QLineEdit(this)),
      m_status(new QLabel(this)),
      m_mark(new LoadingMark(this)),
      m_save(new QPushButton(QStringLiteral("保存"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)),
      m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("memoEditor"));
    const QPixmap strip = flagStrip();
    for (int n = 1; n <= 5; ++n) {
        auto *option = new QRadioButton(this);
        option->setObjectName(QStringLiteral("flag%1").arg(n));
        // Option n takes the strip cell at n * kFlagCell, so cell 0 is never used.
        option->setIcon(QIcon(strip.copy(n * kFlagCell, 0, kFlagCell, kFlagCell)));
        // The button id equals the flag number, which selectedFlag, setFlag and resizeEvent rely
        // on.
        m_flags->addButton(option, n);
    }
    m_quick->setObjectName(QStringLiteral("quickMemoList"));
    m_memo->setObjectName(QStringLiteral("memoBox"));
    m_memo->setStyleSheet(frameStyle("QPlainTextEdit"));
    // Mouse events of a plain text edit arrive at its viewport, so the filter is installed there.
    m_memo->viewport()->installEventFilter(this);
    m_message->setObjectName(QStringLiteral("buyerMessage"));
    m_message->setReadOnly(true);
    m_message->setStyleSheet(frameStyle("QLineEdit"));
    m_status->setObjectName(QStringLiteral("memoStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignCenter);
    m_save->setObjectName(QStringLiteral("memoSave"));
    m_cancel->setObjectName(QStringLiteral("memoCancel"));
    m_close->setObjectName(QStringLiteral("memoClose"));
    m_close->setIcon(iconPicture(IconPicture::Close));
    m_close->setAutoRaise(true);
    m_mark->hide();

    // activated fires on each user choice, even when the same entry is picked again.
    connect(m_quick, &QComboBox::activated, this, &MemoEditor::chooseQuickMemo);
    // The save task is not awaited. The flow receives the current box text and the checked flag,
    // or 0 when no flag is checked.
    connect(m_save, &QPushButton::clicked, this,
            [this] { (void)m_flow->Save(m_memo->toPlainText(), selectedFlag()); });
    connect(m_cancel, &QPushButton::clicked, this, &MemoEditor::cancelClicked);
    connect(m_close, &QToolButton::clicked, this, &MemoEditor::closeClicked);

    m_flow = std::make_unique<MemoFlow>(state, static_cast<MemoSink &>(*this), std::move(fetch));
    // The height holds the boxes at full height plus the bottom row of status and buttons.
    resize(537, kBoxTop + kMemoBoxFullHeight + 8 + 28);
    hide();
}

MemoEditor::~MemoEditor()
{
    // A read or save still waiting ends here; its reply reaches nothing.
    m_flow.reset();
}

void MemoEditor::openFor(int index)
{
    const QList<Order> &orders = m_list->orders();
    // An index outside the list is ignored: no read starts and the editor keeps what it showed.
    if (index < 0 || index >= orders.size())
        return;
    const Order &o = orders.at(index);
    // The buyer's message shows when the order view shows its message icon.
    m_messageShown = o.hasBuyerMessage;
    m_message->setText(m_messageShown ? texts::kBuyerMessageLabel + o.BuyerMessage : QString());
    // Laid out before the read, since the memo box height depends on m_messageShown.
    layOutBoxes();
    (void)m_flow->GetOrderbeizhu(o.OrderNum, o.QiziPng);
}

void MemoEditor::setQuickMemos(const QStringList &memos)
{
    m_quick->clear();
    m_quick->addItems(memos);
    // With no current entry, choosing any entry, even the first, fires activated.
    m_quick->setCurrentIndex(-1);
}

QStringList MemoEditor::quickMemos() const
{
    QStringList memos;
    for (int i = 0; i < m_quick->count(); ++i)
        memos.append(m_quick->itemText(i));
    return memos;
}

void MemoEditor::chooseQuickMemo(int i)
{
    // Ignored while a request runs, when the memo box is hidden, or for an index out of range.
    if (m_flow->busy() || i < 0 || i >= m_quick->count())
        return;
    // The filled text is inserted at the cursor, not in place of the box's text.
    m_memo->insertPlainText(FillQuickMemo(m_quick->itemText(i), web::Clock::timeText(),
                                          web::Clock::dateText(), m_userName, m_flow->MemoOrderId()));
    m_memo->setFocus(Qt::OtherFocusReason);
}

int MemoEditor::selectedFlag() const
{
    // Returns the first checked option. 0 means no flag.
    for (int n = 1; n <= 5; ++n)
        if (m_flags->button(n)->isChecked())
            return n;
    return 0;
}

QAbstractButton *MemoEditor::flagOption(int n) const
{
    return m_flags->button(n);
}

// --- MemoSink ---

void MemoEditor::setFlag(int flag)
{
    // Any other value, such as 0, clears every option.
    if (flag >= 1 && flag <= 5) {
        m_flags->button(flag)->setChecked(true);
        return;
    }
    // An exclusive group never lets the last option go by itself.
    m_flags->setExclusive(false);
    for (QAbstractButton *b : m_flags->buttons())
        b->setChecked(false);
    m_flags->setExclusive(true);
}

void MemoEditor::setBusy(bool busy)
{
    // m_busy is read by layOutBoxes to place the status line.
    m_busy = busy;
    m_memo->setVisible(!busy);
    // The message line shows only when no request runs and the order has a message.
    m_message->setVisible(!busy && m_messageShown);
    m_mark->setVisible(busy);
    if (busy) {
        m_mark->raise();
        m_mark->start();
    } else {
        m_mark->stop();
    }
    layOutBoxes();
}

void MemoEditor::setStatus(const QString &text)
{
    m_status->setText(text);
}

void MemoEditor::setMemoText(const QString &text)
{
    m_memo->setPlainText(text);
}

bool MemoEditor::confirmOverwrite()
{
    return controls::MessageBox::show(this, QMessageBox::Question, QString(),
                                      texts::kMemoOverwriteQuestion.toString(),
                                      QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

std::optional<int> MemoEditor::orderIndex(const QString &orderNum)
{
    const QList<Order> &orders = m_list->orders();
    // Linear search. The first order with that number wins, and std::nullopt is returned when it
    // is no longer listed.
    for (int i = 0; i < orders.size(); ++i)
        if (orders.at(i).OrderNum == orderNum)
            return i;
    return std::nullopt;
}

Order MemoEditor::order(int index)
{
    // The index must be a valid position in the list.
    return m_list->orders().at(index);
}

void MemoEditor::orderChanged(int index, const Order &order)
{
    // Writes the changed order back so the list view redraws it.
    m_list->updateOrder(index, order);
}

// --- drawing ---

bool MemoEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click selects the whole memo, and the event is consumed so the default word
    // selection does not run.
    if (watched == m_memo->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        m_memo->selectAll();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MemoEditor::layOutBoxes()
{
    const int boxWidth = width() - 16;
    // With a message the memo box shrinks to kMemoBoxHeight, and the message line fills the rest
    // of the full box height below a 2-pixel gap.
    const int memoHeight = m_messageShown ? kMemoBoxHeight : kMemoBoxFullHeight;
    m_memo->setGeometry(8, kBoxTop, boxWidth, memoHeight);
    m_message->setGeometry(8, kBoxTop + kMemoBoxHeight + 2, boxWidth,
                           kMemoBoxFullHeight - kMemoBoxHeight - 2);
    // The status line is centred vertically in the box area, with the mark 26 pixels above it.
    const int statusTop = kBoxTop + kMemoBoxFullHeight / 2 - 12;
    m_mark->setGeometry(width() / 2 - 12, statusTop - 26, 24, 24);
    // Over the boxes while a request runs; in the bottom row otherwise.
    if (m_busy)
        m_status->setGeometry(8, statusTop, boxWidth, 24);
    else
        m_status->setGeometry(8, kBoxTop + kMemoBoxFullHeight + 8, width() - 8 - 150, 24);
}

void MemoEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_close->setGeometry(width() - 24, 3, 20, 20);
    for (int n = 1; n <= 5; ++n)
        m_flags->button(n)->setGeometry(8 + (n - 1) * 36, kFlagRowTop, 34, 20);
    m_quick->setGeometry(8 + 5 * 36 + 8, kFlagRowTop - 1, width() - (8 + 5 * 36 + 8) - 8, 22);
    const int bottom = kBoxTop + kMemoBoxFullHeight + 8;
    // For a width of 537, save sits at x 397 and cancel at x 465, under the boxes.
    m_save->setGeometry(width() - 140, bottom, 64, 24);
    m_cancel->setGeometry(width() - 72, bottom, 64, 24);
    // The boxes follow the new width.
    layOutBoxes();
}

void MemoEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, width(), kTitleHeight),
               QColor(kHeaderBandColour.r, kHeaderBandColour.g, kHeaderBandColour.b));
    p.setPen(QColor(kFrameGrey.r, kFrameGrey.g, kFrameGrey.b));
    p.drawLine(0, kTitleHeight, width(), kTitleHeight);
    p.setPen(Qt::black);
    // The title is drawn on the band, leaving room on the right for the close button.
    p.drawText(QRect(8, 0, width() - 40, kTitleHeight), Qt::AlignVCenter, QStringLiteral("卖家备忘"));
}

} // namespace kavro::orders
