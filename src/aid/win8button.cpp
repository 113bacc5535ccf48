/*
 * A single suggestion-row widget. Its setters store the texts and repaint, and setRow copies a
 * model row in at once. paintEvent fills the background (hover before selection before rest),
 * draws the optional label clipped to its own room, then the caption from captionLeft, each in
 * runs split by MaskKeyword. Hover comes from enterEvent plus a polling timer, and Click comes
 * from a left press and release on the row.
 */
#include "win8button.h"

#include "controls/tooltip_multiline.h"
#include "web/codepage.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kavro::aid {

using namespace Qt::StringLiterals;

namespace {

// Draws text from x on the baseline, the characters that MaskKeyword blanks out in
// highlight, the others in normal. Drawing the two colours directly rather than one pass
// over the other keeps the passes aligned whatever the font's widths, and leaves no
// fringe of the first colour around the second. Returns the x after the text.
int drawHighlighted(QPainter &p, int x, int baseline, const QString &text, const QString &keyword,
                    const QColor &highlight, const QColor &normal)
{
    // A character is lit when the mask changed it, and runs split on that test. Example: text
    // "ab中中c" with keyword "中" draws "ab" normal, "中中" highlight and "c" normal, each run starting
    // at the advance of the one before.
    const QString masked = MaskKeyword(text, keyword);
    const QFontMetrics fm = p.fontMetrics();
    qsizetype runStart = 0;
    while (runStart < text.size()) {
        const bool lit = masked.at(runStart) != text.at(runStart);
        qsizetype runEnd = runStart + 1;
        while (runEnd < text.size() && (masked.at(runEnd) != text.at(runEnd)) == lit)
            ++runEnd;
        const QString run = text.mid(runStart, runEnd - runStart);
        p.setPen(lit ? highlight : normal);
        p.drawText(x, baseline, run);
        x += fm.horizontalAdvance(run);
        runStart = runEnd;
    }
    return x;
}

} // namespace

win8button::win8button(QWidget *parent)
    : QWidget(parent)
    , m_tip(new controls::MultiLineToolTip(this, kTipMaxWidth, kTipDelayMs, kTipKeepMs))
{
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    // paintEvent fills the whole rectangle first, so Qt need not clear the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_hoverCheck.setInterval(kHoverCheckMs);
    connect(&m_hoverCheck, &QTimer::timeout, this, &win8button::checkHover);
    resize(sizeHint());
}

win8button::~win8button() = default;

void win8button::setCaption(const QString &caption)
{
    m_caption = QString(caption).remove(u"\r\n"_s);
    // The tool tip is rebuilt from the current tag caption and mode, so both must already hold
    // their new values.
    updateToolTip();
    update();
}

void win8button::setTagCaption(const QString &tagCaption)
{
    m_tagCaption = tagCaption;
    update();
}

void win8button::setKeyword(const QString &keyword)
{
    m_keyword = keyword;
    update();
}

void win8button::setShowMode(bool showMode)
{
    m_showMode = showMode;
    update();
}

void win8button::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void win8button::setTagColor(const QColor &color)
{
    m_tagColor = color;
    update();
}

void win8button::setRow(const SuggestionRow &row)
{
    // Comparing first skips the tool-tip rebuild and repaints when the model sends the same texts
    // again.
    const bool textChanged = row.caption != m_caption || row.tagCaption != m_tagCaption
        || row.showMode != m_showMode || row.keyword != m_keyword;
    if (textChanged) {
        // The mode and tag caption are set before setCaption, which builds the tool tip from them.
        m_showMode = row.showMode;
        setTagCaption(row.tagCaption);
        setCaption(row.caption);
        setKeyword(row.keyword);
    }
    setSelected(row.selected);
    setVisible(row.visible);
}

void win8button::updateToolTip()
{
    SuggestionRow row;
    row.caption = m_caption;
    row.tagCaption = m_tagCaption;
    row.showMode = m_showMode;
    m_tip->setText(RowToolTip(row));
}

QColor win8button::background() const
{
    if (m_hovered)
        return QColor(kHoverBack);
    return QColor(m_selected ? kSelectedBack : kRest);
}

int win8button::captionLeft() const
{
    // Example: tag "AB" on a phrase row gives the label "[AB]", four bytes, so the caption starts
    // at 6 * (2 + 4) = 36. With no tag it starts at kTextLeft.
    if (m_tagCaption.isEmpty())
        return kTextLeft;
    const QString label = m_showMode ? m_tagCaption : u'[' + m_tagCaption + u']';
    return kPixelsPerByte * (2 + int(web::AnsiLength(label)));
}

QSize win8button::sizeHint() const
{
    return {200, kHeight};
}

void win8button::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), background());
    p.setFont(font());
    const int baseline = kTextTop + p.fontMetrics().ascent();
    // The text rectangle reaches to the row's right edge; nothing wraps.
    p.setClipRect(QRect(kTextLeft, 0, qMax(0, width() - kTextLeft), height()));

    QColor color = m_tagColor;
    int x = kTextLeft;
    if (!m_tagCaption.isEmpty()) {
        const int textLeft = captionLeft();
        // The label keeps to its own room: a wide font must not run it into the text.
        p.save();
        // Intersecting with the outer clip makes the label end one pixel before captionLeft, and
        // restore() gives the caption its full clip back.
        p.setClipRect(QRect(kTextLeft, 0, qMax(0, textLeft - kTextLeft - 1), height()), Qt::IntersectClip);
        if (m_showMode)
            drawHighlighted(p, kTextLeft, baseline, m_tagCaption, m_keyword, QColor(kRed), QColor(kGrey));
        else
            drawHighlighted(p, kTextLeft, baseline, u'[' + m_tagCaption + u']', m_keyword, QColor(kRed),
                            QColor(kGrey));
        p.restore();
        // Behind a label the caption's keyword characters are red; without a label they take
        // m_tagColor.
        color = QColor(kRed);
        x = textLeft;
    }
    drawHighlighted(p, x, baseline, m_caption, m_keyword, color, QColor(m_showMode ? kGreen : kBlack));
}

void win8button::enterEvent(QEnterEvent *event)
{
    if (!m_hovered) {
        m_hovered = true;
        update();
    }
    // There is no leave handler: the timer polls the cursor every 60 ms and clears the hover once
    // the cursor is off this widget.
    m_hoverCheck.start();
    QWidget::enterEvent(event);
}

void win8button::checkHover()
{
    // widgetAt returns whatever widget lies under the cursor, so any other widget, or none, ends
    // the hover.
    if (QApplication::widgetAt(QCursor::pos()) == this)
        return;
    m_hoverCheck.stop();
    m_hovered = false;
    update();
}

void win8button::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void win8button::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press on this row and a left release inside its rectangle; pressing and
    // then dragging off cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Q_EMIT Click();
    QWidget::mouseReleaseEvent(event);
}

} // namespace kavro::aid
