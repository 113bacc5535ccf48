#pragma once
// The watch loop over the chat window's input box and transcript, without the window:
// the window reads the box and the page, hands the texts in and carries out what comes back.
#include <QString>

#include <functional>

namespace kavro::aid {

// What a new input box text asks of the window.
struct Text1Change {
    bool changed = false; // refresh the buyer card's memo hint and hide the tip
    bool search = false;  // run MatchPhrases on the box text
};

// What a new buyer message asks of the answer robot.
enum class RobotStep {
    None,
    HideRows, // the box was emptied after we had put a text into it
    Search,   // look for answers to the buyer's message
};

class InputWatch {
public:
    static constexpr int kTypingIntervalMs = 100; // the box holds text
    static constexpr int kIdleIntervalMs = 400;   // the box is empty: the transcript is read

    struct Tick {
        Text1Change text1;
        RobotStep robot = RobotStep::None;
        int intervalMs = kIdleIntervalMs;
    };

    // One watch tick: the box text, then (only while the box is empty) the transcript page,
    // read through readPage.
    Tick Watch(const QString &boxText, const std::function<QString()> &readPage);

    // The box text (Text1). A text that differs from LastInserted once cleaned starts a
    // search: what we put into the box ourselves never does.
    Text1Change SetText1(const QString &boxText);
    // After the phrases were reloaded: the change handling runs even for the same text.
    Text1Change RerunText1(const QString &boxText);
    // The buyer's last message (Text4).
    RobotStep SetText4(const QString &message);
    // PutInputText put this text into the box.
    void Inserted(const QString &text);

    const QString &Text1() const { return m_text1; }
    const QString &Text4() const { return m_text4; }
    const QString &LastInserted() const { return m_lastInserted; }
    int IntervalMs() const { return m_text1.isEmpty() ? kIdleIntervalMs : kTypingIntervalMs; }

private:
    Text1Change handleText1() const;

    QString m_text1;
    QString m_text4;
    QString m_lastInserted;
};

} // namespace kavro::aid
