#pragma once
// The colour pop-up of the phrase editor: a palette picture; a click on a coloured
// point inside its swatch area chooses that colour, white points choose nothing.
#include <QImage>
#include <QWidget>

namespace kavro::phrases {

class PalettePopup : public QWidget {
    Q_OBJECT
public:
    explicit PalettePopup(QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }

signals:
    void colourChosen(const QColor &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
};

} // namespace kavro::phrases
