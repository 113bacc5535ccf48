#pragma once
// The item description viewer's text work: where the description script of a page is,
// the description cut out of the script and cleaned, the small page it is wrapped in,
// the item a link inside it leads to, and the item id of the favourites link.
#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace kavro::orders {

namespace texts {
inline constexpr QStringView kDescriptionFile = u"Description.html";
inline constexpr QStringView kOpenItemPageTip = u"在默认浏览器中打开宝贝页面";
inline constexpr QStringView kSendFavouriteTip = u"将收藏链接发送到旺旺";
inline constexpr QStringView kCloseDescriptionTip = u"关闭宝贝描述";
inline constexpr QStringView kFavouriteError = u"收藏链接获取错误";
inline constexpr QStringView kErrorTitle = u"错误";
} // namespace texts

// The head of the wrapper page, exactly.
extern const QStringView kDescriptionHead;

// The first dot-separated label of DescHost ("desc" of "desc.shop.com"): description
// addresses in pages start with "http://" + label.
QString DescLabel();

// Where a description script is, and the header shown above the description.
struct DescriptionSource {
    QString scriptAddress;
    QString header; // empty, or the snapshot's link to the current description
    friend bool operator==(const DescriptionSource &, const DescriptionSource &) = default;
};
// An item page: the script is on DescHost, at the path after the host's name.
DescriptionSource SourceFromItemPage(const QString &itemPage);
// A trade snapshot ("交易快照": the snapshot note and a link to the item) or another page
// that embeds a description script (its address ends in `";` or in "');").
DescriptionSource SourceFromPage(const QString &page);

// The description in a script: after "var desc='", less its last three characters
// (empty when the marker is missing or fewer than three characters follow it).
QString DescriptionFromScript(const QString &script);
// Frames, alignments and link targets taken out; every link asks for a new window.
QString CleanDescription(const QString &description);
// head + header + description + " </body></html>"
QString WrapDescription(const QString &header, const QString &description);
// The page as written to Description.html: code page 936 bytes.
QByteArray DescriptionFileBytes(const QString &header, const QString &description);

// The item a link inside a description leads to: for an address holding "item", the
// text after "id=" up to the first "&". nullopt for any other link.
std::optional<QString> LinkedItemId(const QString &address);

// The item id an item page gives for its favourites link (`itemId:"` ... `",`).
QString FavouriteItemId(const QString &page);

} // namespace kavro::orders
