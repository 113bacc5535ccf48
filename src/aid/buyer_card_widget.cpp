/*
 * Draws the buyer card and passes the seller's actions to a BuyerCard, which holds all of the
 * card's state. Start builds the card with hooks for HTTP look-ups, clock texts, warnings and
 * redraws, loads the stored buyers and starts the 400 ms poll. Each poll reads the current buyer
 * id and hands a new one to the card. Every action (typing, memo focus, a click on the hint) goes
 * to the card first, then applyView copies the card's CardView into the labels, memo box and hint.
 * The background picture is rebuilt from CardView.background on every paint, and the two border
 * lines in the parent follow its resizes through the event filter.
 */
#include "buyer_card_widget.h"

#include "aid/credit_lookup.h"
#include "aid/notes_viewer.h"
#include "controls/message_box.h"
#include "controls/skin_button.h"
#include "controls/win_color.h"
#include "web/clock.h"
#include "web/settings.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>

namespace kavro::aid {

using namespace Qt::StringLiterals;
using controls::WinColor;

namespace {

// Pixel layout of the 199 x 153 picture. CardBackground paints its bands from these values and the
// constructor places the controls from them, so changing one side alone puts the text off its
// band.
constexpr int kIdTop = 4;
constexpr int kIdHeight = 20;
constexpr int kFiguresTop = 44;  // the values; their captions are part of the picture
constexpr int kFigureWidth = 48;
constexpr int kFigureLeft = 3;
constexpr int kMemoTop = 66;
constexpr int kMemoHeight = 56;
constexpr int kButtonsTop = 127;

// Colours of the three pictures: the band behind the buyer id, the figures' panel.
struct Palette {
    QColor idBand;
    QColor panelTop;
    QColor panelBottom;
    QColor captions;
};

// Only 2 and 3 have their own colours; 1, 0 and any other number get the default palette.
Palette paletteFor(int picture)
{
    switch (picture) {
    case 2: // some neutral and negative ratings: amber
        return {QColor(0xFF, 0xE7, 0xA8), QColor(0x9A, 0x62, 0x08), QColor(0x6E, 0x44, 0x02), QColor(0xFF, 0xE7, 0xA8)};
    case 3: // many: dark red, the id in white
        return {QColor(0x8E, 0x12, 0x12), QColor(0x9E, 0x1A, 0x1A), QColor(0x5E, 0x08, 0x08), QColor(0xFF, 0xC8, 0xC8)};
    default:
        return {QColor(0xE6, 0xEE, 0xF6), QColor(0x3E, 0x55, 0x6E), QColor(0x26, 0x36, 0x48), QColor(0xC8, 0xD8, 0xE8)};
    }
}

// The pixmap has the label's size and a white fill, so the hint fully hides the memo box beneath
// it.
QPixmap hintPicture(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A small pencil, then the invitation.
    p.translate(14, size.height() / 2.0);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xB4, 0x3C));
    p.drawRect(QRectF(-8, -2.5, 14, 5));
    p.setBrush(QColor(0x55, 0x55, 0x55));
    p.drawPolygon(QPolygonF({QPointF(6, -2.5), QPointF(10, 0), QPointF(6, 2.5)}));
    // The transform is reset so the text, in a box from x 28 to 2 px short of the right edge, is
    // drawn upright rather than tilted with the pencil.
    p.resetTransform();
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(0x99, 0x99, 0x99));
    p.drawText(QRect(28, 0, size.width() - 30, size.height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
               u"点击这里记下对这位买家的备忘"_s);
    return pixmap;
}

} // namespace

// Paints three bands: the id band from y 0 to 26 (kIdTop + kIdHeight + 2 = 4 + 20 + 2), a vertical
// gradient from 26 to 64 (kMemoTop - 2) behind the figures, and light grey from 64 to the bottom
// behind the memo and button.
QImage CardBackground(int picture)
{
    const Palette pal = paletteFor(picture);
    QImage image(BuyerCardWidget::kPictureWidth, BuyerCardWidget::kPictureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, image.width(), kIdTop + kIdHeight + 2, pal.idBand);
    QLinearGradient panel(0, kIdTop + kIdHeight + 2, 0, kMemoTop - 2);
    panel.setColorAt(0, pal.panelTop);
    panel.setColorAt(1, pal.panelBottom);
    // The gradient rectangle's height is 64 - 26 = 38, matching the gradient's own end points.
    p.fillRect(QRect(0, kIdTop + kIdHeight + 2, image.width(), kMemoTop - 2 - (kIdTop + kIdHeight + 2)), panel);
    p.fillRect(0, kMemoTop - 2, image.width(), image.height() - kMemoTop + 2, QColor(0xF4, 0xF4, 0xF4));
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(pal.captions);
    const QString captions[] = {u"中评"_s, u"差评"_s, u"中差评"_s, u"总信誉"_s};
    // Caption column i spans x = 3 + 48i to 51 + 48i; the fourth ends at 195, inside the 199-px
    // width. The figure labels use the same columns, so each value sits under its caption.
    for (int i = 0; i < 4; ++i) {
        p.drawText(QRect(kFigureLeft + i * kFigureWidth, kIdTop + kIdHeight + 3, kFigureWidth, 14), Qt::AlignCenter,
                   captions[i]);
    }
    return image;
}

