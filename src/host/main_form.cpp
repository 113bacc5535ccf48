/*
 * Runs the workbench window: a two-tab strip whose tabs show one of two white panels (phrase and
 * order modules), plus a separate bottom panel for the typing-aid module. Docking adapts the
 * window to the tracker's DockedWindows calls, and on every tick timer1_ drives the tracker to
 * place both windows beside the chat window, which is found by title. Form_Load creates the
 * modules and places the first panel, and the first activation loads the modules into their
 * panels. unload stops the timer, unloads the modules and deletes the bottom panel, and runs once.
 */
#include "host/main_form.h"

#include "controls/message_box.h"
#include "controls/screen_mapping.h"
#include "controls/two_state_button.h"
#include "controls/window_stacking.h"
#include "host/account_list.h"
#include "host/bottom_form.h"
#include "host/module_placeholder.h"
#include "host/placeholder_text.h"
#include "host/tracking_logic.h"
#include "host/tray_form.h"
#include "modules/create_module.h"
#include "modules/module_ids.h"
#include "platform/desktop.h"
#include "web/settings.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace kavro::host {

namespace {

// Tab buttons at design time, twips: size and the left of each.
constexpr int kTabWidthTwips = 1035;
constexpr int kTabHeightTwips = 525;
constexpr int kTabTopTwips = 15;
// The second tab starts at 15 + 1035 = 1050, so the two tabs touch.
constexpr std::array<int, 2> kTabLeftTwips{15, 1050};

// VB's "Invalid property value": what a panel placement with no room raises.
constexpr int kInvalidPropertyValue = 380;

class TabStripBackground : public QWidget {
public:
    explicit TabStripBackground(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("Background"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Vertical gradient: the lighter colour at the top, the darker one at the bottom edge.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(232, 238, 243));
        g.setColorAt(1, QColor(196, 208, 218));
        p.fillRect(rect(), g);
    }
};

QWidget *makePanel(QWidget *parent, const QString &name, const QString &moduleTitle,
                   ModulePlaceholder **placeholder)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
    *placeholder = new ModulePlaceholder(moduleTitle, panel);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // Panel sizes come from the workbench's layout, never from the placeholder's text.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(*placeholder);
    return panel;
}

} // namespace

// The workbench and its panel as the tracking loop drives them.
class Main::Docking : public DockedWindows {
public:
    explicit Docking(Main &main)
        : main_(main)
    {
    }

    platform::Size workbenchSize() const override { return {main_.width(), main_.height()}; }
    void placeWorkbench(const platform::Rect &rect) override { main_.setGeometry(controls::toQRect(rect)); }
    void placePanel(const platform::Rect &rect) override
    {
        // After unload deletes the bottom panel, bottomForm_ reads null, so every use checks it
        // first.
        if (main_.bottomForm_)
            main_.bottomForm_->setGeometry(controls::toQRect(rect));
    }
    void layoutModules() override { main_.layoutModules(); }
    void raiseAboveAll() override
    {
        controls::raiseAboveAll(&main_);
        if (main_.bottomForm_)
            controls::raiseAboveAll(main_.bottomForm_);
    }
    void dropTopMost() override
    {
        controls::setTopMost(&main_, false);
        if (main_.bottomForm_)
            controls::setTopMost(main_.bottomForm_, false);
    }
    void close() override
    {
        // With a tray, the close goes through the tray's sign-out; without one, the window unloads
        // itself.
        if (main_.tray_)
            main_.tray_->ZhuxiaoUser();
        else
            main_.unload();
    }

private:
    Main &main_;
};

