// The item description viewer's replies, as parts: a trade snapshot (or an older page that
// loads the description), an item page, the description script, an address clicked inside
// the description. Each is decoded as the HTTP helpers do and goes the viewer's way: the
// script's address and the header from the pages, the description cut out of the script,
// cleaned, wrapped and turned into the file's bytes, the item a link leads to, the
// favourites link's item id.
#include "orders/description_page.h"
#include "orders/fuzz_inputs.h"
#include "orders/order_urls.h"
#include "browser/address_url.h"
#include "web/encoders.h"

#include <cstdlib>

using namespace kavro;
using namespace kavro::orders;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::UseSubstituteHosts();
    const QList<QString> parts = fuzz::DecodedParts(data, size, 4);
    const QString snapshot = fuzz::PartAt(parts, 0);
    const QString itemPage = fuzz::PartAt(parts, 1);

    const DescriptionSource fromSnapshot = SourceFromPage(snapshot);
    // The header is ours: the page's note and id may add text, never markup.
    if (!fromSnapshot.header.isEmpty() && fromSnapshot.header.count(u'<') != 3)
        std::abort();
    browser::addressUrl(fromSnapshot.scriptAddress);
    const DescriptionSource fromItem = SourceFromItemPage(itemPage);
    browser::addressUrl(fromItem.scriptAddress);

    const QString description = CleanDescription(DescriptionFromScript(fuzz::PartAt(parts, 2)));
    DescriptionFileBytes(fromSnapshot.header, description);

    if (const std::optional<QString> id = LinkedItemId(fuzz::PartAt(parts, 3)))
        ItemPageUrl(web::FormEncodeGbk(*id));
    for (const QString &page : {snapshot, itemPage}) {
        const QString id = FavouriteItemId(page);
        if (!id.isEmpty())
            FavoriteUrl(web::FormEncodeGbk(id));
    }
    return 0;
}
