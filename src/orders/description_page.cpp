/*
 * Turns marketplace pages into a viewable item description. It finds the description script's
 * address on an item page, a trade snapshot or another page, cuts the description out of the
 * fetched script, and strips some attributes from it. The result is wrapped in a fixed page head
 * declaring gb2312, and that page is written as code page 936 bytes. The DescHost setting is read
 * again on each call. The link helpers recover an item id from a clicked link or from an item
 * page.
 */
#include "description_page.h"

#include "order_urls.h"
#include "page_text.h"
#include "web/codepage.h"
#include "web/encoders.h"
#include "web/settings.h"
#include "web/text_between.h"

namespace kavro::orders {

using web::TextBetween;

const QStringView kDescriptionHead =
    u"<head>  <style type=\"text/css\"> img {border-width: 0px 0px 0px 0px}</style> <meta "
    u"http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" /><title>宝贝详情</title><STYLE "
    u"TYPE=\"text/CSS\">  BODY {margin: 0px}  </STYLE>  </head><body>";

QString DescLabel()
{
    // "desc.shop.com" gives "desc"; a host with no dot is returned whole.
    const QString host = web::setting(web::keys::DescHost);
    const qsizetype dot = host.indexOf(u'.');
    return dot < 0 ? host : host.left(dot);
}

DescriptionSource SourceFromItemPage(const QString &itemPage)
{
    const QString host = web::setting(web::keys::DescHost);
    return {u"http://" + host + TextBetween(itemPage, host, QStringLiteral("\"")), QString()};
}

DescriptionSource SourceFromPage(const QString &page)
{
    const QString marker = u"http://" + DescLabel();
    if (!page.contains(u"交易快照")) {
        const QString r = TextBetween(page, marker, QStringLiteral("</script>"));
        const QString end = r.contains(u'"') ? QStringLiteral("\";") : QStringLiteral("');");
        return {marker + u'.' + TextBetween(r, QStringLiteral("."), end), QString()};
    }
    // The note and the item id are page text: the note goes in as text, the id
    // form-encoded, so neither can add markup of its own to the header.
    const QString note = u"该商品在" +
                         TextBetween(page, QStringLiteral("该商品在"), QStringLiteral("已被编辑")) +
                         u"已被编辑,点击查看最新的描述";
    const QString itemId = TextBetween(page, QStringLiteral("商品ID: "), QStringLiteral("</span>"));
    const QString header = u"<a  href=\"" + ItemPageUrl(web::FormEncodeGbk(itemId)) +
                           u"\" target=\"_blank\" >" + note.toHtmlEscaped() + u"</a></br>";
    // The snapshot's script address runs from the marker to "')".
    return {marker + TextBetween(page, marker, QStringLiteral("')")), header};
}

QString DescriptionFromScript(const QString &script)
{
    constexpr QStringView marker = u"var desc='";
    const qsizetype at = script.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype from = at + marker.size();
    // The last three characters of the whole script are dropped, for example the closing "');" of
    // "var desc='<p>x</p>');".
    if (script.size() - from < 3)
        return {};
    return script.mid(from, script.size() - from - 3);
}

QString CleanDescription(const QString &description)
{
    const QString cleaned = RemoveAll(description, {u"class=\"yui-img\" ", u"align=\"absMiddle\" ",
                                                    u"target=\"_self\"", u"target=\"_blank\""});
    // Existing _self and _blank targets are removed first, so every " href=" that follows gets
    // exactly one target attribute.
    return ReplaceAll(cleaned, u" href=", u" target=\"_blank\" href=");
}

QString WrapDescription(const QString &header, const QString &description)
{
    return kDescriptionHead + header + description + u" </body></html>";
}

QByteArray DescriptionFileBytes(const QString &header, const QString &description)
{
    // ToAnsi gives the code page bytes that match the gb2312 charset declared in kDescriptionHead.
    return web::ToAnsi(WrapDescription(header, description));
}

std::optional<QString> LinkedItemId(const QString &address)
{
    if (!address.contains(u"item"))
        return std::nullopt;
    // ".../item.htm?id=123&spm=x" gives "123"; with no "&" the whole text after "id=" is the id.
    QString id = TextBetween(address, QStringLiteral("id="), QString());
    const qsizetype amp = id.indexOf(u'&');
    if (amp >= 0)
        id.truncate(amp);
    return id;
}

QString FavouriteItemId(const QString &page)
{
    // An empty result means the page had no favourites marker; texts::kFavouriteError is the
    // message for that case.
    return TextBetween(page, QStringLiteral("itemId:\""), QStringLiteral("\","));
}

} // namespace kavro::orders
