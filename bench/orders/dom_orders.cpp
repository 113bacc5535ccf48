/*
 * Reads the same order records as the marker parser, but from a Gumbo document tree built from
 * UTF-8 bytes. Document owns the parsed tree, walk does a pre-order traversal, and first and all
 * pick elements by predicates over tag, class and attributes. DomSoldItemsPage makes one Order per
 * element whose id starts with "order" and one OrderChild per "order-item" inside it.
 * DomOrderDetail takes the address, the buyer message, the seller memo and the item rows from a
 * detail page. Text comes from text, whitespace and CDATA nodes and is cleaned with the orders
 * module's own helpers, so the records can be compared field by field with the marker parser's.
 */
#include "dom_orders.h"

#include "orders/order_detail_parser.h"
#include "orders/order_texts.h"
#include "orders/page_text.h"

#include <gumbo.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace kavro::bench {

namespace {

// The tree holds the page's CR LF line ends as LF (the parser normalises them), so the
// blank stripping of the marker parser takes out LF here.
QString StripBlanks(const QString &text)
{
    QString out = orders::StripBlanks(text);
    out.remove(u'\n');
    return out;
}

// Owns the GumboOutput: the constructor parses, the destructor frees, and copying is deleted so
// the tree is freed exactly once. Node pointers from root() live only as long as the Document, so
// the page readers copy every value into QStrings before returning.
struct Document {
    explicit Document(const QByteArray &utf8)
        : output(gumbo_parse_with_options(&kGumboDefaultOptions, utf8.constData(), size_t(utf8.size())))
    {
    }
    ~Document() { gumbo_destroy_output(&kGumboDefaultOptions, output); }
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;
    const GumboNode *root() const { return output->document; }
    GumboOutput *output;
};

bool isElement(const GumboNode *n)
{
    // Template elements count as elements, so their attributes are read and their children walked.
    return n->type == GUMBO_NODE_ELEMENT || n->type == GUMBO_NODE_TEMPLATE;
}

// Null for non-element nodes and for an absent attribute; the returned string belongs to the tree.
const char *attr(const GumboNode *n, const char *name)
{
    if (!isElement(n))
        return nullptr;
    const GumboAttribute *a = gumbo_get_attribute(&n->v.element.attributes, name);
    return a ? a->value : nullptr;
}

QString attrText(const GumboNode *n, const char *name)
{
    const char *v = attr(n, name);
    return v ? QString::fromUtf8(v) : QString();
}

// Splits the class value on single spaces and compares each token exactly: "pic s50" matches "pic"
// and "s50", while "price-box" does not match "price". A tab is not a separator, and empty tokens
// from doubled spaces never match a non-empty class.
bool hasClass(const GumboNode *n, std::string_view cls)
{
    const char *v = attr(n, "class");
    if (!v)
        return false;
    std::string_view all(v);
    while (!all.empty()) {
        const size_t blank = all.find(' ');
        // With no blank left, substr(0, npos) is the whole rest, so the last token is compared
        // too.
        if (all.substr(0, blank) == cls)
            return true;
        if (blank == std::string_view::npos)
            break;
        all.remove_prefix(blank + 1);
    }
    return false;
}

bool isTag(const GumboNode *n, GumboTag tag)
{
    return isElement(n) && n->v.element.tag == tag;
}

// The document node keeps its children in v.document and elements in v.element; only those two
// node kinds may be passed.
const GumboVector &children(const GumboNode *n)
{
    return n->type == GUMBO_NODE_DOCUMENT ? n->v.document.children : n->v.element.children;
}

// Pre-order walk; the visitor returns false to skip a node's children.
template <class Visit>
void walk(const GumboNode *n, Visit &&visit)
{
    // Accepting null lets first and all run on a missing parent and find nothing, which is what
    // allows calls to chain on first's result.
    if (!n)
        return;
    // The document node itself is never given to the visitor; its children are always walked.
    if (n->type != GUMBO_NODE_DOCUMENT && !visit(n))
        return;
    // Text, comment and other non-element nodes are still visited but have no children to descend
    // into.
    if (n->type != GUMBO_NODE_DOCUMENT && !isElement(n))
        return;
    const GumboVector &kids = children(n);
    for (unsigned i = 0; i < kids.length; ++i)
        walk(static_cast<const GumboNode *>(kids.data[i]), visit);
}

template <class Pred>
const GumboNode *first(const GumboNode *root, Pred &&pred)
{
    // The subtree root is tested too, so first(row, pred) can return row itself. Once a node is
    // found the visitor returns false everywhere, so the walk descends no further and only touches
    // the remaining siblings.
    const GumboNode *found = nullptr;
    walk(root, [&](const GumboNode *n) {
        if (found)
            return false;
        if (isElement(n) && pred(n)) {
            found = n;
            return false;
        }
        return true;
    });
    return found;
}

template <class Pred>
std::vector<const GumboNode *> all(const GumboNode *root, Pred &&pred)
{
    // Matches come out in document order.
    std::vector<const GumboNode *> found;
    walk(root, [&](const GumboNode *n) {
        if (isElement(n) && pred(n)) {
            found.push_back(n);
            return false; // the records do not nest
        }
        return true;
    });
    return found;
}

// Appends the raw UTF-8 of all text, whitespace and CDATA descendants in document order; comments
// and other nodes add nothing. Collecting into one std::string means one conversion to QString per
// call.
void appendText(const GumboNode *n, std::string &out)
{
    if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE || n->type == GUMBO_NODE_CDATA) {
        out += n->v.text.text;
        return;
    }
    if (!isElement(n))
        return;
    const GumboVector &kids = n->v.element.children;
    for (unsigned i = 0; i < kids.length; ++i)
        appendText(static_cast<const GumboNode *>(kids.data[i]), out);
}

