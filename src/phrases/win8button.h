#pragma once
// One row of the phrase list: "[description]" in its colour and the phrase on one line.
// Pointing at it highlights it and shows its tool bar: delete (then confirm), edit and
// send.
#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

class QToolButton;

namespace kavro::controls {
class MultiLineToolTip;
}

namespace kavro::phrases {

class win8button : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 450 / 15;
    static constexpr int kHoverCheckMs = 60;

    explicit win8button(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    QString TagCaption() const { return m_tagCaption; }
    qint32 TagColor() const { return m_tagColor; }
    void setValues(const QString &caption, const QString &tagCaption, qint32 tagColor);
    // Makes the widget the row of the phrase at index. Taken over from another phrase, it
    // no longer stands ready to delete.
    void showPhrase(int index, const QString &caption, const QString &tagCaption, qint32 tagColor, bool selected);
    // No row needs the widget now: it lets go of its row (as when taken over) and hides.
    void standBy();
    int ListIndex = 0;
    bool Selected() const { return m_selected; }
    void setSelected(bool selected);
    QColor BackColor{Qt::white};
    QColor SelectColor;

    bool isHovered() const { return m_hovered; }
    QColor backgroundColor() const;

    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *confirmButton() const { return m_confirm; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *sendButton() const { return m_send; }
    controls::MultiLineToolTip *sendTip() const { return m_sendTip; }
    controls::MultiLineToolTip *deleteTip() const { return m_deleteTip; }
    controls::MultiLineToolTip *editTip() const { return m_editTip; }
    controls::MultiLineToolTip *confirmTip() const { return m_confirmTip; }

    // The pointer came over the row: highlight, tool bar, and the watch that ends them.
    void hoverEnter();
    // One look of the watch: once the pointer has left the row and its buttons, the row
    // rests again.
    void hoverTick();
    QTimer &hoverTimer() { return m_hoverTimer; }
    // Puts the delete button back in place of the confirm button.
    void cancelConfirm();

signals:
    void clicked(int index);
    void doubleClicked(int index);
    void sendClicked(int index);
    void editClicked(int index);
    void deleteConfirmed(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    void placeButtons();
    void showToolBar(bool shown);

    QString m_caption;
    QString m_tagCaption;
    qint32 m_tagColor = 0;
    bool m_selected = false;
    bool m_hovered = false;
    QToolButton *m_delete;
    QToolButton *m_confirm;
    QToolButton *m_edit;
    QToolButton *m_send;
    controls::MultiLineToolTip *m_deleteTip;
    controls::MultiLineToolTip *m_confirmTip;
    controls::MultiLineToolTip *m_editTip;
    controls::MultiLineToolTip *m_sendTip;
    QTimer m_hoverTimer;
};

} // namespace kavro::phrases
