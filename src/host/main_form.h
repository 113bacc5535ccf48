#pragma once
// The workbench: a borderless window docked to the right of an account's chat
// workbench window, hosting the phrase and order modules under two tabs, with the
// typing-aid panel (bottomForm) docked below the chat window. It creates the three
// modules when it loads, loads them at its first activation, keeps itself docked with
// Timer1 and unloads the modules when it closes.
#include "host/tracking_logic.h"
#include "modules/module_interface.h"
#include "platform/types.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QTimer;

namespace kavro::controls {
class TwoStateButton;
}

namespace kavro::host {

class BottomForm;
class ModulePlaceholder;
class TrayForm;

class Main : public QWidget {
    Q_OBJECT
public:
    // Size at design time, in twips.
    static constexpr int kDesignWidthTwips = 8070;
    static constexpr int kDesignHeightTwips = 9660;
    static inline const QColor kBackColor{128, 128, 128};
    static inline const QColor kBorderColor{51, 70, 80};
    static inline const QColor kSelectedTabColor{77, 77, 77};
    static inline const QColor kUnselectedTabColor{36, 86, 114};
    static constexpr int kTrackIntervalMs = 30;

    // tray: the tray window, whose GZTHwnd names the chat workbench window and which
    // closes the workbench when that window has gone.
    explicit Main(TrayForm *tray);
    ~Main() override;

    // The account; the tray window sets it before showing the workbench. The modules'
    // LoadMod turns it into the folder form (":" written as "=").
    QString UsErName;

    // Module creation (the workbench's load).
    void Form_Load();
    // The module loading of the first activation; later calls do nothing.
    void Form_Activate();
    bool isActivated() const { return activated_; }

    // Sizes the visible panel and tells the modules their sizes.
    void layoutModules();
    // One tick of the tracking loop (Timer1).
    void trackTick();
    // The closing order: unload the modules, release them, unload bottomForm. Safe to call
    // more than once.
    void unload();

    controls::TwoStateButton *MenuTabButton(int index) const { return tabs_.at(index); }
    QWidget *Menu(int index) const { return menus_.at(index); }
    ModulePlaceholder *menuPlaceholder(int index) const { return placeholders_.at(index); }
    QWidget *Background() const { return background_; }
    BottomForm *bottomForm() const;
    QTimer *Timer1() const { return timer1_; }

    modules::Module *phraseModule() const { return phrase_.get(); }
    modules::Module *orderModule() const { return order_.get(); }
    modules::Module *aidModule() const { return aid_.get(); }

    int lastChatWidth() const { return tracker_.lastChatWidth(); }
    bool raisedFlag() const { return tracker_.raised(); }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class Docking;

    void tabMouseDown(int index);
    void tabMouseUp(int index);
    // Where the visible panel goes: below the tab strip, inside the border.
    QRect panelRect() const;

    TrayForm *tray_;
    std::array<controls::TwoStateButton *, 2> tabs_{};
    std::array<QWidget *, 2> menus_{};
    std::array<ModulePlaceholder *, 2> placeholders_{};
    QWidget *background_ = nullptr;
    QPointer<BottomForm> bottomForm_;
    QTimer *timer1_ = nullptr;

    std::unique_ptr<modules::Module> phrase_;
    std::unique_ptr<modules::Module> order_;
    std::unique_ptr<modules::Module> aid_;

    bool activated_ = false;
    bool unloaded_ = false;
    std::unique_ptr<Docking> docking_;
    ChatTracker tracker_;
};

} // namespace kavro::host