BuyerCardWidget::BuyerCardWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"card"_s);
    resize(kPictureWidth, kPictureHeight);

    m_userId = new QLabel(this);
    m_userId->setObjectName(u"UserID"_s);
    m_userId->setGeometry(6, kIdTop, kPictureWidth - 12, kIdHeight);
    QFont idFont = m_userId->font();
    idFont.setPixelSize(13);
    idFont.setBold(true);
    m_userId->setFont(idFont);

    // 0 neutral (yellow), 1 negative (red), 2 percentage (red, centred), 3 total (white).
    const quint32 colours[] = {0x0000FFFF, 0x000000FF, 0x000000FF, 0x00FFFFFF};
    // The labels are stored in the same order as CardView::taobao, so applyView copies them index
    // by index.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(u"Taobao"_s + QString::number(i));
        label->setGeometry(kFigureLeft + i * kFigureWidth, kFiguresTop, kFigureWidth, 16);
        label->setAlignment(Qt::AlignCenter);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, QColor(WinColor(colours[i])));
        label->setPalette(pal);
        QFont font = label->font();
        font.setPixelSize(12);
        font.setBold(true);
        label->setFont(font);
        m_taobao.at(size_t(i)) = label;
    }
    // The percentage label shows "0%" until Start supplies a card whose view replaces it.
    m_taobao[CardView::kPercentage]->setText(u"0%"_s);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(u"Userpingjia"_s);
    m_memo->setGeometry(6, kMemoTop, kPictureWidth - 12, kMemoHeight);
    m_memo->setFrameShape(QFrame::Box);
    // Focus only by a click (or a click on the hint): the panel must not take the seller's
    // keys away from the chat when it is shown.
    m_memo->setFocusPolicy(Qt::ClickFocus);
    // The filter turns the memo box's focus changes into card calls (see eventFilter).
    m_memo->installEventFilter(this);
    // Typed edits go to the card. m_applying stops applyView's own setPlainText from being
    // reported back as a seller edit. Before Start there is no card, so typing is not recorded.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        if (m_applying || !m_card)
            return;
        m_card->MemoChanged(m_memo->toPlainText());
        applyView();
    });

    m_hint = new QLabel(this);
    m_hint->setObjectName(u"Picture2"_s);
    // Inset by one pixel on each side, so the memo box's frame stays visible around the hint.
    m_hint->setGeometry(m_memo->geometry().adjusted(1, 1, -1, -1));
    m_hint->setPixmap(hintPicture(m_hint->size()));
    m_hint->setCursor(Qt::IBeamCursor);
    m_hint->installEventFilter(this);

    auto *notes = new controls::SkinButton(u"备忘查看"_s, this);
    notes->setObjectName(u"notesButton"_s);
    notes->setToolTip(u"本地备忘查看"_s);
    notes->setGeometry(6, kButtonsTop, 70, 22);
    connect(notes, &QAbstractButton::clicked, this, &BuyerCardWidget::OpenNotes);
    m_notesButton = notes;

    // The lines are children of the parent, so there are none without one. Filtering the parent
    // lets placeBorder follow its resizes.
    if (parent) {
        const auto line = [parent] {
            auto *w = new QWidget(parent);
            w->setAutoFillBackground(true);
            QPalette pal = w->palette();
            pal.setColor(QPalette::Window, QColor::fromRgb(kBorderColor));
            w->setPalette(pal);
            return w;
        };
        m_borderTop = line();
        m_borderTop->setObjectName(u"borderTop"_s);
        m_borderLeft = line();
        m_borderLeft->setObjectName(u"borderLeft"_s);
        parent->installEventFilter(this);
        placeBorder();
    }

    // The timer is only configured here. Start starts it, so no polling happens before a reader
    // and a card exist.
    m_timer2.setInterval(kBuyerIdMs);
    connect(&m_timer2, &QTimer::timeout, this, &BuyerCardWidget::Timer2Tick);
}

BuyerCardWidget::~BuyerCardWidget() = default;

// A second call replaces the reader and the card. The hooks let BuyerCard fetch credit, stamp
// times, warn the seller and ask for a redraw without knowing this widget. LoadBuyersData runs
// before the first applyView, so that view shows whatever it loaded.
void BuyerCardWidget::Start(const QString &userName, std::function<QString()> readBuyerId)
{
    m_readBuyerId = std::move(readBuyerId);
    BuyerCardHooks hooks;
    hooks.get = HttpCreditGet(this);
    hooks.dateTimeText = [] { return web::Clock::dateTimeText(); };
    hooks.timeText = [] { return web::Clock::timeText(); };
    hooks.tell = [this](const QString &text) { tell(text); };
    hooks.changed = [this] { applyView(); };
    m_card = std::make_unique<BuyerCard>(BuyerNotes::FilePath(web::programFolder(), userName),
                                         web::setting(web::keys::CreditHost), std::move(hooks));
    m_card->LoadBuyersData();
    applyView();
    m_timer2.start();
}