// Null gives an empty QString, so text(first(...)) is empty when nothing matches.
QString text(const GumboNode *n)
{
    if (!n)
        return {};
    std::string out;
    appendText(n, out);
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

// Everything after the first occurrence of the marker, or an empty QString when it is absent:
// "订单编号：123" with marker "订单编号：" gives "123".
QString after(const QString &text, QStringView marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? QString() : text.mid(at + marker.size());
}

// --- the sold-items page ---

orders::OrderChild listItem(const GumboNode *row)
{
    orders::OrderChild item;
    const GumboNode *name = first(row, [](const GumboNode *n) { return hasClass(n, "baobei-name"); });
    // BabyName is the text of the first link inside the first "baobei-name" element, and empty
    // when there is no such element.
    item.BabyName = name ? text(first(name, [](const GumboNode *n) { return isTag(n, GUMBO_TAG_A); })) : QString();
    item.Jiage = text(first(row, [](const GumboNode *n) { return isTag(n, GUMBO_TAG_TD) && hasClass(n, "price"); }));
    // Number comes from the num cell's title attribute, not its text.
    item.Number = attrText(first(row, [](const GumboNode *n) { return isTag(n, GUMBO_TAG_TD) && hasClass(n, "num"); }),
                           "title");
    // The picture is recognised only by its alt text matching exactly.
    const GumboNode *pic = first(row, [](const GumboNode *n) {
        const char *alt = attr(n, "alt");
        return isTag(n, GUMBO_TAG_IMG) && alt && std::strcmp(alt, "查看宝贝详情") == 0;
    });
    item.JpgUrl = pic ? attrText(pic, "src") : QString();
    const GumboNode *snap = first(row, [](const GumboNode *n) {
        const char *href = attr(n, "href");
        return isTag(n, GUMBO_TAG_A) && href && std::strstr(href, "trade_snap.htm?tradeID=");
    });
    // The rest of the href after the marker: a link ending "trade_snap.htm?tradeID=987" gives
    // "987".
    item.BabyKuaizhao = snap ? after(attrText(snap, "href"), u"trade_snap.htm?tradeID=") : QString();
    return item;
}

// True when any element in the subtree has a title attribute exactly equal to the given text.
bool hasTitle(const GumboNode *root, const char *title)
{
    return first(root, [title](const GumboNode *n) {
               const char *t = attr(n, "title");
               return t && std::strcmp(t, title) == 0;
           })
        != nullptr;
}

orders::Order order(const GumboNode *block)
{
    orders::Order o;
    o.Xinyongka = hasTitle(block, "买家已使用信用卡付款");
    o.phone = hasTitle(block, "该订单来自您的手机淘宝店铺");
    for (const GumboNode *row : all(block, [](const GumboNode *n) { return hasClass(n, "order-item"); }))
        o.items.append(listItem(row));
    const GumboNode *num = first(block, [](const GumboNode *n) { return hasClass(n, "order-num"); });
    o.OrderNum = after(text(num), u"订单编号：");
    o.Dingdanzhuangtai = text(first(block, [](const GumboNode *n) { return hasClass(n, "J_TradeStatus"); }));
    o.Chengjiaoshijian = after(text(first(block, [](const GumboNode *n) { return hasClass(n, "deal-time"); })), u"成交时间：");
    // Two cell texts joined with no separator; either part may be empty.
    o.Kuaidi = text(first(block, [](const GumboNode *n) { return hasClass(n, "post-type"); }))
        + text(first(block, [](const GumboNode *n) { return hasClass(n, "J_PostFee"); }));
    o.ZongJiage = text(first(block, [](const GumboNode *n) { return hasClass(n, "J_OrderPrice"); }));
    // The first element in the block that carries a data-nick attribute at all, whatever its tag.
    o.MaijiaID = attrText(first(block, [](const GumboNode *n) { return attr(n, "data-nick") != nullptr; }), "data-nick");
    const GumboNode *flag = first(block, [](const GumboNode *n) {
        const char *src = attr(n, "src");
        return isTag(n, GUMBO_TAG_IMG) && src && std::strstr(src, "op_memo_");
    });
    if (flag) {
        const QString src = attrText(flag, "src");
        // The part of the src between "op_memo_" and ".png": ".../op_memo_3.png" gives "3".
        o.QiziPng = orders::Between(src, u"op_memo_", u".png").toString();
    }
    return o;
}

// Searches comment nodes only, by substring; once found, the visitor returns false so the walk
// stops descending.
bool commentHolds(const GumboNode *root, const char *what)
{
    bool found = false;
    walk(root, [&](const GumboNode *n) {
        if (n->type == GUMBO_NODE_COMMENT && std::strstr(n->v.text.text, what))
            found = true;
        return !found;
    });
    return found;
}

// Searches text nodes only; whitespace and CDATA nodes are not searched.
bool textHolds(const GumboNode *root, const char *what)
{
    bool found = false;
    walk(root, [&](const GumboNode *n) {
        if (n->type == GUMBO_NODE_TEXT && std::strstr(n->v.text.text, what))
            found = true;
        return !found;
    });
    return found;
}

// --- the detail page ---

QString itemStatus(const GumboNode *cell)
{
    // Three cases, chosen by the cell's first link: a "refund-status" link gives the link's text,
    // a "refund-reason" link gives the text before the link, a space and the link's title, and
    // anything else gives the whole cell's text; CleanItemStatus then cleans the result in every
    // case.
    const GumboNode *link = first(cell, [](const GumboNode *n) { return isTag(n, GUMBO_TAG_A); });
    QString s;
    if (link && hasClass(link, "refund-status")) {
        s = StripBlanks(text(link));
    } else if (link && hasClass(link, "refund-reason")) {
        std::string before;
        const GumboVector &kids = cell->v.element.children;
        // Stops at the link only when the link is a direct child of the cell; otherwise every
        // child is collected.
        for (unsigned i = 0; i < kids.length && kids.data[i] != link; ++i)
            appendText(static_cast<const GumboNode *>(kids.data[i]), before);
        s = StripBlanks(QString::fromUtf8(before.data(), qsizetype(before.size()))) + u' ' + attrText(link, "title");
    } else {
        s = StripBlanks(text(cell));
    }
    return orders::CleanItemStatus(std::move(s));
}

orders::OrderChild detailItem(const GumboNode *row)
{
    // The first td with the given class in the row, or null; text, all and first on a null cell
    // then give empty results.
    auto cell = [row](const char *cls) {
        return first(row, [cls](const GumboNode *n) { return isTag(n, GUMBO_TAG_TD) && hasClass(n, cls); });
    };
    orders::OrderChild item;
    const GumboNode *name = first(cell("item"), [](const GumboNode *n) { return hasClass(n, "name"); });
    item.BabyName = attrText(first(name, [](const GumboNode *n) { return isTag(n, GUMBO_TAG_A); }), "title");

    QStringList props;
    for (const GumboNode *span : all(cell("sku"), [](const GumboNode *n) { return isTag(n, GUMBO_TAG_SPAN); }))
        props.append(StripBlanks(text(span)));
    // SKU is the stripped text of each span in the sku cell, joined by single spaces.
    item.SKU = props.join(u' ');

    const GumboNode *discount = cell("discount");
    const std::vector<const GumboNode *> lines = all(discount, [](const GumboNode *n) { return isTag(n, GUMBO_TAG_LI); });
    // Without li elements the whole discount cell's text is used; with them, each line is stripped
    // and the lines are joined by single spaces.
    if (lines.empty()) {
        item.Youhui = StripBlanks(text(discount));
    } else {
        QStringList parts;
        for (const GumboNode *li : lines)
            parts.append(StripBlanks(text(li)));
        item.Youhui = parts.join(u' ');
    }
    item.Jiage = text(cell("price"));
    item.Number = text(cell("num"));
    item.Zhuantai = itemStatus(cell("status"));
    // The picture holder must carry both the "pic" and the "s50" class.
    const GumboNode *pic = first(row, [](const GumboNode *n) { return hasClass(n, "pic") && hasClass(n, "s50"); });
    QString src = attrText(first(pic, [](const GumboNode *n) { return isTag(n, GUMBO_TAG_IMG); }), "src");
    // Removes one trailing space only.
    if (src.endsWith(u' '))
        src.chop(1);
    item.JpgUrl = src;
    return item;
}

} // namespace