Main::Main(TrayForm *tray)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint),
      tray_(tray),
      docking_(std::make_unique<Docking>(*this)),
      tracker_(*docking_)
{
    setObjectName(QStringLiteral("Main"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackColor);
    setPalette(pal);
    setAutoFillBackground(true);

    background_ = new TabStripBackground(this);
    const QStringList captions{QStringLiteral("短语"), QStringLiteral("订单")};
    for (int i = 0; i < 2; ++i) {
        auto *tab = new controls::TwoStateButton(captions.at(i), this);
        tab->setObjectName(QStringLiteral("MenuTabButton%1").arg(i));
        tab->setGeometry(twipsToPixels(kTabLeftTwips[i]), twipsToPixels(kTabTopTwips),
                         twipsToPixels(kTabWidthTwips), twipsToPixels(kTabHeightTwips));
        tab->setCaptionColor(kUnselectedTabColor);
        // i is captured by value, so each tab reports its own index.
        connect(tab, &controls::TwoStateButton::mouseDown, this, [this, i] { tabMouseDown(i); });
        connect(tab, &controls::TwoStateButton::mouseUp, this, [this, i] { tabMouseUp(i); });
        tabs_[i] = tab;
    }
    menus_[0] = makePanel(this, QStringLiteral("Menu0"), kPhraseModuleTitle, &placeholders_[0]);
    menus_[1] = makePanel(this, QStringLiteral("Menu1"), kOrderModuleTitle, &placeholders_[1]);
    // Only one panel shows at a time, and tab 0's panel starts visible.
    menus_[1]->hide();

    // It has no parent, so the bottom panel is a window of its own, placed by the tracker.
    bottomForm_ = new BottomForm;
    resize(twipsToPixels(kDesignWidthTwips), twipsToPixels(kDesignHeightTwips));

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(kTrackIntervalMs);
    connect(timer1_, &QTimer::timeout, this, &Main::trackTick);
    // Tracking starts here, before Form_Load runs.
    timer1_->start();
}

Main::~Main()
{
    // unload returns early if it has already run, so after an earlier close there is nothing left
    // to do here.
    unload();
}

BottomForm *Main::bottomForm() const
{
    return bottomForm_;
}

void Main::Form_Load()
{
    // 1. Tab 0 selected.
    tabs_[0]->setPressedState(true);
    tabs_[0]->setCaptionColor(kSelectedTabColor);

    // 2. Phrase, order, typing aid, in this order; one that cannot be made stays empty
    //    and its placeholder stays visible.
    const QString folder = web::programFolder();
    bool aidRegistered = false;
    // Index i picks both the module description and the member it goes into, so this order must
    // match AllModules: phrase, order, typing aid.
    std::array<std::unique_ptr<modules::Module> *, 3> targets{&phrase_, &order_, &aid_};
    for (std::size_t i = 0; i < modules::AllModules.size(); ++i) {
        modules::CreatedModule made = modules::createModule(modules::AllModules[i], folder);
        *targets[i] = std::move(made.module);
        if (modules::AllModules[i].progId == modules::KeywordId.progId)
            aidRegistered = made.registrationRan;
    }

    // 3. Menu(0) below the tab strip for now; the first layout gives it its final place.
    int error = 0;
    const QRect place = panelRect();
    // A window too small for a panel gets no panel geometry and records kInvalidPropertyValue
    // instead.
    if (place.width() > 0 && place.height() > 0)
        menus_[0]->setGeometry(place);
    else
        error = kInvalidPropertyValue;

    // 4. Out of the task list: the workbench is a tool window from the start.

    // A failed set-up right after a registration of the typing aid is worth telling.
    if (error != 0 && aidRegistered) {
        const QString support = web::setting(web::keys::SupportNumber);
        controls::MessageBox::show(this, QMessageBox::NoIcon, moduleInitErrorTitle(support),
                                   moduleInitErrorText(error, QStringLiteral("Invalid property value")));
    }
}

bool Main::event(QEvent *event)
{
    // Every activation calls Form_Activate; the flag inside it lets only the first one do any
    // work.
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(event);
}

void Main::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Closed by the window manager (Alt+F4): the same as the chat window going away.
    if (tray_ && tray_->workbench() == this)
        tray_->ZhuxiaoUser();
    else
        unload();
}

void Main::Form_Activate()
{
    if (activated_ || unloaded_)
        return;
    // Set before the loads, so a failed load is never retried on a later activation.
    activated_ = true;
    // Any failure ends the sequence; a module that was never made is skipped silently.
    if (bottomForm_)
        bottomForm_->show();
    QWidget *aidParent = bottomForm_;
    const int aidWidth = bottomForm_ ? pixelsToTwips(bottomForm_->width()) : 0;
    // The chat window handle is read again for each module, and is 0 when there is no tray.
    auto chatWindow = [this] { return static_cast<quint32>(tray_ ? tray_->GZTHwnd : 0); };

    if (aid_) {
        quint32 chat = chatWindow();
        // Any false return ends the whole sequence: later modules stay unloaded and the user data
        // is not read.
        if (!aid_->LoadMod(aidParent, chat, UsErName))
            return;
        if (!aid_->MoveMod(aidWidth, kPanelHeightTwips))
            return;
    }
    if (phrase_) {
        quint32 chat = chatWindow();
        if (!phrase_->LoadMod(menus_[0], chat, UsErName))
            return;
        if (!phrase_->MoveMod(pixelsToTwips(menus_[0]->width()), pixelsToTwips(menus_[0]->height())))
            return;
    }
    if (order_) {
        quint32 chat = chatWindow();
        if (!order_->LoadMod(menus_[1], chat, UsErName))
            return;
        // Menu(1) is still hidden and takes Menu(0)'s size when shown.
        if (!order_->MoveMod(pixelsToTwips(menus_[0]->width()), pixelsToTwips(menus_[0]->height())))
            return;
    }
    // Only a typing aid that is a KeywordModule reads the user's message data, and only when every
    // load before it succeeded.
    if (auto *aid = dynamic_cast<modules::KeywordModule *>(aid_.get()))
        aid->LoadUserMsgData();
}

