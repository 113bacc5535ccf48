/*
 * Runs the description viewer's fetch sequences and reports each result to a DescriptionSink.
 * ShowSnapshot and FollowLink set the sink's address and then call GetBaby. GetBaby finds the
 * description script address, either in a page's text or in an item page it fetches first, fetches
 * the script, then wraps and writes the cleaned description before showing it. SendFavourite
 * fetches the address in the sink's box again and hands either a favourites link or an error to
 * the sink. A shared alive flag is cleared by the destructor and checked after every wait, so a
 * task that wakes late touches no destroyed flow.
 */
#include "orders/panel/description_flow.h"

#include "files/file_bytes.h"
#include "orders/description_page.h"
#include "orders/order_urls.h"
#include "web/reply_caps.h"
#include "web/encoders.h"

#include <QFile>

namespace kavro::orders {

DescriptionSink::~DescriptionSink() = default;

DescriptionFlow::DescriptionFlow(DescriptionSink &sink, PageFetch get, PageFetch server, QString folder)
    : m_sink(sink),
      m_get(std::move(get)),
      m_server(std::move(server)),
      m_folder(std::move(folder))
{
}

DescriptionFlow::~DescriptionFlow()
{
    *m_alive = false;
}

QString DescriptionFlow::filePath() const
{
    return m_folder + u'/' + texts::kDescriptionFile;
}

QCoro::Task<> DescriptionFlow::ShowSnapshot(QString snapshotId)
{
    // The id comes from a page: form-encoded, it cannot add keys of its own.
    const QString address = TradeSnapshotUrl(web::FormEncodeGbk(snapshotId));
    m_sink.setAddress(address);
    const FetchHeaders headers = SnapshotFetchHeaders();
    const std::shared_ptr<bool> alive = m_alive;
    // The fetcher is copied into the coroutine frame rather than called through the flow's member.
    PageFetch fetch = m_server;
    const QString page = co_await fetch(address, headers.host, headers.referer, web::caps::kSnapshotPage);
    if (!*alive)
        co_return;
    // false: the snapshot page's own text embeds the description script address.
    co_await GetBaby(page, false);
}

QCoro::Task<> DescriptionFlow::GetBaby(QString source, bool fetchItemPage)
{
    // After every wait: once the flow is gone, nothing here may be touched.
    const std::shared_ptr<bool> alive = m_alive;
    PageFetch get = m_get;
    DescriptionSource where;
    if (fetchItemPage) {
        const QString itemId = web::FormEncodeGbk(source);
        const FetchHeaders headers = ItemPageFetchHeaders(itemId);
        const QString page = co_await get(ItemPageUrl(itemId), headers.host, headers.referer, web::caps::kItemPage);
        if (!*alive)
            co_return;
        where = SourceFromItemPage(page);
    } else {
        where = SourceFromPage(source);
    }
    // The script is fetched with no host and no referer.
    const QString script = co_await get(where.scriptAddress, {}, {}, web::caps::kDescriptionScript);
    if (!*alive)
        co_return;
    const QByteArray page =
        DescriptionFileBytes(where.header, CleanDescription(DescriptionFromScript(script)));
    const QString path = filePath();
    // On success the shown bytes are exactly the written ones. On failure the old file is read
    // back; if that cannot be opened either, nothing is shown.
    if (files::WriteFileBytes(page, path)) {
        m_sink.showDescription(page);
        co_return;
    }
    // Not written: the description before stays on show.
    QFile old(path);
    if (old.open(QIODevice::ReadOnly))
        m_sink.showDescription(old.readAll());
}

QCoro::Task<> DescriptionFlow::FollowLink(QString address)
{
    const std::optional<QString> itemId = LinkedItemId(address);
    // An address that yields no item id ends here, leaving the address box unchanged.
    if (!itemId)
        co_return;
    m_sink.setAddress(ItemPageUrl(web::FormEncodeGbk(*itemId)));
    co_await GetBaby(*itemId, true);
}

QCoro::Task<> DescriptionFlow::SendFavourite()
{
    const std::shared_ptr<bool> alive = m_alive;
    const FetchHeaders headers = SnapshotFetchHeaders();
    PageFetch fetch = m_server;
    // The page fetched is whatever the address box holds, as ShowSnapshot or FollowLink last set
    // it.
    const QString page = co_await fetch(m_sink.address(), headers.host, headers.referer, web::caps::kSnapshotPage);
    if (!*alive)
        co_return;
    const QString itemId = FavouriteItemId(page);
    // An empty item id means the page held no favourites item, and the sink reports the error.
    if (itemId.isEmpty())
        m_sink.favouriteError();
    else
        m_sink.putInputText(FavoriteUrl(web::FormEncodeGbk(itemId)));
}

} // namespace kavro::orders
