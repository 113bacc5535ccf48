// Trade snapshots, item pages, description scripts and the favourites page against the
// order module's own description reader: the snapshot header, both quote forms of the
// script address, a snapshot without a script, the description's pictures and links, the
// favourites item id, and the per-address faults.
#include "market_fixture.h"

#include "orders/description_page.h"
#include "orders/order_urls.h"
#include "web/http.h"

#include "support/http/run_task.h"

#include <set>

using namespace kavro;
using namespace kavro::simweb;
using namespace kavro::simweb::test;
using namespace Qt::StringLiterals;

namespace {

class SimWebDescription : public MarketTest {
protected:
    // As the viewer fetches a snapshot and the favourites look-up: no cookies.
    static QString snapshotPage(const SimItem &item)
    {
        const orders::FetchHeaders h = orders::SnapshotFetchHeaders();
        return kavro::test::runTask(
            web::HttpGetServer(orders::TradeSnapshotUrl(item.snapshotId), h.host, h.referer));
    }
    static QString itemPage(const QString &itemId)
    {
        const orders::FetchHeaders h = orders::ItemPageFetchHeaders(itemId);
        return get(orders::ItemPageUrl(itemId), h.host, h.referer);
    }
    static QString scriptAddress(const SimItem &item)
    {
        return u"http://"_s + market().hosts().desc + u"/i3/desc/"_s + item.itemId + u".js"_s;
    }
    static QList<SimItem> allItems()
    {
        QList<SimItem> items;
        for (const SimOrder &o : market().data().orders)
            items.append(o.items);
        return items;
    }
    static SimItem itemOfForm(SnapshotForm form)
    {
        for (const SimItem &item : allItems()) {
            if (item.snapshotForm == form)
                return item;
        }
        return {};
    }
};

} // namespace

// Every item's snapshot: the script address (both quote forms), the header of the
// snapshot form, the favourites item id; the page without a script gives neither.
TEST_F(SimWebDescription, SnapshotsInEveryForm)
{
    std::set<SnapshotForm> forms;
    for (const SimItem &item : allItems()) {
        SCOPED_TRACE(item.snapshotId.toStdString());
        forms.insert(item.snapshotForm);
        const QString page = snapshotPage(item);
        const orders::DescriptionSource source = orders::SourceFromPage(page);
        if (item.snapshotForm == SnapshotForm::NoScript) {
            EXPECT_FALSE(source.scriptAddress.startsWith(scriptAddress(item)));
            EXPECT_TRUE(source.header.isEmpty());
            EXPECT_TRUE(orders::FavouriteItemId(page).isEmpty());
            continue;
        }
        EXPECT_TRUE(source.scriptAddress.startsWith(scriptAddress(item) + u"?t="_s))
            << source.scriptAddress.toStdString();
        EXPECT_EQ(orders::FavouriteItemId(page), item.itemId);
        if (item.snapshotForm == SnapshotForm::Snapshot) {
            EXPECT_TRUE(source.header.contains(u"该商品在"_s +
                                               item.editedAt.toString(u"yyyy-MM-dd HH:mm:ss"_s) +
                                               u"已被编辑,点击查看最新的描述"_s));
            EXPECT_TRUE(source.header.contains(orders::ItemPageUrl(item.itemId)));
        } else {
            EXPECT_TRUE(source.header.isEmpty());
        }
    }
    EXPECT_EQ(forms.size(), 4u);
}

