#pragma once
// One suggestion row under the chat window: a single line drawn in two colours, the
// characters to highlight set off from the rest, with a tool tip of the whole text.
#include "aid/suggestion_rows.h"
#include "controls/win_color.h"

#include <QTimer>
#include <QWidget>

namespace kavro::controls {
class MultiLineToolTip;
}

namespace kavro::aid {

using controls::WinColor;

class win8button : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 285 / 15; // one text line
    static constexpr int kHoverCheckMs = 60;
    static constexpr int kTipMaxWidth = 500;
    static constexpr int kTipDelayMs = 30;
    static constexpr int kTipKeepMs = 10000;

    // Where the text is drawn: left 5, top 4 of the row.
    static constexpr int kTextLeft = 5;
    static constexpr int kTextTop = 4;
    // Pixels per code-page byte of the label before the text: the text starts after it.
    static constexpr int kPixelsPerByte = 6;

    static constexpr QRgb kRest = WinColor(0x00FFFFFF);
    static constexpr QRgb kSelectedBack = WinColor(0x0090DFFA);
    static constexpr QRgb kHoverBack = WinColor(0x00C4EDFF);
    static constexpr QRgb kRed = WinColor(0x000000FF);
    static constexpr QRgb kGrey = WinColor(0x00969696);
    static constexpr QRgb kGreen = WinColor(0x00008000);
    static constexpr QRgb kBlack = WinColor(0x00000000);

    explicit win8button(QWidget *parent = nullptr);
    ~win8button() override;

    // Put into the chat when the row is picked; CR LF pairs are dropped. Also sets the
    // tool tip, which shows TagCaption too: set TagCaption first.
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString TagCaption() const { return m_tagCaption; }
    void setTagCaption(const QString &tagCaption);
    QString keyword() const { return m_keyword; }
    void setKeyword(const QString &keyword);
    // false: a phrase row (description in brackets); true: an answer-robot row.
    bool ShowMode() const { return m_showMode; }
    void setShowMode(bool showMode);
    bool Selected() const { return m_selected; }
    void setSelected(bool selected);
    QColor TagColor() const { return m_tagColor; }
    void setTagColor(const QColor &color);

    // Takes a row of the rows model: texts, mode, selection and visibility.
    void setRow(const SuggestionRow &row);

    bool isHovered() const { return m_hovered; }
    QColor background() const;
    // x where Caption is drawn.
    int captionLeft() const;
    controls::MultiLineToolTip *toolTipControl() const { return m_tip; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void checkHover();
    void updateToolTip();

    QString m_caption;
    QString m_tagCaption;
    QString m_keyword;
    bool m_showMode = false;
    bool m_selected = false;
    QColor m_tagColor{kBlack};
    bool m_hovered = false;
    bool m_pressed = false;
    QTimer m_hoverCheck;
    controls::MultiLineToolTip *m_tip;
};

} // namespace kavro::aid
