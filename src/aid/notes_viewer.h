#pragma once
// "备忘查看": a borderless window listing every buyer stored in the account's notes file,
// as the file holds them when the window opens. Dragged by its top picture.
#include <QPoint>
#include <QWidget>

class QLabel;
class QTreeWidget;
class QAbstractButton;

namespace kavro::aid {

class NotesViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 8085;
    static constexpr int kHeightTwips = 5505;
    static constexpr int kTopHeight = 30; // the top picture the window is dragged by

    // path: the account's BuyersData.xml; owner: the card that opens it.
    NotesViewer(const QString &path, QWidget *owner);

    QTreeWidget *buyerList() const { return m_list; }
    // The tabs: 0 "买家数据", 1 "差评预警", 2 "智能学习" (hidden).
    QAbstractButton *tab(int i) const { return m_tabs[i]; }
    QWidget *panel(int i) const { return m_panels[i]; }
    QAbstractButton *closeButton() const { return m_close; }
    QWidget *topPicture() const { return m_top; }

public Q_SLOTS:
    void showTab(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void load(const QString &path);

    QWidget *m_top = nullptr;
    QAbstractButton *m_close = nullptr;
    QAbstractButton *m_tabs[3] = {};
    QWidget *m_panels[3] = {};
    QTreeWidget *m_list = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace kavro::aid
