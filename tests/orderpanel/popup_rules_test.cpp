// The pop-up panels' text rules: the logistics page, courier codes, the tracking query
// and its route lines; memo replies, quick memos and their file; the description
// script's address in pages, the description's clean-up and wrapper, and item links.
#include "fake_web.h"

#include "orders/description_page.h"
#include "orders/logistics_reader.h"
#include "orders/memo_rules.h"
#include "orders/order_urls.h"
#include "orders/quick_memo_file.h"
#include "files/file_bytes.h"
#include "web/clock.h"
#include "web/codepage.h"
#include "web/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavro;
using namespace kavro::orders;
using namespace kavro::orders::test;
using namespace Qt::StringLiterals;

namespace {

// --- logistics page ---

struct PageCase {
    const char *name;
    QString page;
    // Compared whole with operator==. As the cases fill it, the first member is true only for a
    // no-shipping page, then come the tracking number and the courier name.
    LogisticsPage expected;
};
// gtest finds this overload through the argument's namespace and prints only the case name, so a
// failing case is named instead of dumped as its page text.
void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs CourierAndNumber once for each PageCase given to the instantiation below.
class LogisticsPageRead : public testing::TestWithParam<PageCase> {};

TEST_P(LogisticsPageRead, CourierAndNumber)
{
    EXPECT_EQ(ReadLogisticsPage(GetParam().page), GetParam().expected);
}

// The cases are a plain label, blanks inside the label, a name inside a link, an empty page, and a
// page without the company label. A no-shipping line wins over a company named on the same page.
// Each case without a courier gives both strings empty.
INSTANTIATE_TEST_SUITE_P(
    OrderPanel, LogisticsPageRead,
    testing::Values(
        PageCase{
            "PlainCourier",
            u"<div id=\"J_NormalLogistics\"><p> 物流公司：圆通速递 </p><p>运单号码：<em class=\"fweight\">"
            u"YT123</em></p></div>"_s,
            {false, u"YT123"_s, u"圆通速递"_s}},
        // Blanks, tabs and CR LF inside the line go; the name stays.
        PageCase{
            "BlanksStripped",
            u"<div class=\"J_NormalLogistics\">\r\n<p>物流\t公司：\r\n  EMS </p></div><em class=\"fweight\">E1</em>"_s,
            {false, u"E1"_s, u"EMS"_s}},
        // Longer than ten characters: the name is the link's text.
        PageCase{
            "CourierInsideALink",
            u"<div id=\"J_NormalLogistics\"><p>物流公司：<a href=\"http://www.sf.com/\" target=\"_blank\">"
            u"顺丰速运</a></p></div><em class=\"fweight\">SF9</em>"_s,
            {false, u"SF9"_s, u"顺丰速运"_s}},
        PageCase{"NoShipping",
                 u"<p>发货方式：无需物流</p><div id=\"J_NormalLogistics\"><p>物流公司：EMS</p></div>"_s,
                 {true, QString(), QString()}},
        // A page that timed out is empty: both values empty.
        PageCase{"EmptyPage", QString(), {false, QString(), QString()}},
        PageCase{"NoCompanyLabel",
                 u"<div id=\"J_NormalLogistics\"><p>其他</p></div>"_s,
                 {false, QString(), QString()}}));

// CourierCode matches the whole name exactly. Lower-case "ems", a trailing blank, the shorter "申通"
// and an empty name all give an empty code, while two different names may share one code.
TEST(CourierTable, ExactNamesOnly)
{
    const struct {
        QString name, code;
    } cases[] = {
        {u"EMS"_s, u"ems"_s},
        {u"EMS经济快递"_s, u"ems"_s},
        {u"ems"_s, QString()},
        {u"顺丰速运"_s, u"shunfeng"_s},
        {u"申通E物流"_s, u"shentong"_s},
        {u"全日通快递"_s, u"quanritongkuaidi"_s},
        {u"港中能达"_s, u"ganzhongnengda"_s},
        {u"顺丰速运 "_s, QString()},
        {u"申通"_s, QString()},
        {QString(), QString()},
    };
    // The name is streamed into the failure message so the failing row can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(CourierCode(c.name), c.code) << c.name.toStdString();
}

// The waiting and no-shipping headers put two blanks after the number, the full header one. With
// an empty courier and number the labels stay, followed by nothing.
TEST(LogisticsHeaders, Texts)
{
    EXPECT_EQ(LogisticsWaitingHeader(u"1001"_s), u"编号:1001  物流详情获取中,稍等."_s);
    EXPECT_EQ(NoShippingHeader(u"1001"_s), u"编号:1001  无需物流"_s);
    EXPECT_EQ(LogisticsHeader(u"1001"_s, u"EMS"_s, u"E1"_s), u"编号:1001 物流方式:EMS 单号:E1"_s);
    EXPECT_EQ(LogisticsHeader(u"1001"_s, {}, {}), u"编号:1001 物流方式: 单号:"_s);
}

TEST(TrackingQuery, AddressAndHeaders)
{
    // Read from settings the same way the code under test reads it, so the expected address holds
    // for whatever host is configured.
    const QString host = web::setting(web::keys::TrackingHost);
    // The query keeps a fixed key order and ends with the clock's date-time text, so the expected
    // address is built from the same clock call. The check after it shows "&" and "=" inside the
    // number arriving as %26 and %3D.
    EXPECT_EQ(TrackingQueryUrl(u"ems"_s, u"E1"_s),
              u"http://"_s + host +
                  u"/query?type=ems&postid=E1&id=4&valicode=&nooralce=1&sessionid="
                  u"C0DE5EED0A1B2C3D4E5F60718293A4B5.node07host&time="_s +
                  web::Clock::dateTimeText());
    // A page value cannot add keys of its own to the query.
    EXPECT_TRUE(TrackingQueryUrl(u"ems"_s, u"E1&type=x"_s).contains(u"&postid=E1%26type%3Dx&id=4&"_s));
    // The first header value is the tracking host itself. The second is the index2.html page on
    // that same host.
    EXPECT_EQ(TrackingFetchHeaders(),
              (FetchHeaders{host, u"http://"_s + host + u"/frame/app/index2.html"_s}));
}

struct RouteCase {
    const char *name;
    QString reply;
    QStringList lines;
};
void PrintTo(const RouteCase &c, std::ostream *os)
{
    *os << c.name;
}

class Route : public testing::TestWithParam<RouteCase> {};

TEST_P(Route, Lines)
{
    // RouteLines turns the raw reply text into display lines; the cases below show each reply form
    // it meets.
    EXPECT_EQ(RouteLines(GetParam().reply), GetParam().lines);
}

// A success reply gives one line per entry, time and context joined by two blanks, in reply order,
// and no line when the data list is empty. A single-quoted refusal gives "错误:" plus status, a
// blank and the message. An empty reply, or a double-quoted one whose message is not ok, gives
// just "错误: ", showing neither its status nor its message.
INSTANTIATE_TEST_SUITE_P(
    OrderPanel, Route,
    testing::Values(
        RouteCase{
            "ThreeEntriesInReplyOrder",
            uR"({"message":"ok","nu":"E1","data":[{"time":"2024-05-01 09:00","context":"已揽收","ftime":"x"},)"
            uR"({"time":"2024-05-02 10:00","context":"运输中","ftime":"y"},)"
            uR"({"time":"2024-05-03 11:00","context":"已签收","ftime":"z"}],"state":"3"})"_s,
            {u"2024-05-01 09:00  已揽收"_s, u"2024-05-02 10:00  运输中"_s, u"2024-05-03 11:00  已签收"_s}},
        // A context that is the entry's last field has no `","` after it: empty.
        RouteCase{"ContextLastFieldIsEmpty",
                  uR"({"message":"ok","data":[{"time":"t1","context":"c1"}],"x":"y"})"_s,
                  {u"t1  "_s}},
        RouteCase{"OkWithoutEntries", uR"({"message":"ok","data":[],"x":"y"})"_s, {}},
        RouteCase{"RefusalSingleQuoted",
                  u"{'status':'201','message':'快递公司参数异常'}"_s,
                  {u"错误:201 快递公司参数异常"_s}},
        RouteCase{"TimedOutReply", QString(), {u"错误: "_s}},
        RouteCase{"OtherStatus", uR"({"message":"not ok","status":"2"})"_s, {u"错误: "_s}}));

// The first route line is left out. Three lines give the header plus the second and third, each
// after a CR LF, and a single line gives the header alone.
TEST(LogisticsChat, HeaderAndRouteFromTheSecondLine)
{
    const QString header = u"编号:1 物流方式:EMS 单号:E1"_s;
    EXPECT_EQ(LogisticsChatText(header, {u"a"_s, u"b"_s, u"c"_s}), header + u"\r\nb\r\nc"_s);
    EXPECT_EQ(LogisticsChatText(header, {u"a"_s}), header);
    EXPECT_EQ(LogisticsChatText(u"编号:1  无需物流"_s, {}), u"编号:1  无需物流"_s);
}

// --- memo ---

struct MemoCase {
    const char *name;
    QString reply;
    // As the cases fill it: whether the read succeeded, then the memo text.
    MemoRead read;
};
void PrintTo(const MemoCase &c, std::ostream *os)
{
    *os << c.name;
}

class MemoReply : public testing::TestWithParam<MemoCase> {};

TEST_P(MemoReply, Read)
{
    EXPECT_EQ(ReadMemoReply(GetParam().reply), GetParam().read);
}

// The no-memo notice reads as a success with an empty memo. An empty reply, a reply starting with
// "错误:", an HTML page or a sign-in form all read as failures with no memo.
INSTANTIATE_TEST_SUITE_P(
    OrderPanel, MemoReply,
    testing::Values(
        MemoCase{"Memo", u"发顺丰\r\n周五前"_s, {true, u"发顺丰\r\n周五前"_s}},
        MemoCase{"NoMemoYet", u"暂时没有备忘信息"_s, {true, QString()}},
        MemoCase{"EmptyReplyFailed", QString(), {false, QString()}},
        MemoCase{"ErrorFailed", u"错误:超时"_s, {false, QString()}},
        MemoCase{"PageFailed", u"<!DOCTYPE html><html><body>x</body></html>"_s, {false, QString()}},
        MemoCase{"SignInPageFailed", u"<form><input id=\"TPL_username_1\"></form>"_s, {false, QString()}},
        // "错误:" only counts at the start.
        MemoCase{"ErrorInsideIsAMemo", u"上次 错误:地址"_s, {true, u"上次 错误:地址"_s}}));

// Only the sold-items title counts as a saved memo here; an error title or an empty reply does
// not. MemoForSave drops every tab but keeps line breaks, so "a\tb\t\r\nc" becomes "ab\r\nc".
TEST(MemoSave, SuccessTestAndTabs)
{
    EXPECT_TRUE(MemoSaveSucceeded(u"<title>已卖出的宝贝</title>"_s));
    EXPECT_FALSE(MemoSaveSucceeded(u"<title>出错了</title>"_s));
    EXPECT_FALSE(MemoSaveSucceeded(QString()));
    EXPECT_EQ(MemoForSave(u"a\tb\t\r\nc"_s), u"ab\r\nc"_s);
}

TEST(QuickMemos, PlaceholdersEverywhereInOrder)
{
    const QStringList defaults = DefaultQuickMemos();
    // Asserted so the at(3) and at(0) calls below cannot index past the list.
    ASSERT_EQ(defaults.size(), 5);
    // The fourth default for an account whose ":" is kept as "=".
    EXPECT_EQ(FillQuickMemo(defaults.at(3), u"14:21:37"_s, u"2024/5/6"_s, u"shop=cs1"_s, u"1001"_s),
              u"下次来优惠5元 shop=cs1  2024/5/6-14:21:37 "_s);
    // The arguments are template, time, date, account and order number. Every occurrence of a
    // placeholder is filled, not just the first: order "9" lands twice. In the fourth default the
    // date text, a "-" and the time text are joined.
    EXPECT_EQ(FillQuickMemo(u"【订单编号】/【订单编号】【帐号】"_s, u"t"_s, u"d"_s, u"u"_s, u"9"_s),
              u"9/9u"_s);
    // Filled with t, d, u and 9, the first default shows its placeholders in the order date, time,
    // account, order number.
    EXPECT_EQ(FillQuickMemo(defaults.at(0), u"t"_s, u"d"_s, u"u"_s, u"9"_s), u"支持标签有 d t u 9"_s);
    // A template with no placeholder comes back unchanged.
    EXPECT_EQ(FillQuickMemo(u"无标签"_s, u"t"_s, u"d"_s, u"u"_s, u"9"_s), u"无标签"_s);
}

TEST(QuickMemoFile, LinesEncodedWithCrLf)
{
    // "A" is 0041, "包" is 5305; each byte XOR 57, low byte first.
    EXPECT_EQ(EncodeQuickMemoFile({u"A包"_s, QString(), u"A"_s}), QByteArray("78393C6A\r\n\r\n7839\r\n"));
    // Decoding reverses the encoding; an empty line between two CR LFs gives an empty string.
    EXPECT_EQ(DecodeQuickMemoFile("78393C6A\r\n\r\n7839\r\n"), (QStringList{u"A包"_s, QString(), u"A"_s}));
    // Bare LF separators, lower-case hex digits and a missing final line break are all accepted.
    EXPECT_EQ(DecodeQuickMemoFile("7839\n78393c6a"), (QStringList{u"A"_s, u"A包"_s}));
    // No bytes decode to an empty list.
    EXPECT_EQ(DecodeQuickMemoFile(QByteArray()), QStringList());
    // The defaults survive a round trip, so a file written with them reads back as the defaults.
    EXPECT_EQ(DecodeQuickMemoFile(EncodeQuickMemoFile(DefaultQuickMemos())), DefaultQuickMemos());
}

TEST(QuickMemoFile, MissingCreatedUnreadableLeftAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Load and Save take only the folder and always use Flag.xml inside it.
    const QString path = dir.filePath(u"Flag.xml"_s);

    // Missing: created with the defaults.
    EXPECT_EQ(LoadQuickMemos(dir.path()), (QuickMemoLoad{DefaultQuickMemos(), false}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The created file holds exactly the encoded defaults.
    EXPECT_EQ(f.readAll(), EncodeQuickMemoFile(DefaultQuickMemos()));
    f.close();

    // Saved and read back, an empty memo included; no temporary file stays.
    ASSERT_TRUE(SaveQuickMemos(dir.path(), {u"包邮"_s, QString()}));
    // The flag beside the memos is false here because the file was read.
    EXPECT_EQ(LoadQuickMemos(dir.path()), (QuickMemoLoad{{u"包邮"_s, QString()}, false}));
    // Only Flag.xml is in the folder after the save, so nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Flag.xml"_s});

    // An empty file is an empty list, not the defaults.
    ASSERT_TRUE(SaveQuickMemos(dir.path(), {}));
    EXPECT_EQ(LoadQuickMemos(dir.path()), (QuickMemoLoad{{}, false}));

    // A failed replacement leaves the old file.
    ASSERT_TRUE(SaveQuickMemos(dir.path(), {u"旧"_s}));
    // Only the next replacement fails, so the save right after it returns false.
    files::failNextReplace();
    EXPECT_FALSE(SaveQuickMemos(dir.path(), {u"新"_s}));
    EXPECT_EQ(LoadQuickMemos(dir.path()).memos, QStringList{u"旧"_s});

    // There but unreadable (a folder of that name): defaults, nothing written.
    QTemporaryDir other;
    ASSERT_TRUE(QDir(other.path()).mkdir(u"Flag.xml"_s));
    // The flag is true here, and the list is the defaults even though nothing was read.
    EXPECT_EQ(LoadQuickMemos(other.path()), (QuickMemoLoad{DefaultQuickMemos(), true}));
    EXPECT_TRUE(QFileInfo(other.filePath(u"Flag.xml"_s)).isDir());
}

// One editor operation on the list a, b, c: the row selected first, the operation, then the
// entries and the selection expected after it.
struct ListCase {
    const char *name;
    // -1 selects nothing.
    int select;
    QString op; // remove, up, down, replace, append
    QStringList entries;
    int selected;
};
void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

class QuickMemoEditorList : public testing::TestWithParam<ListCase> {};

TEST_P(QuickMemoEditorList, Operation)
{
    const ListCase &c = GetParam();
    // Every case starts from the same three entries.
    QuickMemoList list({u"a"_s, u"b"_s, u"c"_s});
    // Called before the operation. An index outside 0..2, such as 7 in the last case, leaves
    // nothing selected.
    list.select(c.select);
    if (c.op == u"remove")
        list.remove();
    else if (c.op == u"up")
        list.moveUp();
    else if (c.op == u"down")
        list.moveDown();
    else if (c.op == u"replace")
        list.replace(u"x"_s);
    else if (c.op == u"append")
        list.append(QString());
    EXPECT_EQ(list.entries(), c.entries);
    EXPECT_EQ(list.selected(), c.selected);
}

// Remove drops the selected row and clears the selection. Up and down swap with the neighbour and
// clear it, but at the first or last row nothing moves and the selection stays. Replace keeps the
// row selected; append adds at the end without selecting. With nothing selected, only append
// changes the list.
INSTANTIATE_TEST_SUITE_P(
    OrderPanel, QuickMemoEditorList,
    testing::Values(
        ListCase{"RemoveSelected", 1, u"remove"_s, {u"a"_s, u"c"_s}, -1},
        ListCase{"RemoveNothingSelected", -1, u"remove"_s, {u"a"_s, u"b"_s, u"c"_s}, -1},
        ListCase{"UpMovesAndUnselects", 2, u"up"_s, {u"a"_s, u"c"_s, u"b"_s}, -1},
        ListCase{"UpNotTheFirst", 0, u"up"_s, {u"a"_s, u"b"_s, u"c"_s}, 0},
        ListCase{"DownMovesAndUnselects", 0, u"down"_s, {u"b"_s, u"a"_s, u"c"_s}, -1},
        ListCase{"DownNotTheLast", 2, u"down"_s, {u"a"_s, u"b"_s, u"c"_s}, 2},
        ListCase{"DownNothingSelected", -1, u"down"_s, {u"a"_s, u"b"_s, u"c"_s}, -1},
        ListCase{"ReplaceSelected", 1, u"replace"_s, {u"a"_s, u"x"_s, u"c"_s}, 1},
        ListCase{"ReplaceNothingSelected", -1, u"replace"_s, {u"a"_s, u"b"_s, u"c"_s}, -1},
        ListCase{"AppendEmptyWithoutSelection", -1, u"append"_s, {u"a"_s, u"b"_s, u"c"_s, QString()}, -1},
        ListCase{"SelectOutOfRangeIsNone", 7, u"remove"_s, {u"a"_s, u"b"_s, u"c"_s}, -1}));

// --- description ---

QString descHost()
{
    // Tests read the host from settings so they hold for any configured DescHost.
    return web::setting(web::keys::DescHost);
}
QString label()
{
    return descHost().section(u'.', 0, 0);
}

TEST(DescriptionSource, ItemPageScriptOnDescHost)
{
    // The descUrl value inside g_config is taken whole, query included, with an empty header.
    const QString page =
        u"<script>var g_config={descUrl:\""_s + u"http://"_s + descHost() + u"/i7/desc.js?v=1\"};</script>"_s;
    EXPECT_EQ(SourceFromItemPage(page),
              (DescriptionSource{u"http://"_s + descHost() + u"/i7/desc.js?v=1"_s, {}}));
    EXPECT_EQ(SourceFromItemPage(u"<p>没有</p>"_s).scriptAddress, u"http://"_s + descHost());
}

TEST(DescriptionSource, BothQuoteFormsAndTheSnapshot)
{
    const QString l = label();
    // Double quotes: the address ends before `";`.
    EXPECT_EQ(
        SourceFromPage(u"<script>var u=\"http://"_s + l + u".cdn.com/d/1.js\";</script>"_s).scriptAddress,
        u"http://"_s + l + u".cdn.com/d/1.js"_s);
    // Single quotes: before "');".
    EXPECT_EQ(SourceFromPage(u"<script>load('http://"_s + l + u".cdn.com/d/2.js');</script>"_s).scriptAddress,
              u"http://"_s + l + u".cdn.com/d/2.js"_s);
    // No script: only the marker's beginning, which fetches nothing useful.
    EXPECT_EQ(SourceFromPage(u"<p>nothing</p>"_s), (DescriptionSource{u"http://"_s + l + u"."_s, {}}));

    // A snapshot page, known by its title, its edit notice and its item id, also gets a header
    // that links to the item's own page.
    const QString snapshot = u"<title>交易快照</title><p>该商品在2024-05-01 10:00已被编辑</p>"
                             u"<span>商品ID: 3355</span><script>TB.load('http://"_s +
                             l + u".cdn.com/s/3.js')</script>"_s;
    const DescriptionSource s = SourceFromPage(snapshot);
    EXPECT_EQ(s.scriptAddress, u"http://"_s + l + u".cdn.com/s/3.js"_s);
    // The header quotes the page's edit notice and adds the link text. Its href is built from the
    // id by ItemPageUrl.
    EXPECT_EQ(s.header,
              u"<a  href=\""_s + ItemPageUrl(u"3355"_s) +
                  u"\" target=\"_blank\" >该商品在2024-05-01 10:00已被编辑,点击查看最新的描述</a></br>"_s);
    // Page text in the header stays text.
    const DescriptionSource evil = SourceFromPage(
        u"交易快照 该商品在<img src=x onerror=1>已被编辑 <span>商品ID: 1\" onclick=\"x</span>"_s);
    // Both the notice part and the id part are checked. Neither the tag nor the attribute that
    // would close the href quote appears in the header.
    EXPECT_FALSE(evil.header.contains(u"<img"_s));
    EXPECT_FALSE(evil.header.contains(u"\" onclick"_s));
}

TEST(DescriptionScript, CutAndCleaned)
{
    // The text after "var desc='" loses its last three characters. With an LF ending those are the
    // quote, the semicolon and the LF.
    EXPECT_EQ(DescriptionFromScript(u"var desc='<p>好</p>';\n"_s), u"<p>好</p>"_s);
    // Exactly three characters go, whatever they are.
    EXPECT_EQ(DescriptionFromScript(u"var desc='<p>好</p>';\r\n"_s), u"<p>好</p>'"_s);
    // Two or three characters after the marker leave nothing, and four leave the first one, so a
    // short script yields an empty description rather than a failure.
    EXPECT_EQ(DescriptionFromScript(u"var desc='ab"_s), QString());
    EXPECT_EQ(DescriptionFromScript(u"var desc='abc"_s), QString());
    EXPECT_EQ(DescriptionFromScript(u"var desc='abcd"_s), u"a"_s);
    // No marker, or an empty script, gives an empty description.
    EXPECT_EQ(DescriptionFromScript(u"nothing"_s), QString());
    EXPECT_EQ(DescriptionFromScript(QString()), QString());

    // Images lose class="yui-img" and align="absMiddle", each with the blank after it. Every link,
    // whatever target it had, ends with one target="_blank" just before its href, which leaves two
    // blanks where the _self target stood.
    EXPECT_EQ(
        CleanDescription(u"<img class=\"yui-img\" align=\"absMiddle\" src=\"a.jpg\">"
                         u"<a target=\"_self\" href=\"x\">1</a><a href=\"y\" target=\"_blank\">2</a>"_s),
        u"<img src=\"a.jpg\"><a  target=\"_blank\" href=\"x\">1</a><a target=\"_blank\" href=\"y\" >2</a>"_s);
    // Without the trailing blank the class stays.
    EXPECT_EQ(CleanDescription(u"<img class=\"yui-img\">"_s), u"<img class=\"yui-img\">"_s);
}

TEST(DescriptionPage, WrapperInCodePage936)
{
    // WrapDescription puts the header and then the description into the body, after a fixed head
    // that declares charset gb2312.
    const QString page = WrapDescription(u"<a>h</a>"_s, u"<p>描述</p>"_s);
    EXPECT_TRUE(
        page.startsWith(u"<head>  <style type=\"text/css\"> img {border-width: 0px 0px 0px 0px}</style> "
                        u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />"
                        u"<title>宝贝详情</title><STYLE TYPE=\"text/CSS\">  BODY {margin: 0px}  </STYLE>  "
                        u"</head><body>"_s));
    EXPECT_TRUE(page.endsWith(u"<body><a>h</a><p>描述</p> </body></html>"_s));
    // DescriptionFileBytes gives the same page in the ANSI code page, so decoding it with FromAnsi
    // returns the wrapped text.
    const QByteArray bytes = DescriptionFileBytes(u"<a>h</a>"_s, u"<p>描述</p>"_s);
    // The non-ASCII description is checked against fixed bytes in the file.
    EXPECT_TRUE(bytes.contains("<p>\xC3\xE8\xCA\xF6</p>"));
    EXPECT_EQ(web::FromAnsi(bytes), page);
}

// LinkedItemId gives nullopt for links it does not take as item pages, such as the shop page and
// the image. An item page without an id gives an empty id instead. The id stops at the next "&".
TEST(DescriptionLinks, ItemIdOrNothing)
{
    const struct {
        QString address;
        std::optional<QString> id;
    } cases[] = {
        {u"http://item.shop.com/item.htm?id=123&spm=a1"_s, u"123"_s},
        {u"http://item.shop.com/item.htm?id=456"_s, u"456"_s},
        {u"http://detail.shop.com/item.htm?x=1&id=7&y=2"_s, u"7"_s},
        {u"http://www.shop.com/shop.htm?id=9"_s, std::nullopt},
        {u"http://img.shop.com/a.jpg"_s, std::nullopt},
        {u"http://item.shop.com/list.htm"_s, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinkedItemId(c.address), c.id) << c.address.toStdString();
}

TEST(DescriptionFavourite, ItemIdAndLink)
{
    // The id is the quoted value after itemId:. A page without it gives an empty id.
    EXPECT_EQ(FavouriteItemId(u"var g={itemId:\"3355\",sellerId:\"1\"}"_s), u"3355"_s);
    EXPECT_EQ(FavouriteItemId(u"<p>no id</p>"_s), QString());
    // The favourite address takes its host from the FavoriteHost setting and the id as a query
    // value.
    EXPECT_EQ(FavoriteUrl(u"3355"_s), u"http://"_s + web::setting(web::keys::FavoriteHost) +
                                          u"/popup/add_collection.htm?id=3355&itemtype=1&scjjc=1"_s);
}

} // namespace
