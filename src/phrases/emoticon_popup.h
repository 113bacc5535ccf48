#pragma once
// The emoticon pop-up of the phrase editor: the grid picture, a box around the cell
// under the pointer, and a click choosing that cell's code.
#include <QPixmap>
#include <QWidget>

namespace kavro::phrases {

class EmoticonPopup : public QWidget {
    Q_OBJECT
public:
    explicit EmoticonPopup(QWidget *parent = nullptr);

    // The cell with the hover box; -1 for none.
    int hoverCell() const { return m_hover; }

signals:
    void codeChosen(const QString &code);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPixmap m_picture;
    int m_hover = -1;
};

} // namespace kavro::phrases
