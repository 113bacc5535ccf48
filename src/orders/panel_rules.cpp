/*
 * Holds the order panel's fixed tables and arithmetic, with no state. One table maps a known
 * status text to its colour and up to two action links. The other maps an action window's title to
 * its size and browser placement. The remaining functions are small pure rules for icon slots,
 * item lines, row stacking and scroll-bar arithmetic.
 */
#include "panel_rules.h"

#include "order_urls.h"

#include <cmath>

namespace kavro::orders {

namespace {

struct StatusRow {
    QStringView status;
    Rgb colour;
    QStringView first;
    QStringView second;
};

constexpr Rgb kBlack{0, 0, 0};

// An empty link entry becomes an empty QString, which hides that link. Any status missing from the
// table gets nullopt.
constexpr StatusRow kStatusRows[] = {
    {u"等待买家付款", kBlack, u"修改价格", u"关闭交易"},
    {u"买家已付款", {255, 85, 0}, {}, u"修改收货地址"},
    {u"卖家已发货", kBlack, u"延长收货时间", u"查看物流"},
    {u"交易成功", {6, 102, 1}, {}, u"查看物流"},
    {u"交易关闭", kPlaceholderGrey, {}, {}},
};

struct WindowRow {
    QStringView title;
    ActionWindowLayout layout;
};

constexpr WindowRow kWindowRows[] = {
    {u"修改价格", {11535, 6495, -2, -2, 4, 4}},
    {u"修改收货地址", {9480, 6795, -2, -2, 4, 4}},
    {u"关闭交易", {5205, 4050, -13, -2, 14, 20}},
    {u"延长收货时间", {6270, 2400, -13, -2, 14, 20}},
};

} // namespace

std::optional<StatusStyle> StatusStyleFor(const QString &status)
{
    for (const StatusRow &row : kStatusRows) {
        // Exact, case-sensitive match. The first matching row wins.
        if (row.status == status)
            return StatusStyle{row.colour, row.first.toString(), row.second.toString()};
    }
    return std::nullopt;
}

StatusStyle FreshViewLinks()
{
    return StatusStyle{kBlack, QStringLiteral("修改价格"), QStringLiteral("关闭交易")};
}

LinkEffect ActionLinkEffect(const QString &linkText, const QString &orderNum)
{
    // The logistics link opens no address. Any other text goes through ActionPageUrl, and an empty
    // address gives the None effect.
    if (linkText == u"查看物流")
        return {LinkEffect::Logistics, {}};
    const QString address = ActionPageUrl(linkText, orderNum);
    if (address.isEmpty())
        return {};
    return {LinkEffect::ActionWindow, address};
}

std::optional<ActionWindowLayout> ActionWindowLayoutFor(const QString &title)
{
    for (const WindowRow &row : kWindowRows) {
        if (row.title == title)
            return row.layout;
    }
    return std::nullopt;
}

IconSlots CardMobileSlots(bool creditCard, bool mobile)
{
    // Both icons give mobile 452 and card 506. Mobile alone gives 466, card alone gives 480, and
    // neither gives two nullopts.
    if (creditCard && mobile)
        return {452, 506};
    if (mobile)
        return {466, std::nullopt};
    if (creditCard)
        return {std::nullopt, 480};
    return {};
}

QString NumberLabel(const QString &number)
{
    return u"(" + number + u")";
}

bool ShowSku(const QString &sku)
{
    return !sku.isEmpty();
}

bool ShowDiscount(const QString &youhui)
{
    // A "-" counts as no discount.
    return !youhui.isEmpty() && youhui != u"-";
}

bool ItemStatusInRed(const QString &zhuantai)
{
    return zhuantai.contains(u"已取消") || zhuantai.contains(u"退款");
}

int ItemRowTopPixels(int j)
{
    // j 1 gives 28 and j 3 gives 28 + 2 × 87 = 202. Rows are 85 high on an 87 step, leaving a
    // 2-pixel gap.
    return kItemRowFirstTopPixels + (j - 1) * kItemRowStepPixels;
}

bool ShowSearchClearButton(const QString &boxText)
{
    return !boxText.isEmpty() && boxText != u"搜索买家订单";
}

int ScrollRange(int listHeight, int panelHeight, int visibleTop, int visibleHeight)
{
    // A list of 9000 in a panel of 6000 with visibleTop 540 and visibleHeight 5000 gives 3540.
    if (listHeight <= visibleHeight)
        return 0;
    return listHeight - panelHeight + visibleTop;
}

int ThumbHeight(int trackHeight, int range)
{
    // The larger the range, the smaller the thumb, with a floor. Track 4000 and range 3540 would
    // give 460, so the result is 1000.
    return qMax(kMinThumbTwips, trackHeight - range);
}

int ScrollOffset(int thumbTop, int range, int trackHeight, int thumbHeight)
{
    const int travel = trackHeight - thumbHeight;
    // Guards the division: a thumb filling the track gives offset 0.
    if (travel <= 0)
        return 0;
    // Thumb top 500, range 2000, track 4000, thumb 2000 gives travel 2000 and offset 500.
    return int(std::lround(double(thumbTop) * range / travel));
}

int WheelThumbTop(int thumbTop, bool up, int trackHeight, int thumbHeight)
{
    const int moved = up ? thumbTop - kWheelStepTwips : thumbTop + kWheelStepTwips;
    // Top 300 moved up becomes -200 and is clamped to 0. The qMax keeps the upper bound from
    // falling below qBound's lower bound.
    return qBound(0, moved, qMax(0, trackHeight - thumbHeight));
}

} // namespace kavro::orders
