/*
 * Keeps the state of the eight suggestion rows and the no-match tip for the window to draw, and
 * builds each row's tool-tip text and the masked text for the highlight pass.
 */
#include "suggestion_rows.h"

#include "web/codepage.h"

namespace kavro::aid {

using namespace Qt::StringLiterals;

void SuggestionRows::HideAll()
{
    for (SuggestionRow &r : m_rows)
        r.visible = false;
}

void SuggestionRows::Fill(int i, bool showMode, const QString &tagCaption, const QString &caption,
                          const QString &keyword)
{
    // at() throws std::out_of_range for an i outside 0 to 7 rather than writing past the array.
    SuggestionRow &r = m_rows.at(size_t(i));
    r.showMode = showMode;
    r.tagCaption = tagCaption;
    r.caption = QString(caption).remove(u"\r\n"_s);
    r.keyword = keyword;
    r.visible = true;
    r.selected = false;
}

void SuggestionRows::ShowTip(const QString &text)
{
    tipText = text;
    tipVisible = true;
}

QString RowToolTip(const SuggestionRow &row)
{
    if (row.showMode)
        return u"【买家提问】:\r\n"_s + row.tagCaption + u"\r\n【卖家回答】:\r\n"_s + row.caption;
    return u"短语内容:\r\n"_s + row.caption;
}

QString MaskKeyword(const QString &text, const QString &keyword)
{
    QString out = text;
    for (const QChar ch : keyword) {
        // replace() changes every occurrence in the text, not only where the keyword sits: a
        // keyword "中a" blanks each 中 in the text and leaves the one-byte a alone.
        if (web::AnsiLength(QString(ch)) == 2)
            out.replace(ch, QChar(u'\u3000'));
    }
    return out;
}

} // namespace kavro::aid
