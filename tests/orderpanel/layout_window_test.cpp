// The sign-in panel shows all of its content, and an order view's number-and-time line
// shows whole beside the price badge, measured on the real widgets and fonts.
#include "panel_window_fixture.h"

#include "browser/browser.h"
#include "controls/link_label.h"

#include <QApplication>

using namespace kavro;
using namespace kavro::orders;
using namespace Qt::StringLiterals;

namespace {

// The text of label fits inside the label, and the label inside its parent's rect.
void expectWhole(const QWidget *parent, const QLabel *label, const char *what)
{
    // One call site checks several labels, so the trace names the label behind each failure.
    SCOPED_TRACE(what);
    const QRect g = label->geometry();
    // The geometry is in the parent's coordinates and parent->rect() starts at 0,0, so containment
    // means no part of the label is cut off by the parent's edges.
    EXPECT_TRUE(parent->rect().contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x"
                                            << g.height() << " in " << parent->width() << "x"
                                            << parent->height();
    // A wrapping label's height depends on the width it was given, so its needed height is asked
    // for at that width; a label that does not wrap must fit its whole size hint in both
    // directions.
    const QSize need = label->wordWrap() ? QSize(g.width(), label->heightForWidth(g.width()))
                                         : label->sizeHint();
    EXPECT_LE(need.width(), g.width());
    EXPECT_LE(need.height(), g.height());
}

} // namespace

TEST(SignInPanelLayoutWindow, BottomLineInsideThePanel)
{
    QWidget container;
    container.resize(537, 700);
    SignInPanel panel(&container);
    panel.setStatus(u"【集市】 文具小铺 (88001)  授权成功 2秒后关闭"_s);
    // The panel keeps the height it chose for itself and sits on the container's bottom edge: its
    // y is the container's 700 minus that height.
    panel.setGeometry(0, container.height() - panel.height(), 537, panel.height());
    panel.show();
    container.show();
    // Lets pending show and layout events run, so the geometries measured below are the ones the
    // user would see.
    QApplication::processEvents();

    expectWhole(&panel, panel.notice(), "notice");
    expectWhole(&panel, panel.agreementLink(), "使用协议");
    expectWhole(&panel, panel.findChild<QLabel *>(u"signInStatus"_s), "status");
    // This label and the status label are found by object name; this one is checked for null
    // before it is measured.
    const auto *see = panel.findChild<QLabel *>(u"signInSee"_s);
    ASSERT_NE(see, nullptr);
    expectWhole(&panel, see, "查看");
    // The browser keeps its height and the notice starts below it.
    panel.placeBrowserInPanel();
    // The height is compared after placeBrowserInPanel, so that call must leave the browser 307
    // high.
    EXPECT_EQ(panel.browser()->height(), 307);
    // The notice's top may not be above the browser's bottom edge, so the two never overlap.
    EXPECT_GE(panel.notice()->y(), panel.browser()->geometry().bottom());
}

namespace {

struct HeaderCase {
    const char *name;
    QString orderNum;
    QString dealTime; // now is 2024-05-06 14:21:37
    QString nick;
    QString line;
};

void PrintTo(const HeaderCase &c, std::ostream *os)
{
    *os << c.name;
}

class OrderHeaderWindow : public testing::TestWithParam<HeaderCase> {};

} // namespace

TEST_P(OrderHeaderWindow, NumberAndTimeWholeBesideTheBadge)
{
    const HeaderCase &c = GetParam();
    QWidget container;
    container.resize(537, 200);
    OrderView view(nullptr, &container);
    view.setGeometry(0, 0, 537, 120);
    Order o;
    o.OrderNum = c.orderNum;
    o.Chengjiaoshijian = c.dealTime;
    o.MaijiaID = c.nick;
    o.ZongJiage = u"1268.00"_s;
    o.Kuaidi = u"(含快递:12.00)"_s;
    o.Dingdanzhuangtai = u"买家已付款"_s;
    // The header is built from the order at index 0; only number, time, nick, price, postage and
    // state are set.
    view.showOrder(0, o);
    container.show();
    QApplication::processEvents();

    // The exact text is checked first, so a different wording fails here and is never measured.
    ASSERT_EQ(view.numberAndTime()->text(), c.line);
    expectWhole(&view, view.numberAndTime(), "number and time");
    const QRect badge = view.badge()->geometry();
    // Besides fitting its own text, the number-and-time line must not overlap the badge.
    EXPECT_FALSE(view.numberAndTime()->geometry().intersects(badge));
    EXPECT_TRUE(view.rect().contains(badge));
    // The badge holds both of its texts.
    QFont bold = view.font();
    bold.setPixelSize(12);
    bold.setBold(true);
    QFont plain = view.font();
    plain.setPixelSize(11);
    EXPECT_GE(badge.width(), QFontMetrics(bold).horizontalAdvance(o.ZongJiage) +
                                 QFontMetrics(plain).horizontalAdvance(o.Kuaidi));
    // Nick and icons follow the badge and end inside the view.
    EXPECT_GE(view.nick()->x(), badge.right());
    EXPECT_LE(view.openIcon()->geometry().right(), view.width());
}

// The name generator turns each case's name into the test name, so a failure shows as Today,
// FiveDays or ShortNumber.
INSTANTIATE_TEST_SUITE_P(
    Lines, OrderHeaderWindow,
    testing::Values(
        HeaderCase{"Today", u"3870012345678901234"_s, u"2024-05-06 11:21:00"_s, u"王小明"_s,
                   u"编号:3870012345678901234 时间:3小时0分钟前"_s},
        HeaderCase{"FiveDays", u"3870012345678901234"_s, u"2024-05-01 09:00:00"_s,
                   u"tb_李娜娜_2012"_s, u"编号:3870012345678901234 时间:05月01日(5天前)"_s},
        HeaderCase{"ShortNumber", u"1001"_s, u"2024-05-05 10:00:00"_s, u"lisi"_s,
                   u"编号:1001 时间:05月05日(昨天)"_s}),
    [](const testing::TestParamInfo<HeaderCase> &i) { return std::string(i.param.name); });