QRect Main::panelRect() const
{
    const QRect tab = tabs_[0]->geometry();
    // With a window 300 by 500 and tab 0 at top 1 with height 35, the panel is (1, 36, 298, 463):
    // below the tabs, one pixel in from each side, and 500 − (35 − 1) − 3 high.
    return {1, tab.top() + tab.height(), width() - 2, height() - (tab.height() - tab.top()) - 3};
}

void Main::layoutModules()
{
    // Skipped while the window has no area, since panelRect would then be empty.
    if (width() <= 0 || height() <= 0)
        return;
    if (aid_ && bottomForm_)
        aid_->MoveMod(pixelsToTwips(bottomForm_->width()), kPanelHeightTwips);
    // Only the first visible panel is placed. The hidden one is placed when tabMouseDown shows it,
    // because that lays out again.
    for (QWidget *menu : menus_) {
        if (menu->isHidden())
            continue;
        menu->setGeometry(panelRect());
        break;
    }
    // Each module is resized only while its panel is showing.
    if (!menus_[0]->isHidden() && phrase_)
        phrase_->MoveMod(pixelsToTwips(menus_[0]->width()), pixelsToTwips(menus_[0]->height()));
    if (!menus_[1]->isHidden() && order_)
        order_->MoveMod(pixelsToTwips(menus_[1]->width()), pixelsToTwips(menus_[1]->height()));
}

void Main::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(kBorderColor);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Main::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
    // The gradient fills the tab strip's height inside the one-pixel border.
    background_->setGeometry(1, 1, width() - 2, tabs_[0]->height());
    // Below the minimum height, layoutModules is not called and the panels keep their last size.
    if (pixelsToTwips(height()) > kLayoutMinHeightTwips)
        layoutModules();
}

void Main::tabMouseDown(int index)
{
    // Showing the pressed tab's panel and hiding the other keeps exactly one panel visible; the
    // other tab is released.
    for (int i = 0; i < 2; ++i) {
        if (i == index) {
            menus_[i]->show();
            tabs_[i]->setCaptionColor(kSelectedTabColor);
        } else {
            tabs_[i]->setPressedState(false);
            menus_[i]->hide();
            tabs_[i]->setCaptionColor(kUnselectedTabColor);
        }
    }
    layoutModules();
}

void Main::tabMouseUp(int index)
{
    // The selected tab cannot be toggled off.
    if (!tabs_[index]->isPressedState())
        tabs_[index]->setPressedState(true);
}

void Main::trackTick()
{
    if (unloaded_)
        return;
    // The title is rebuilt on every tick from UsErName, so a change of account shows at the next
    // tick.
    const QByteArray title = chatWindowTitle(UsErName);
    // Without a tray, the chat window handle passed is 0.
    tracker_.tick(platform::desktop(), controls::screenMap(), tray_ ? tray_->GZTHwnd : 0,
                  std::string_view(title.constData(), static_cast<std::size_t>(title.size())));
}

void Main::unload()
{
    if (unloaded_)
        return;
    // Set first, so any call made during the teardown returns at once.
    unloaded_ = true;
    timer1_->stop();
    // Each module is unloaded before any of them is destroyed.
    for (auto *module : {phrase_.get(), order_.get(), aid_.get()})
        if (module)
            module->UnloadMod();
    phrase_.reset();
    order_.reset();
    aid_.reset();
    // Nothing of the panel is on the call stack here: the loop runs on the workbench's
    // timer and the tray's handlers run on the tray.
    delete bottomForm_.data();
    hide();
}

} // namespace kavro::host
