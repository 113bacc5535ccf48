#include "clean_text.h"

#include <QStringView>

#include <array>

namespace kavro::aid {

namespace {

// The client's emoticon codes. Order matters: a code that is the start of a later one
// ("/:O" before "/:O=O") is removed first, leaving the rest of the longer one behind.
constexpr std::array<const char16_t *, 99> kEmoticonCodes = {
    u"/:^_^", u"/:^$^", u"/:Q", u"/:815", u"/:809", u"/:^O^", u"/:081", u"/:087", u"/:086",
    u"/:H", u"/:012", u"/:806", u"/:b", u"/:^x^", u"/:814", u"/:^W^", u"/:080", u"/:066",
    u"/:807", u"/:805", u"/:071", u"/:072", u"/:065", u"/:804", u"/:813", u"/:818", u"/:015",
    u"/:084", u"/:801", u"/:811", u"/:?", u"/:077", u"/:083", u"/:817", u"/:!", u"/:068",
    u"/:079", u"/:028", u"/:026", u"/:007", u"/:816", u"/:'\"", u"/:802", u"/:027",
    u"/:(Zz...)", u"/:*&*", u"/:810", u"/:>_<", u"/:018", u"/:>O<", u"/:020", u"/:044",
    u"/:819", u"/:085", u"/:812", u"/:\"", u"/:>M<", u"/:>@<", u"/:076", u"/:069", u"/:O",
    u"/:067", u"/:043", u"/:P", u"/:808", u"/:>W<", u"/:073", u"/:008", u"/:803", u"/:074",
    u"/:O=O", u"/:036", u"/:039", u"/:045", u"/:046", u"/:048", u"/:047", u"/:girl", u"/:man",
    u"/:052", u"/:(OK)", u"/:8*8", u"/:)-(", u"/:lip", u"/:-F", u"/:-W", u"/:Y", u"/:qp",
    u"/:$", u"/:%", u"/:(&)", u"/:@", u"/:~B", u"/:U*U", u"/:clock", u"/:R", u"/:C",
    u"/:plane", u"/:075"};

constexpr std::u16string_view kWidePunctuation =
    u"\u2014\u2018\u201C\u2026\u3001\u3002\u300A\u300B\u3010\u3011"
    u"\uFF01\uFF08\uFF09\uFF0C\uFF1A\uFF1B\uFF1F\uFF5B\uFF5D\uFFE5";

bool isAsciiPunctuation(char16_t c)
{
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`')
        || (c >= u'{' && c <= u'~');
}

bool removedIn(CleanMode mode, char16_t c)
{
    switch (mode) {
    case CleanMode::Match:
        return false;
    case CleanMode::Highlight:
        if (c >= u'a' && c <= u'z')
            return true;
        return isAsciiPunctuation(c) && c != u'-' && c != u'[' && c != u'\\' && c != u']';
    case CleanMode::Compare:
        return isAsciiPunctuation(c) || kWidePunctuation.find(c) != std::u16string_view::npos;
    }
    return false;
}

// One pass that gives the same result as removing TAB, blank, CR LF, VT and CR one after the
// other: a LF goes only when the character before it, once tabs and blanks are gone, is a CR.
QString removeBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    char16_t previous = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\t' || c == u' ')
            continue;
        const bool pairedLf = c == u'\n' && previous == u'\r';
        previous = c;
        if (c == u'\r' || c == u'\v' || pairedLf)
            continue;
        out.append(ch);
    }
    return out;
}

} // namespace

QString CleanText(const QString &text, CleanMode mode)
{
    if (text.isEmpty())
        return {};
    QString out = removeBlanks(text);
    if (mode == CleanMode::Compare && out.contains(u"/:")) {
        // Each code in one left-to-right pass, as a plain replace does; no rescan.
        for (const char16_t *code : kEmoticonCodes)
            out.remove(QString::fromUtf16(code));
    }
    if (mode != CleanMode::Match)
        out.removeIf([mode](QChar ch) { return removedIn(mode, ch.unicode()); });
    return out;
}

} // namespace kavro::aid
