#pragma once
// The seller memo editor: five flag options over the flag colours, the quick-memo list,
// the memo box, the buyer's message, a status line with the loading animation, and the
// save and cancel pictures and close button. Reading and saving are MemoFlow's; the list
// of orders it updates after a save is the order list's.
#include "orders/panel/memo_flow.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kavro::orders {

class LoadingMark;
class OrderListArea;

class MemoEditor : public QWidget, private MemoSink {
    Q_OBJECT
public:
    static constexpr int kMemoBoxHeight = 1575 / 15;     // with the buyer's message under it
    static constexpr int kMemoBoxFullHeight = 1815 / 15; // covering the message box

    MemoEditor(const SellerState &state, OrderListArea *list, PageFetch fetch, QWidget *parent = nullptr);
    ~MemoEditor() override;

    // The flag icon of order index of the list: the message line, then GetOrderbeizhu.
    void openFor(int index);
    // The account as the module keeps it, for "【帐号】".
    void setUserName(const QString &userName) { m_userName = userName; }
    // The quick-memo list's entries.
    void setQuickMemos(const QStringList &memos);
    QStringList quickMemos() const;
    // Inserts quick memo i (placeholders replaced) at the memo box's caret; ignored while
    // a request runs.
    void chooseQuickMemo(int i);

    MemoFlow &flow() { return *m_flow; }
    // The number of the first selected flag option, 0 when none is.
    int selectedFlag() const;
    QAbstractButton *flagOption(int n) const; // 1 to 5
    QComboBox *quickMemoList() const { return m_quick; }
    QPlainTextEdit *memoBox() const { return m_memo; }
    QLineEdit *messageBox() const { return m_message; }
    QLabel *statusLine() const { return m_status; }
    LoadingMark *loadingMark() const { return m_mark; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QToolButton *closeButton() const { return m_close; }

signals:
    void cancelClicked();
    void closeClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // MemoSink
    void setFlag(int flag) override;
    void setBusy(bool busy) override;
    void setStatus(const QString &text) override;
    void setMemoText(const QString &text) override;
    bool confirmOverwrite() override;
    std::optional<int> orderIndex(const QString &orderNum) override;
    Order order(int index) override;
    void orderChanged(int index, const Order &order) override;

    void layOutBoxes();

    OrderListArea *m_list;
    QString m_userName;
    bool m_messageShown = false;
    bool m_busy = false;
    QButtonGroup *m_flags;
    QComboBox *m_quick;
    QPlainTextEdit *m_memo;
    QLineEdit *m_message;
    QLabel *m_status;
    LoadingMark *m_mark;
    QPushButton *m_save;
    QPushButton *m_cancel;
    QToolButton *m_close;
    std::unique_ptr<MemoFlow> m_flow;
};

} // namespace kavro::orders
