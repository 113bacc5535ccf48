#pragma once
// Picking a suggestion row with Tab, Down and Up while the seller types in the chat window.
#include <QString>
#include <QtGlobal>

namespace kavro::aid {

class SuggestionRows;

// The keys held and the window in front, read once per keyboard tick.
struct KeyState {
    bool tab = false;
    bool down = false;
    bool up = false;
    bool alt = false;
    bool chatForeground = false; // the chat window is the foreground window
};

struct KeyMove {
    bool moved = false;
    QString put; // the text to put into the input box when moved
};

class KeyNavigator {
public:
    static constexpr qint64 kRepeatMs = 80;

    // One keyboard tick. text1 is the input box text as last read; nowMs a monotonic clock.
    // After a move, ticks during the next kRepeatMs do nothing, so a held key moves the
    // selection one row at a time.
    KeyMove KeyNavigate(SuggestionRows &rows, const QString &text1, const KeyState &keys, qint64 nowMs);

private:
    bool m_waiting = false;
    qint64 m_quietUntil = 0;
};

} // namespace kavro::aid
