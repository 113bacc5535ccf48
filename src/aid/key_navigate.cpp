/*
 * Moves the suggestion-row selection for Tab, Down and Up and returns the caption to put into the
 * input box. KeyNavigate checks the gates, lets up or downOrTab change the rows' selected flags
 * and MsghotKeyIndex together, then starts a kRepeatMs quiet spell so a held key moves one row per
 * spell.
 */
#include "key_navigate.h"

#include "aid/clean_text.h"
#include "aid/suggestion_rows.h"

namespace kavro::aid {

namespace {

constexpr int kLast = SuggestionRows::kCount - 1;

void moveSelection(SuggestionRows &rows, int from, int to)
{
    rows.SetSelected(to, true);
    if (from >= 0)
        rows.SetSelected(from, false);
    rows.MsghotKeyIndex = to;
}

// Returns whether the selection moved.
bool up(SuggestionRows &rows, const QString &text1)
{
    const int k = rows.MsghotKeyIndex;
    if (text1.isEmpty())
        return false; // Up stays with the chat client while the box is empty
    // At or past the last row: the row above the last becomes the selection, whatever k was.
    if (k >= kLast) {
        rows.SetSelected(kLast, false);
        rows.SetSelected(kLast - 1, true);
        rows.MsghotKeyIndex = kLast - 1;
    } else if (k > 0) {
        moveSelection(rows, k, k - 1);
    } else if (k == -1) {
        rows.SetSelected(0, true); // shown as selected; the index stays -1
    } else {
        return false;
    }
    return true;
}

bool downOrTab(SuggestionRows &rows, const QString &text1, const KeyState &keys)
{
    const int k = rows.MsghotKeyIndex;
    const int m = rows.MsghotMax;
    if (keys.down && text1.isEmpty())
        return false; // Down stays with the chat client; Tab takes a robot answer unasked
    // The current index is MsghotMax and that row is selected: Tab or Down wraps to row 0, e.g.
    // MsghotMax 2 and k 2 give k 0.
    if (m >= 0 && m <= kLast && rows.row(m).selected && k == m) {
        rows.SetSelected(m, false);
        rows.SetSelected(0, true);
        rows.MsghotKeyIndex = 0;
    } else if (k == -1) {
        moveSelection(rows, -1, 0);
    } else if (k >= 0 && k < kLast) {
        moveSelection(rows, k, k + 1);
    } else if (k == kLast) {
        moveSelection(rows, kLast - 1, kLast);
    } else {
        // Only an index below -1 gets here; up moves nothing for it.
        return up(rows, text1);
    }
    return true;
}

} // namespace

KeyMove KeyNavigator::KeyNavigate(SuggestionRows &rows, const QString &text1, const KeyState &keys,
                                  qint64 nowMs)
{
    // Inside the quiet spell after a move no key is acted on.
    if (m_waiting && nowMs < m_quietUntil)
        return {};
    m_waiting = false;

    const SuggestionRow &first = rows.row(0);
    if (text1.endsWith(u'/') // the client's own emoticon entry
        || !first.visible
        || (CleanText(text1, CleanMode::Match).isEmpty() && !first.showMode)
        || keys.alt || !keys.chatForeground) {
        return {};
    }

    bool moved = false;
    if (keys.tab || keys.down)
        moved = downOrTab(rows, text1, keys);
    else if (keys.up)
        moved = up(rows, text1);
    if (!moved)
        return {};

    m_waiting = true;
    m_quietUntil = nowMs + kRepeatMs;
    const int k = rows.MsghotKeyIndex;
    // With index -1 (Up from no selection) row 0's caption is put, the row shown as selected.
    return KeyMove{true, rows.row(k >= 0 ? k : 0).caption};
}

} // namespace kavro::aid
