#pragma once
// One row of the category list: the category's name over its description. Pointing at
// it highlights it and shows its delete button (a confirm button after one click);
// double-clicking the name or the description opens an edit box over it.
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QToolButton;

namespace kavro::controls {
class MultiLineToolTip;
}

namespace kavro::phrases {

class CaptionEdit;

class Listmark : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 645 / 15;
    static constexpr int kHoverCheckMs = 80;

    explicit Listmark(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString TagCaption() const { return m_tagCaption; }
    void setTagCaption(const QString &tagCaption);
    qint32 MsgMd5 = 0;
    int ListIndex = 0;
    bool Selected() const { return m_selected; }
    void setSelected(bool selected);
    // Makes the widget the row of the category at index. Taken over from another
    // category, it first commits an open edit box to the category it was opened for and
    // no longer stands ready to delete.
    void showCategory(int index, const QString &caption, const QString &tagCaption, qint32 id, bool selected);
    // No row needs the widget now: it lets go of its row (as when taken over) and hides.
    void standBy();

    bool isHovered() const { return m_hovered; }
    // The colour the row's background shows now.
    QColor backgroundColor() const;

    // Where the name and the description are drawn (and their edit boxes open).
    QRect nameRect() const;
    QRect descriptionRect() const;

    enum class EditField { None, Name, Description };
    // Opens the edit box over the name or the description.
    void openEdit(EditField field);
    EditField openField() const { return m_editField; }
    CaptionEdit *editBox() const { return m_edit; }

    QToolButton *deleteButton() const { return m_delete; }
    QToolButton *confirmButton() const { return m_confirm; }
    controls::MultiLineToolTip *deleteTip() const { return m_deleteTip; }
    controls::MultiLineToolTip *confirmTip() const { return m_confirmTip; }

    // The pointer came over the row: highlight and tool button, and the watch that ends them.
    void hoverEnter();
    // One look of the watch: once the pointer has left the row and its buttons, the row
    // rests again.
    void hoverTick();
    QTimer &hoverTimer() { return m_hoverTimer; }
    // Puts the delete button back in place of the confirm button.
    void cancelConfirm();

signals:
    void clicked(int index);
    void deleteConfirmed(int index);
    // A non-empty text committed in an edit box.
    void captionEdited(int index, const QString &caption);
    void tagCaptionEdited(int index, const QString &tagCaption);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;

private:
    // Commits the open edit box (a non-empty text) and hides it.
    void commitEdit();
    void placeButtons();
    void rest();

    QString m_caption;
    QString m_tagCaption;
    bool m_selected = false;
    bool m_hovered = false;
    EditField m_editField = EditField::None;
    CaptionEdit *m_edit;
    QToolButton *m_delete;
    QToolButton *m_confirm;
    controls::MultiLineToolTip *m_deleteTip;
    controls::MultiLineToolTip *m_confirmTip;
    QTimer m_hoverTimer;
};

} // namespace kavro::phrases
