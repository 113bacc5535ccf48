/*
 * Reads an order's logistics page into a tracking number and a courier name and maps the name to
 * the tracking service's courier code. It builds the service's query address and request headers,
 * and turns the reply into route lines by cutting text between markers rather than by parsing. The
 * usual order is ReadLogisticsPage, then CourierCode (an empty code means unsupported), then
 * TrackingQueryUrl with TrackingFetchHeaders, then RouteLines, then LogisticsChatText for the send
 * button. Host names come from settings on each call.
 */
#include "logistics_reader.h"

#include "page_text.h"
#include "web/clock.h"
#include "web/encoders.h"
#include "web/settings.h"
#include "web/text_between.h"

namespace kavro::orders {

using web::TextBetween;

namespace {

struct Courier {
    QStringView name;
    QStringView code;
};
// Scanned in order, first match wins. Two names share "ems", and names must match exactly, so a
// name written differently gets no code.
constexpr Courier kCouriers[] = {
    {u"顺丰速运", u"shunfeng"},       {u"新邦物流", u"xinbangwuliu"},  {u"EMS", u"ems"},
    {u"圆通速递", u"yuantong"},       {u"中通速递", u"zhongtong"},     {u"韵达快运", u"yunda"},
    {u"宅急送", u"zhaijisong"},       {u"EMS经济快递", u"ems"},        {u"全峰快递", u"quanfengkuaidi"},
    {u"全一快递", u"quanyikuaidi"},   {u"天天快递", u"tiantian"},      {u"联邦快递", u"lianbangkuaidi"},
    {u"德邦物流", u"debangwuliu"},    {u"汇通快运", u"huitongkuaidi"}, {u"中铁快运", u"zhongtiewuliu"},
    {u"信丰物流", u"xinfengwuliu"},   {u"申通E物流", u"shentong"},     {u"快捷速递", u"kuaijiesudi"},
    {u"港中能达", u"ganzhongnengda"}, {u"优速物流", u"youshuwuliu"},   {u"全日通快递", u"quanritongkuaidi"},
};

// The session id the query carries, fixed.
constexpr QStringView kTrackingSession = u"C0DE5EED0A1B2C3D4E5F60718293A4B5.node07host";

QString number(const QString &orderNum)
{
    return u"编号:" + orderNum;
}

} // namespace

LogisticsPage ReadLogisticsPage(const QString &page)
{
    LogisticsPage result;
    // The marker uses a full-width colon; when it is present, Danhao and KuaidiName stay empty.
    if (page.contains(u"发货方式：无需物流")) {
        result.noShipping = true;
        return result;
    }
    result.Danhao = TextBetween(page, QStringLiteral("class=\"fweight\">"), QStringLiteral("</em>"));
    // The courier line is the first <p> of the first J_NormalLogistics block, stripped of blanks
    // before the name is cut after "物流公司：".
    const QString line = StripBlanks(
        TextBetween(TextBetween(page, QStringLiteral("J_NormalLogistics"), QStringLiteral("</div>")),
                    QStringLiteral("<p>"), QStringLiteral("</p>")));
    result.KuaidiName = TextBetween(line, QStringLiteral("物流公司："), QString());
    // Longer than any courier name: the name is still inside a link.
    if (result.KuaidiName.size() > 10)
        result.KuaidiName = TextBetween(result.KuaidiName, QStringLiteral(">"), QStringLiteral("<"));
    return result;
}

QString CourierCode(const QString &courierName)
{
    for (const Courier &c : kCouriers)
        if (c.name == courierName)
            return c.code.toString();
    return {};
}

QString LogisticsWaitingHeader(const QString &orderNum)
{
    return number(orderNum) + texts::kLogisticsWaiting;
}

QString NoShippingHeader(const QString &orderNum)
{
    return number(orderNum) + texts::kNoShipping;
}

QString LogisticsHeader(const QString &orderNum, const QString &courierName, const QString &trackingNumber)
{
    return number(orderNum) + u" 物流方式:" + courierName + u" 单号:" + trackingNumber;
}

QString TrackingQueryUrl(const QString &code, const QString &trackingNumber)
{
    // The courier code and host are inserted as they stand; only the tracking number is
    // form-encoded. The time parameter is read from the clock seam on each call.
    return u"http://" + web::setting(web::keys::TrackingHost) + u"/query?type=" + code + u"&postid=" +
           web::FormEncodeGbk(trackingNumber) + u"&id=4&valicode=&nooralce=1&sessionid=" + kTrackingSession +
           u"&time=" + web::Clock::dateTimeText();
}

FetchHeaders TrackingFetchHeaders()
{
    const QString host = web::setting(web::keys::TrackingHost);
    return {host, u"http://" + host + u"/frame/app/index2.html"};
}

QStringList RouteLines(const QString &reply)
{
    QStringList lines;
    // The reply counts as "ok" only when the text between the first `message":"` and the next
    // `","` is exactly "ok".
    if (TextBetween(reply, QStringLiteral("message\":\""), QStringLiteral("\",\"")) == u"ok") {
        const QString entries = TextBetween(reply, QStringLiteral("["), QStringLiteral("]"));
        // The text before the first entry lands at index 0 and is skipped; each later part is one
        // entry, and its time and context are cut out of it.
        const QStringList parts = entries.split(QStringLiteral("{\""));
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString &entry = parts.at(i);
            lines.append(TextBetween(entry, QStringLiteral("time\":\""), QStringLiteral("\",\"")) + u"  " +
                         TextBetween(entry, QStringLiteral("context\":\""), QStringLiteral("\",\"")));
        }
        return lines;
    }
    // A refusal uses single quotes, so other markers are used here. Missing fields give empty
    // text, which is how an empty reply becomes "错误: ".
    lines.append(u"错误:" + TextBetween(reply, QStringLiteral("'status':'"), QStringLiteral("','")) + u' ' +
                 TextBetween(reply, QStringLiteral("message':'"), QStringLiteral("'}")));
    return lines;
}

QString LogisticsChatText(const QString &header, const QStringList &routeLines)
{
    QString text = header;
    // Starting at 1 skips the first route line: header H with lines [a, b, c] gives "H\r\nb\r\nc".
    // An empty list or a one-line list gives the header alone.
    for (qsizetype i = 1; i < routeLines.size(); ++i)
        text += u"\r\n" + routeLines.at(i);
    return text;
}

} // namespace kavro::orders