// The script behind a snapshot: the description with its pictures, a link to another
// item of the data set, a link elsewhere, and the script a viewer must not run.
TEST_F(SimWebDescription, DescriptionScriptAndItsLinks)
{
    const SimItem item = itemOfForm(SnapshotForm::Snapshot);
    const QString script = get(orders::SourceFromPage(snapshotPage(item)).scriptAddress);
    const QString desc = orders::DescriptionFromScript(script);
    ASSERT_TRUE(desc.startsWith(u"<p><img class=\"yui-img\" align=\"absMiddle\" src=\"http://"_s))
        << desc.toStdString();
    EXPECT_TRUE(desc.contains(item.title));
    EXPECT_TRUE(desc.endsWith(u"</script>"_s));
    EXPECT_TRUE(desc.contains(u"file:///"_s));
    EXPECT_TRUE(desc.contains(u"window.open("_s));

    const QString cleaned = orders::CleanDescription(desc);
    EXPECT_FALSE(cleaned.contains(u"class=\"yui-img\" "_s));
    // Every link: its address, and the item it leads to.
    QStringList linked, elsewhere;
    for (qsizetype at = cleaned.indexOf(u" href=\""_s); at >= 0;
         at = cleaned.indexOf(u" href=\""_s, at + 1)) {
        const qsizetype start = at + 7;
        const QString address =
            cleaned.mid(start, cleaned.indexOf(u'"', start) - start).replace(u"&amp;"_s, u"&"_s);
        if (const auto id = orders::LinkedItemId(address))
            linked.append(*id);
        else
            elsewhere.append(address);
    }
    ASSERT_EQ(linked.size(), 1);
    EXPECT_EQ(elsewhere.size(), 1);
    EXPECT_NE(linked[0], item.itemId);
    const SimItem *other = market().data().itemById(linked[0]);
    ASSERT_NE(other, nullptr);

    // Following that link: the item page gives the other item's script and favourites id.
    const QString page = itemPage(linked[0]);
    EXPECT_EQ(orders::SourceFromItemPage(page).scriptAddress, scriptAddress(*other));
    EXPECT_EQ(orders::FavouriteItemId(page), other->itemId);
    EXPECT_TRUE(orders::DescriptionFromScript(get(scriptAddress(*other))).contains(other->title));
    EXPECT_TRUE(orders::SourceFromItemPage(itemPage(u"404404"_s))
                    .scriptAddress.endsWith(u"://"_s + market().hosts().desc));

    // The description's pictures are served.
    const qsizetype src = desc.indexOf(u"src=\""_s) + 5;
    const QString picture = desc.mid(src, desc.indexOf(u'"', src) - src);
    const QString body = get(picture);
    EXPECT_FALSE(body.isEmpty());
}

TEST_F(SimWebDescription, FavouritePage)
{
    const SimItem item = itemOfForm(SnapshotForm::Snapshot);
    EXPECT_TRUE(get(orders::FavoriteUrl(item.itemId)).contains(item.title));
    bool asked = false;
    for (const SeenRequest &r : market().requests())
        asked |= r.host == market().hosts().favorite && r.params.value(u"id"_s) == item.itemId;
    EXPECT_TRUE(asked);
}

TEST_F(SimWebDescription, FaultsPerAddress)
{
    const SimItem item = itemOfForm(SnapshotForm::DoubleQuoted);
    struct Case {
        const char *name;
        QString path;
        Fault fault;
        bool scriptFound;
        bool descriptionRead;
    };
    const QString descPath = u"/i3/desc/"_s + item.itemId + u".js"_s;
    const QList<Case> cases = {
        {"snapshot empty", u"/trade/detail/trade_snap.htm"_s, Fault::empty(), false, false},
        {"snapshot error", u"/trade/detail/trade_snap.htm"_s, Fault::errorPage(503), false, false},
        {"snapshot late", u"/trade/detail/trade_snap.htm"_s, Fault::delayed(300), true, true},
        {"script empty", descPath, Fault::empty(), true, false},
        {"script error", descPath, Fault::errorPage(500), true, false},
        {"script cut short", descPath, Fault::truncated(8), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        market().clearFaults();
        market().setFault(c.path, c.fault);
        const orders::DescriptionSource source = orders::SourceFromPage(snapshotPage(item));
        EXPECT_EQ(source.scriptAddress.startsWith(scriptAddress(item)), c.scriptFound);
        const QString desc = orders::DescriptionFromScript(get(source.scriptAddress));
        EXPECT_EQ(desc.contains(item.title), c.descriptionRead);
    }
}
