#pragma once
// The scrolling part of the category and the phrase list: rows stacked from the top, a
// vertical scroll bar when they do not fit, and a wheel notch moving by 500 twips. The
// area holds no widget per row: the list places the few widgets of the rows in view on
// the viewport whenever the view changes (viewChanged).
#include <QAbstractScrollArea>

namespace kavro::phrases {

// One wheel notch (a delta of 120) moves the list by 500 twips.
inline constexpr int kWheelStepTwips = 500;

class RowScrollArea : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit RowScrollArea(QWidget *parent = nullptr);

    // The widget the row widgets are children of.
    QWidget *rowHost() const { return viewport(); }
    // Rows of rowHeight pixels: sets the scroll bar's range (and shows or hides it).
    void setRowCount(int rows, int rowHeight);
    int rowCount() const { return m_rows; }
    // The width rows get (the viewport's, which the scroll bar narrows).
    int rowWidth() const;
    int viewHeight() const;
    // The pixel line of the rows at the view's top.
    int scrollTop() const;

signals:
    // Scrolled or resized: the rows in view are to be placed again.
    void viewChanged();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateRange();

    int m_rows = 0;
    int m_rowHeight = 0;
    int m_wheelRest = 0;
};

} // namespace kavro::phrases
