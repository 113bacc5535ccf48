#pragma once
// The eight suggestion rows under the chat window, shared by the phrase suggestions and the
// answer robot, and the tip shown when nothing matches. The window draws what this holds.
#include <QString>

#include <array>

namespace kavro::aid {

struct SuggestionRow {
    QString caption;    // put into the chat when picked
    QString tagCaption; // the phrase's description, or the learned question
    QString keyword;    // characters to highlight
    bool showMode = false; // false: phrase row; true: answer-robot row
    bool visible = false;
    bool selected = false;
};

class SuggestionRows {
public:
    static constexpr int kCount = 8;

    const SuggestionRow &row(int i) const { return m_rows.at(size_t(i)); }

    void HideAll();
    // Shows row i with these texts, not selected. Line breaks (CR LF) leave the caption.
    void Fill(int i, bool showMode, const QString &tagCaption, const QString &caption,
              const QString &keyword);
    void SetSelected(int i, bool selected) { m_rows.at(size_t(i)).selected = selected; }

    int MsghotKeyIndex = -1; // selected row, -1 for none
    int MsghotMax = -1;      // last shown row, -1 for none

    QString tipText;
    bool tipVisible = false;
    void ShowTip(const QString &text);
    void HideTip() { tipVisible = false; }

private:
    std::array<SuggestionRow, kCount> m_rows;
};

inline constexpr char16_t kNoPhraseTip[] =
    u"没有搜索到和输入框匹配的短语,请通过右侧的短语界面添加";

// The row's multi-line tool tip.
QString RowToolTip(const SuggestionRow &row);

// The text drawn over the highlight pass: every character of keyword that takes two bytes in
// the code page becomes an ideographic space, so only those stay in the highlight colour.
QString MaskKeyword(const QString &text, const QString &keyword);

} // namespace kavro::aid