orders::SoldItemsPage DomSoldItemsPage(const QByteArray &utf8)
{
    orders::SoldItemsPage out;
    // An empty page gives ReAuthorise without parsing.
    if (utf8.isEmpty()) {
        out.outcome = orders::ListOutcome::ReAuthorise;
        return out;
    }
    const Document doc(utf8);
    const GumboNode *root = doc.root();
    // The token is read before the outcome checks, so it is filled for NoMatch and NoContent pages
    // as well.
    out.TbToken = attrText(first(root, [](const GumboNode *n) {
                               const char *name = attr(n, "name");
                               return isTag(n, GUMBO_TAG_INPUT) && name && std::strcmp(name, "_tb_token_") == 0;
                           }),
                           "value");
    // The no-match text wins over a missing marker comment; orders are read only when the comment
    // is present.
    if (textHolds(root, "没有符合条件的宝贝")) {
        out.outcome = orders::ListOutcome::NoMatch;
        return out;
    }
    if (!commentHolds(root, "begin 订单块list begin")) {
        out.outcome = orders::ListOutcome::NoContent;
        return out;
    }
    out.outcome = orders::ListOutcome::Orders;
    // Any element whose id starts with "order"; all does not search inside a matched block, so an
    // element inside it whose id also starts with "order" is not taken as another block.
    for (const GumboNode *block : all(root, [](const GumboNode *n) {
             const char *id = attr(n, "id");
             return id && std::strncmp(id, "order", 5) == 0;
         }))
        out.orders.append(order(block));
    return out;
}

