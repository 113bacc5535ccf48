#include "browser/marker_text.h"

#include "support/print/shown.h"

#include <gtest/gtest.h>

#include <ostream>

using kavro::browser::engineForm;
using kavro::browser::findMarkerText;

namespace {

struct FormCase {
    const char16_t *marker;
    const char16_t *engine;
};

void PrintTo(const FormCase &c, std::ostream *os)
{
    *os << kavro::testsupport::shown(c.marker);
}

class EngineFormTest : public testing::TestWithParam<FormCase> {};

TEST_P(EngineFormTest, Converts)
{
    EXPECT_EQ(engineForm(QString::fromUtf16(GetParam().marker)), QString::fromUtf16(GetParam().engine));
}

INSTANTIATE_TEST_SUITE_P(Markers, EngineFormTest, testing::Values(
    FormCase{u"target=_top>", u"target=\"_top\">"},
    FormCase{u"</A>", u"</a>"},
    FormCase{u"<TD class=name>", u"<td class=\"name\">"},
    FormCase{u"<A href=http://x.com/a?b=c&d=e target=_blank>", u"<a href=\"http://x.com/a?b=c&d=e\" target=\"_blank\">"},
    FormCase{u"<SPAN id=\"n\">", u"<span id=\"n\">"},        // already quoted
    FormCase{u"id=\"successUrl", u"id=\"successUrl"},
    FormCase{u"userid=", u"userid="},                         // no value: not an attribute
    FormCase{u"?userid=7&", u"?userid=7&"},                   // inside an address, not markup
    FormCase{u"&", u"&"},
    FormCase{u"订单编号：", u"订单编号："},
    FormCase{u"", u""}));

struct FindCase {
    const char *name;
    const char16_t *html;
    const char16_t *begin;
    const char16_t *end;
    const char16_t *expected;
};

class FindMarkerTextTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindMarkerTextTest, Finds)
{
    const FindCase &c = GetParam();
    EXPECT_EQ(findMarkerText(QString::fromUtf16(c.html), QString::fromUtf16(c.begin), QString::fromUtf16(c.end)),
              QString::fromUtf16(c.expected));
}

// The nick and id of a signed-in page, in the form the markers are written in and in the
// engine's own serialisation of the same markup.
constexpr char16_t kOldForm[] =
    u"<DIV><A href=http://x.com/u?userid=1234&amp;t=1 target=_top>卖家:小王</A></DIV>";
constexpr char16_t kEngineForm[] =
    u"<div><a href=\"http://x.com/u?userid=1234&amp;t=1\" target=\"_top\">卖家:小王</a></div>";

INSTANTIATE_TEST_SUITE_P(Pages, FindMarkerTextTest, testing::Values(
    FindCase{"nick_old_form", kOldForm, u"target=_top>", u"</A>", u"卖家:小王"},
    FindCase{"nick_engine_form", kEngineForm, u"target=_top>", u"</A>", u"卖家:小王"},
    FindCase{"id_old_form", kOldForm, u"userid=", u"&", u"1234"},
    FindCase{"id_engine_form", kEngineForm, u"userid=", u"&", u"1234"},
    // The given form wins where both occur.
    FindCase{"given_form_first", u"<a target=\"_top\">new</a><A target=_top>old</A>", u"target=_top>", u"</A>", u"old"},
    // Each form is taken whole: a begin in one form and an end in the other is no match.
    FindCase{"forms_not_mixed", u"<a target=_top>x</a>", u"target=_top>", u"</A>", u""},
    FindCase{"case_sensitive", u"<a TARGET=\"_top\">x</a>", u"target=_top>", u"</A>", u""},
    FindCase{"missing_begin", u"<a>x</a>", u"target=_top>", u"</A>", u""},
    FindCase{"missing_end", u"<a target=\"_top\">x", u"target=_top>", u"</A>", u""},
    FindCase{"empty_html", u"", u"target=_top>", u"</A>", u""},
    FindCase{"end_searched_from_begin", u"</a><a target=\"_top\">n</a>", u"target=_top>", u"</A>", u"n"},
    FindCase{"truncated_engine_page", u"<a href=\"http://x.com/u?userid=99", u"userid=", u"&", u""},
    FindCase{"empty_value", u"<a target=\"_top\"></a>", u"target=_top>", u"</A>", u""}),
    [](const testing::TestParamInfo<FindCase> &info) { return std::string(info.param.name); });

} // namespace