// An empty id keeps the last buyer on the card. An id equal to the label's text is ignored, so a
// reader that returns "abc" on every tick causes only one UserIDChange.
void BuyerCardWidget::Timer2Tick()
{
    if (!m_readBuyerId)
        return;
    const QString id = m_readBuyerId();
    if (id.isEmpty() || id == m_userId->text())
        return;
    m_userId->setText(id);
    UserIDChange();
}

void BuyerCardWidget::UserIDChange()
{
    // Emitted even before Start, so listeners hear about buyer changes when there is no card yet.
    Q_EMIT buyerChanged(m_userId->text());
    if (!m_card)
        return;
    m_card->ShowBuyer(m_userId->text());
    applyView();
}

void BuyerCardWidget::RefreshHint()
{
    if (!m_card)
        return;
    m_card->RefreshHint();
    applyView();
}

int BuyerCardWidget::background() const
{
    // 1 before Start, so paintEvent draws the normal picture.
    return m_card ? m_card->view().background : 1;
}

void BuyerCardWidget::applyView()
{
    if (!m_card)
        return;
    const CardView &v = m_card->view();
    QPalette pal = m_userId->palette();
    pal.setColor(QPalette::WindowText, v.userIdWhite ? Qt::white : Qt::black);
    m_userId->setPalette(pal);
    // Only texts that differ are written, so repeated identical views trigger no repaints of the
    // labels.
    for (int i = 0; i < 4; ++i) {
        if (m_taobao.at(size_t(i))->text() != v.taobao.at(size_t(i)))
            m_taobao.at(size_t(i))->setText(v.taobao.at(size_t(i)));
    }
    // Rewriting the memo box resets its cursor and fires textChanged, so it is rewritten only on a
    // real difference, with the flag raised around the write.
    if (m_memo->toPlainText() != v.memo) {
        m_applying = true;
        m_memo->setPlainText(v.memo);
        m_applying = false;
    }
    m_hint->setVisible(v.hintVisible);
    // Raised so the hint stays above the memo box whenever it is shown.
    if (v.hintVisible)
        m_hint->raise();
    placeBorder();
    update();
}

void BuyerCardWidget::tell(const QString &text)
{
    // Never a modal box in the middle of a look-up or a keystroke: right after it.
    QTimer::singleShot(0, this, [this, text] {
        controls::MessageBox::show(window(), QMessageBox::Warning, QString(), text);
    });
}

NotesViewer *BuyerCardWidget::Form2() const
{
    return m_form2.data();
}

void BuyerCardWidget::OpenNotes()
{
    // With WA_DeleteOnClose the viewer is deleted when it closes and the QPointer becomes null, so
    // the next click builds a new viewer. While it is open, clicks only show and raise it. Before
    // Start the path is empty.
    if (!m_form2) {
        m_form2 = new NotesViewer(m_card ? m_card->filePath() : QString(), this);
        m_form2->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_form2->show();
    m_form2->raise();
    m_form2->activateWindow();
}

void BuyerCardWidget::placeBorder()
{
    QWidget *parent = parentWidget();
    // m_borderTop stays null when the widget was built without a parent, or when the widget is
    // later re-parented after having none.
    if (!parent || !m_borderTop)
        return;
    m_borderTop->setGeometry(0, 0, parent->width(), 1);
    m_borderLeft->setGeometry(0, 0, 1, parent->height());
    // Raised above all siblings, the card included, so the lines are never hidden by it.
    m_borderTop->raise();
    m_borderLeft->raise();
}

void BuyerCardWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The picture is regenerated on every paint; nothing is cached.
    p.drawImage(0, 0, CardBackground(background()));
}

QImage BuyerCardWidget::grabCard()
{
    // grab renders this widget with its children, so the image includes the labels, memo box and
    // button over the background.
    return grab().toImage();
}

bool BuyerCardWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        placeBorder();
    } else if (watched == m_memo && m_card) {
        if (event->type() == QEvent::FocusIn) {
            m_card->MemoFocusIn();
            applyView();
        } else if (event->type() == QEvent::FocusOut) {
            m_card->RefreshHint();
            applyView();
        }
    } else if (watched == m_hint && event->type() == QEvent::MouseButtonPress && m_card) {
        m_card->HintClicked();
        applyView();
        m_memo->setFocus(Qt::MouseFocusReason);
        // Returning true keeps the press from reaching the hint label. Focus then moves to the
        // memo box explicitly, since the hint covers it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kavro::aid
