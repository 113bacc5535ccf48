/*
 * Turns each read of the input box and transcript into steps for the window. SetText1 runs before
 * SetText4 so the buyer message is judged against the new box text, and a box text equal to the
 * last inserted one once cleaned never asks for a search.
 */
#include "input_watch.h"

#include "aid/clean_text.h"
#include "aid/transcript.h"

namespace kavro::aid {

InputWatch::Tick InputWatch::Watch(const QString &boxText, const std::function<QString()> &readPage)
{
    Tick tick;
    tick.text1 = SetText1(boxText);
    // While the box holds text, Text4 is reset to empty, so emptying the box later sends the same
    // buyer message again as a new Search.
    if (!m_text1.isEmpty())
        tick.robot = SetText4(QString());
    else
        tick.robot = SetText4(readPage ? BuyerLastMessage(readPage()) : QString());
    tick.intervalMs = IntervalMs();
    return tick;
}

Text1Change InputWatch::SetText1(const QString &boxText)
{
    if (boxText == m_text1)
        return {};
    m_text1 = boxText;
    return handleText1();
}

Text1Change InputWatch::RerunText1(const QString &boxText)
{
    m_text1 = boxText;
    return handleText1();
}

Text1Change InputWatch::handleText1() const
{
    return Text1Change{true, CleanText(m_text1, CleanMode::Compare) != m_lastInserted};
}

RobotStep InputWatch::SetText4(const QString &message)
{
    if (message == m_text4)
        return RobotStep::None;
    m_text4 = message;
    if (!m_text1.isEmpty())
        return RobotStep::None;
    // The message vanished: rows hide only if the empty box differs from what we inserted.
    if (m_text4.isEmpty())
        return CleanText(m_text1, CleanMode::Compare) != m_lastInserted ? RobotStep::HideRows : RobotStep::None;
    return RobotStep::Search;
}

void InputWatch::Inserted(const QString &text)
{
    m_lastInserted = CleanText(text, CleanMode::Compare);
}

} // namespace kavro::aid
