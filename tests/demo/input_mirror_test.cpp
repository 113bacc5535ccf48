/*
 * Tests two parts of the bridge from Qt input to the simulated desktop. VirtualKeyFromQt maps Qt
 * key codes to Windows virtual-key codes. InputMirror is an application-wide event filter that
 * replays key presses, mouse buttons, cursor position and window activation into the sim desktop's
 * state. The mapping is checked through a parameterised table. The mirror tests send synthetic
 * events straight to a bare widget while the filter is installed. SetUp installs the filter and
 * TearDown removes it, so it sees only one test's events.
 */
#include "demo/input_mirror.h"
#include "demo/key_mapping.h"
#include "platform/virtual_keys.h"
#include "support/sim/sim_world.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace kavro;
namespace vk = platform::vk;
using demo::InputMirror;
using demo::VirtualKeyFromQt;

// One row of the mapping table. PrintTo makes gtest show the row's name in failure messages
// instead of its raw bytes.
struct KeyCase {
    const char *name;
    int qtKey;
    int virtualKey;
    friend void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }
};

class KeyMappingTest : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyMappingTest, GivesTheWindowsCode)
{
    EXPECT_EQ(VirtualKeyFromQt(GetParam().qtKey), GetParam().virtualKey);
}

// Shifted symbols map to the unshifted key that types them, Backtab to Tab, and both Alt keys to
// Menu. Keys with no Windows code map to 0.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMappingTest,
                         testing::Values(KeyCase{"letter", Qt::Key_Q, 'Q'}, KeyCase{"digit", Qt::Key_7, '7'},
                                         KeyCase{"shifted digit", Qt::Key_Exclam, '1'},
                                         KeyCase{"shifted zero", Qt::Key_ParenRight, '0'},
                                         KeyCase{"tab", Qt::Key_Tab, vk::Tab},
                                         KeyCase{"shift tab", Qt::Key_Backtab, vk::Tab},
                                         KeyCase{"keypad enter", Qt::Key_Enter, vk::Return},
                                         KeyCase{"control", Qt::Key_Control, vk::Control},
                                         KeyCase{"alt", Qt::Key_Alt, vk::Menu},
                                         KeyCase{"alt gr", Qt::Key_AltGr, vk::Menu},
                                         KeyCase{"up", Qt::Key_Up, vk::Up},
                                         KeyCase{"down", Qt::Key_Down, vk::Down},
                                         KeyCase{"f1", Qt::Key_F1, 0x70}, KeyCase{"f12", Qt::Key_F12, 0x7B},
                                         KeyCase{"no code", Qt::Key_Eacute, 0},
                                         KeyCase{"unknown", Qt::Key_unknown, 0}),
                         [](const auto &info) {
                             // Test names may not contain spaces, so each becomes an underscore:
                             // "shift tab" gives shift_tab.
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The fixture's client and desktop come from SimTest.
class InputMirrorTest : public testsupport::SimTest {
protected:
    void SetUp() override { qApp->installEventFilter(&mirror); }
    void TearDown() override { qApp->removeEventFilter(&mirror); }

    void key(QEvent::Type type, int qtKey, bool autoRepeat = false)
    {
        // The event carries no text and no modifiers, so only the key code and the auto-repeat
        // flag reach the mirror.
        QKeyEvent event(type, qtKey, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(&widget, &event);
    }
    void mouse(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // The local position is arbitrary; the tests compare only the global one with the sim
        // cursor.
        QMouseEvent event(type, QPointF(1, 1), QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }

    InputMirror mirror{client};
    QWidget widget;
};

TEST_F(InputMirrorTest, KeysGoDownAndUpInTheSimKeyState)
{
    key(QEvent::KeyPress, Qt::Key_Control);
    key(QEvent::KeyPress, Qt::Key_Down);
    EXPECT_TRUE(desktop.isKeyDown(vk::Control));
    EXPECT_TRUE(desktop.isKeyDown(vk::Down));
    // Releasing one key leaves the other held keys down.
    key(QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_FALSE(desktop.isKeyDown(vk::Down));
    EXPECT_TRUE(desktop.isKeyDown(vk::Control));
}

TEST_F(InputMirrorTest, AnAutoRepeatedKeyStaysDown)
{
    key(QEvent::KeyPress, Qt::Key_Tab);
    // Qt delivers auto-repeat as release and press pairs flagged autoRepeat. The flagged release
    // must not lift the key; only the final unflagged release does.
    key(QEvent::KeyRelease, Qt::Key_Tab, true);
    key(QEvent::KeyPress, Qt::Key_Tab, true);
    EXPECT_TRUE(desktop.isKeyDown(vk::Tab));
    key(QEvent::KeyRelease, Qt::Key_Tab);
    EXPECT_FALSE(desktop.isKeyDown(vk::Tab));
}

TEST_F(InputMirrorTest, MouseButtonsAndPositionFollowTheMouse)
{
    mouse(QEvent::MouseMove, {300, 400}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(desktop.cursorPos(), (platform::Point{300, 400}));
    mouse(QEvent::MouseButtonPress, {310, 405}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(desktop.cursorPos(), (platform::Point{310, 405}));
    EXPECT_TRUE(desktop.isKeyDown(vk::RButton));
    EXPECT_FALSE(desktop.isKeyDown(vk::LButton));
    mouse(QEvent::MouseButtonPress, {310, 405}, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_TRUE(desktop.isKeyDown(vk::LButton));
    // The right button is released while the left is still held, so each button is tracked on its
    // own from the event's button field.
    mouse(QEvent::MouseButtonRelease, {320, 410}, Qt::RightButton, Qt::LeftButton);
    EXPECT_FALSE(desktop.isKeyDown(vk::RButton));
    EXPECT_TRUE(desktop.isKeyDown(vk::LButton));
    mouse(QEvent::MouseButtonRelease, {320, 410}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(desktop.isKeyDown(vk::LButton));
}

TEST_F(InputMirrorTest, LosingTheKeyboardToAnotherProgramReleasesHeldKeysAndTheForeground)
{
    client.signIn(testsupport::kShopAccount);
    key(QEvent::KeyPress, Qt::Key_Alt);
    mouse(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    client.setForeground(client.mainWindow(testsupport::kShopAccount));
    ASSERT_NE(desktop.foregroundWindow(), 0u);
    // Shift is pressed through the client, not through Qt events, so the mirror never saw it go
    // down.
    client.pressKey(vk::Shift); // held by someone else: not ours to release

    // An application-inactive state change is how the loss of the keyboard arrives. Only the keys
    // the mirror pressed are released, and the foreground is cleared.
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QApplication::sendEvent(qApp, &inactive);
    EXPECT_FALSE(desktop.isKeyDown(vk::Menu));
    EXPECT_FALSE(desktop.isKeyDown(vk::LButton));
    EXPECT_TRUE(desktop.isKeyDown(vk::Shift));
    EXPECT_EQ(desktop.foregroundWindow(), 0u);
}

TEST_F(InputMirrorTest, AnActivatedWindowStandsForItsSimWindowOrForAnotherProgram)
{
    client.signIn(testsupport::kShopAccount);
    const platform::Hwnd main = client.mainWindow(testsupport::kShopAccount);
    QWidget ofTheClient;
    // setSimWindow ties a widget to a sim handle, so activating that widget makes the handle the
    // foreground window.
    InputMirror::setSimWindow(&ofTheClient, main);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&ofTheClient, &activate);
    EXPECT_EQ(desktop.foregroundWindow(), main);

    QWidget ofOurOwn;
    // A widget with no sim handle counts as another program, so the foreground becomes 0.
    QApplication::sendEvent(&ofOurOwn, &activate);
    EXPECT_EQ(desktop.foregroundWindow(), 0u);
}

} // namespace
