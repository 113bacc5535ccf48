#pragma once
// Public entry to the host program: the real `Kavro` executable and the demo
// both create one Host and call start().

#include <QList>
#include <QObject>

class QAbstractButton;
class QWidget;

namespace kavro::host {

class TrayForm;
class AutoCheckerForm;

class Host : public QObject {
    Q_OBJECT
public:
    explicit Host(QObject *parent = nullptr);
    ~Host() override;

    // Runs the start-up order: the update check form, then the tray.
    void start();

    // The tray form (its pop-up and icon); null before start().
    TrayForm *trayForm() const;
    // The open workbench (grey docked window), null when none is open.
    QWidget *workbench() const;
    // The white panel below the chat area of the open workbench, null when none.
    QWidget *bottomPanel() const;
    // The account buttons of the tray pop-up as last built, top to bottom
    // (empty when no account is signed in); clicking one opens its workbench.
    QList<QAbstractButton *> accountButtons() const;

public slots:
    // What a right click on the tray icon does, at the current cursor position:
    // hide the pop-up, rebuild the account list, show the pop-up.
    void openTrayPopup();

signals:
    // Emitted once when the user chooses "退出程序" (the program then ends).
    void exited();

private:
    void showTray();

    AutoCheckerForm *checker_ = nullptr;
    TrayForm *tray_ = nullptr;
};

} // namespace kavro::host