orders::OrderDetail DomOrderDetail(const QByteArray &utf8)
{
    orders::OrderDetail d;
    const Document doc(utf8);
    const GumboNode *root = doc.root();

    const GumboNode *info = first(root, [](const GumboNode *n) { return hasClass(n, "logistics-info"); });
    const std::vector<const GumboNode *> rows = all(info, [](const GumboNode *n) { return isTag(n, GUMBO_TAG_TR); });
    if (!rows.empty()) {
        // The first row holds the address; its text is stripped, the label is removed, and the
        // rest goes to AddressTextFromRow.
        QString row = StripBlanks(text(rows.front()));
        row.remove(u"收货地址："_s);
        d.AddressText = orders::AddressTextFromRow(row);
    }
    for (const GumboNode *row : rows) {
        const QString head = StripBlanks(text(first(row, [](const GumboNode *n) { return isTag(n, GUMBO_TAG_TH); })));
        // An exact match on the stripped header text; hasBuyerMessage is set even when the message
        // cell is empty, and if several rows match, the last one wins.
        if (head == u"买家留言：") {
            d.hasBuyerMessage = true;
            d.BuyerMessage = StripBlanks(text(first(row, [](const GumboNode *n) { return isTag(n, GUMBO_TAG_TD); })));
        }
    }

    QString memo;
    // The memo is the text of the bz div's children after its first br; empty text becomes
    // kNoMemo.
    if (const GumboNode *bz = first(root, [](const GumboNode *n) { return isTag(n, GUMBO_TAG_DIV) && hasClass(n, "bz"); })) {
        bool afterBreak = false;
        std::string collected;
        const GumboVector &kids = bz->v.element.children;
        for (unsigned i = 0; i < kids.length; ++i) {
            const auto *kid = static_cast<const GumboNode *>(kids.data[i]);
            if (afterBreak)
                appendText(kid, collected);
            // Set after the append test, so the br itself and everything before it add nothing.
            afterBreak = afterBreak || isTag(kid, GUMBO_TAG_BR);
        }
        memo = StripBlanks(QString::fromUtf8(collected.data(), qsizetype(collected.size())));
    }
    d.SellerMemo = memo.isEmpty() ? orders::texts::kNoMemo.toString() : memo;

    const GumboNode *body = first(root, [](const GumboNode *n) { return isTag(n, GUMBO_TAG_TBODY) && hasClass(n, "order"); });
    // Item rows are tr elements that contain a td with class "item"; rows inside a matched row are
    // not searched.
    for (const GumboNode *row : all(body, [](const GumboNode *n) {
             return isTag(n, GUMBO_TAG_TR) && first(n, [](const GumboNode *c) { return isTag(c, GUMBO_TAG_TD) && hasClass(c, "item"); });
         }))
        d.items.append(detailItem(row));
    return d;
}

} // namespace kavro::bench
