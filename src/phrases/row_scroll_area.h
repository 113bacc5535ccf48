#pragma once
// The scrolling part of the category and the phrase list: rows stacked from the top,
// a vertical scroll bar when they do not fit, and a wheel notch moving by 500 twips.
#include <QScrollArea>

namespace kavro::phrases {

// One wheel notch (a delta of 120) moves the list by 500 twips.
inline constexpr int kWheelStepTwips = 500;

class RowScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit RowScrollArea(QWidget *parent = nullptr);

    // The widget the rows are children of.
    QWidget *rowHost() const { return m_host; }
    // Sizes the row host to rows of rowHeight pixels and the viewport's width.
    void setRowCount(int rows, int rowHeight);
    // The width rows get (the viewport's).
    int rowWidth() const;

signals:
    void rowWidthChanged(int width);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHost();

    QWidget *m_host;
    int m_rows = 0;
    int m_rowHeight = 0;
    int m_wheelRest = 0;
};

} // namespace kavro::phrases
