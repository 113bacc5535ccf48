/*
 * Tests BuyerCard through hooks that the Fixture supplies. get records each request with its
 * completion callback, so a test answers lookups in any order; the other hooks count calls or
 * collect told messages. Table-driven sequences of show, answer and type steps check the shown
 * percentage, background picture, neutral count, white id and request count after every step. The
 * other tests cover request addresses, where a reply is stored, reloading from the notes file,
 * memo writes and the hint, and failed writes through files::failNextReplace, as well as a damaged
 * file.
 */
#include "aid/buyer_card.h"

#include "files/file_bytes.h"
#include "files/text_codec.h"
#include "print.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <variant>

using namespace kavro::aid;
using namespace Qt::StringLiterals;

namespace {

// The host passed to the card; the expected addresses and the referer are built on it.
const QString kHost = u"credit.test"_s;

// The first reply carries the key of the second, the second the figures.
QString firstReply(const QString &key)
{
    // A first reply: the text before *number10* goes into the second request's address, as
    // RequestsCarryTheAddressesAndTheFullHeaderSet expects.
    return u"{\"GerenDangxianzhi\":\""_s + key + u"*number10*\"}"_s;
}
QString figuresReply(const QString &percentage)
{
    // A second reply: zhongping is the neutral count, chaping the next figure, zcpBL the
    // percentage and Buyer the total, all read into taobao in that order.
    return u"{\"zhongping\":\"3\",\"chaping\":\"1\"},\"zcpBL\":\""_s + percentage + u"\",\"Buyer\":1234,\"x\":0}"_s;
}

// One captured call of hooks.get; done stays set until a test answers it.
struct Request {
    QString address;
    QString host;
    QString referer;
    std::function<void(const QString &)> done;
};

class Fixture {
public:
    Fixture()
    {
        path = dir.filePath(u"BuyersData.xml"_s);
        makeCard();
    }

    void makeCard()
    {
        card.reset(); // the old card goes before a new one reads the file
        BuyerCardHooks hooks;
        // The request is only recorded, so no lookup goes further until answer() calls its
        // callback.
        hooks.get = [this](const QString &address, const QString &host, const QString &referer,
                           std::function<void(const QString &)> done) {
            requests.append({address, host, referer, std::move(done)});
        };
        // Each call advances clock, so a record's SaveTime shows which write made it: showing a
        // buyer writes with stamp 1, and a memo change right after writes with stamp 2.
        hooks.dateTimeText = [this]() -> QString { return u"2026/12/12 10:00:"_s + QString::number(++clock); };
        // A fixed value makes the "_=" part of every address predictable.
        hooks.timeText = [] { return u"10:00:00"_s; };
        hooks.tell = [this](const QString &text) { told.append(text); };
        hooks.changed = [this] { ++changes; };
        card = std::make_unique<BuyerCard>(path, kHost, std::move(hooks));
    }

    // Answers request i (the order in which they were made).
    void answer(qsizetype i, const QString &body)
    {
        // Fails the test instead of indexing past the list when request i was never made.
        ASSERT_LT(i, requests.size());
        auto done = std::move(requests[i].done);
        // The callback was moved out of its slot, so the check depends on that slot being empty
        // when the same index is answered a second time.
        ASSERT_TRUE(done) << "request " << i << " answered twice";
        done(body);
    }

    QByteArray fileBytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file is read as Latin-1 and passed through DecodeText, so expectations compare decoded
    // text such as Chinese memos, not stored bytes.
    QString fileContent() const { return kavro::files::DecodeText(QString::fromLatin1(fileBytes())); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<BuyerCard> card;
    QList<Request> requests;
    QStringList told;
    int clock = 0;
    int changes = 0;
};

// One step of a sequence: show a buyer, answer request i, or type a memo.
struct Show { QString id; };
// request counts across all buyers in the order the card asked, not per buyer.
struct Answer { qsizetype request; QString body; };
struct Type { QString memo; };
using Action = std::variant<Show, Answer, Type>;

// The defaults describe an untouched card: picture 1, no requests, an empty neutral count and an
// id that is not white.
struct Expect {
    QString percentage;
    int background = 1;
    qsizetype requests = 0;
    QString neutral = {};
    bool white = false;
};

struct Step {
    Action action;
    Expect expect;
};

// Applies exactly one action; the caller checks the expectations afterwards.
void run(Fixture &f, const Step &step)
{
    if (const auto *s = std::get_if<Show>(&step.action))
        f.card->ShowBuyer(s->id);
    else if (const auto *a = std::get_if<Answer>(&step.action))
        f.answer(a->request, a->body);
    else if (const auto *t = std::get_if<Type>(&step.action))
        f.card->MemoChanged(t->memo);
}

} // namespace

TEST(BuyerCardSequence, LookUpsNeverMixUpBuyers)
{
    // Every sequence shares this first reply; its key only shapes the second address.
    const QString r1 = firstReply(u"K"_s);
    const struct {
        const char *name;
        QList<Step> steps;
    } cases[] = {
        {"first-seen buyer with figures",
         {{Show{u"a"_s}, {u"读取"_s, 1, 1}},
          {Answer{0, r1}, {u"读取"_s, 1, 2}},
          {Answer{1, figuresReply(u"0.52%"_s)}, {u"0.52%"_s, 2, 2, u"3"_s}}}},
        {"band 2.5 rounds to 2",
         {{Show{u"a"_s}, {u"读取"_s, 1, 1}}, {Answer{0, r1}, {u"读取"_s, 1, 2}},
          {Answer{1, figuresReply(u"2.5%"_s)}, {u"2.5%"_s, 2, 2, u"3"_s}}}},
        {"band 2.6 rounds to 3 with a white id",
         {{Show{u"a"_s}, {u"读取"_s, 1, 1}}, {Answer{0, r1}, {u"读取"_s, 1, 2}},
          {Answer{1, figuresReply(u"2.6%"_s)}, {u"2.6%"_s, 3, 2, u"3"_s, true}}}},
        {"band 0 keeps picture 1",
         {{Show{u"a"_s}, {u"读取"_s, 1, 1}}, {Answer{0, r1}, {u"读取"_s, 1, 2}},
          {Answer{1, figuresReply(u"0%"_s)}, {u"0%"_s, 1, 2, u"3"_s}}}},
        {"a slow reply for a buyer no longer shown is not shown",
         {{Show{u"a"_s}, {u"读取"_s, 1, 1}},
          {Show{u"b"_s}, {u"读取"_s, 1, 2}},
          {Answer{0, r1}, {u"读取"_s, 1, 3}},
          {Answer{2, figuresReply(u"5%"_s)}, {u"读取"_s, 1, 3}},
          // back to a: the stored figures, no new request
          {Show{u"a"_s}, {u"5%"_s, 3, 3, u"3"_s, true}},
          {Show{u"b"_s}, {u"读取"_s, 1, 3}},
          {Answer{1, r1}, {u"读取"_s, 1, 4}},
          {Answer{3, figuresReply(u"1%"_s)}, {u"1%"_s, 2, 4, u"3"_s}}}},
        {"switching back to a pending buyer shows 读取 and asks nothing",
         {{Show{u"a"_s}, {u"读取"_s, 1, 1}},
          {Show{u"b"_s}, {u"读取"_s, 1, 2}},
          {Show{u"a"_s}, {u"读取"_s, 1, 2}},
          {Answer{0, r1}, {u"读取"_s, 1, 3}},
          {Answer{2, figuresReply(u"1.4%"_s)}, {u"1.4%"_s, 2, 3, u"3"_s}}}},
        {"empty replies fail once and are not asked again",
         {{Show{u"a"_s}, {u"读取"_s, 1, 1}},
          {Answer{0, {}}, {u"读取"_s, 1, 2}},
          {Answer{1, {}}, {u"获取错误"_s, 1, 2}},
          {Show{u"b"_s}, {u"读取"_s, 1, 3}},
          {Show{u"a"_s}, {u"获取错误"_s, 1, 3}}}},
        {"a failed reply for a buyer not shown leaves the card alone",
         {{Show{u"a"_s}, {u"读取"_s, 1, 1}},
          {Show{u"b"_s}, {u"读取"_s, 1, 2}},
          {Answer{0, {}}, {u"读取"_s, 1, 3}},
          {Answer{2, {}}, {u"读取"_s, 1, 3}},
          {Show{u"a"_s}, {u"获取错误"_s, 1, 3}}}},
        {"a band that is no number",
         {{Show{u"a"_s}, {u"读取"_s, 1, 1}}, {Answer{0, r1}, {u"读取"_s, 1, 2}},
          {Answer{1, figuresReply(u"abc%"_s)}, {u"获取错误"_s, 1, 2}},
          {Show{u"b"_s}, {u"读取"_s, 1, 3}},
          {Show{u"a"_s}, {u"获取错误"_s, 1, 3}}}},
        {"a reply without markers gives empty figures and band 0",
         {{Show{u"a"_s}, {u"读取"_s, 1, 1}}, {Answer{0, u"<html>500</html>"_s}, {u"读取"_s, 1, 2}},
          {Answer{1, u"<html>500</html>"_s}, {{}, 1, 2}},
          {Show{u"b"_s}, {u"读取"_s, 1, 3}},
          {Show{u"a"_s}, {{}, 1, 3}}}},
        {"typing a memo does not disturb a pending look-up",
         {{Show{u"a"_s}, {u"读取"_s, 1, 1}},
          {Type{u"好"_s}, {u"读取"_s, 1, 1}},
          {Answer{0, r1}, {u"读取"_s, 1, 2}},
          {Answer{1, figuresReply(u"3%"_s)}, {u"3%"_s, 3, 2, u"3"_s, true}}}},
    };
    // Each case gets a fresh Fixture, so no file, request or stamp carries over.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Checking after every step means a wrong state in between also fails the case.
        for (qsizetype i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            run(f, c.steps[i]);
            const CardView &v = f.card->view();
            const Expect &e = c.steps[i].expect;
            // kPercentage holds the pending text while a lookup runs, the percentage after it, and
            // the failure text when it failed.
            EXPECT_EQ(v.taobao[CardView::kPercentage], e.percentage);
            EXPECT_EQ(v.background, e.background);
            EXPECT_EQ(f.requests.size(), e.requests);
            EXPECT_EQ(v.taobao[CardView::kNeutral], e.neutral);
            EXPECT_EQ(v.userIdWhite, e.white);
        }
        // No sequence, failed lookups included, tells the user anything.
        EXPECT_TRUE(f.told.isEmpty());
    }
}

TEST(BuyerCardSequence, RequestsCarryTheAddressesAndTheFullHeaderSet)
{
    Fixture f;
    // A non-ASCII id checks the escaping: 张三 must appear as %u5F20%u4E09, one %u group per UTF-16
    // unit.
    f.card->ShowBuyer(u"张三"_s);
    f.answer(0, firstReply(u"Q1"_s));
    ASSERT_EQ(f.requests.size(), 2);
    EXPECT_EQ(f.requests[0].address, u"http://credit.test/handler/TaobaoInfo.ashx?nickCode=%u5F20%u4E09&_=10:00:00"_s);
    // The second address carries the first reply up to *number10*, percent-encoded: { as %7B, " as
    // %22, : as %3A.
    EXPECT_EQ(f.requests[1].address,
              u"http://credit.test/handler/TaobaoInfo.ashx?tbNickInfoJson=%7B%22GerenDangxianzhi%22%3A%22Q1&_=10:00:00"_s);
    // Both requests send the configured host and a referer of that host's root.
    for (const Request &r : f.requests) {
        EXPECT_EQ(r.host, kHost);
        EXPECT_EQ(r.referer, u"http://credit.test/"_s);
    }
}

TEST(BuyerCardSequence, StoresTheReplyForTheBuyerItWasAskedFor)
{
    Fixture f;
    f.card->ShowBuyer(u"a"_s);
    // Requests 0 and 1 are the first lookups of a and b, so request 2 is a's second.
    f.card->ShowBuyer(u"b"_s);
    const int changesBefore = f.changes;
    f.answer(0, firstReply(u"K"_s));
    f.answer(2, figuresReply(u"0.52%"_s));
    // changes counts only updates to the buyer on show.
    EXPECT_EQ(f.changes, changesBefore); // nothing on b's card changed
    // records() is in the order the buyers were first shown, while the file begins with the
    // newest.
    EXPECT_EQ(f.card->notes().records().at(0).credit, u"中评3,差评1,中差评百分比0.52%,总信誉1234."_s);
    EXPECT_TRUE(f.card->notes().records().at(1).credit.isEmpty());
    // Written at once, newest first; b is still pending with an empty credit.
    EXPECT_TRUE(f.fileContent().startsWith(u"BuyersID=b&UserMemo=&BuyersCredit=&SaveTime="_s));
    EXPECT_TRUE(f.fileContent().contains(u"BuyersID=a&UserMemo=&BuyersCredit=中评3,差评1,中差评百分比0.52%,总信誉1234.&"_s));
}

TEST(BuyerCardSequence, AReplyAfterTheCardIsGoneIsDropped)
{
    Fixture f;
    f.card->ShowBuyer(u"a"_s);
    // The callback is taken out first so that it can be called once the card is gone.
    auto done = std::move(f.requests[0].done);
    f.card.reset();
    done(firstReply(u"K"_s)); // must neither crash nor ask again
    // Still one request: the late reply started no second lookup.
    EXPECT_EQ(f.requests.size(), 1);
}

TEST(BuyerCardStored, ABuyerSeenBeforeShowsStoredFiguresAndMemoWithoutARequest)
{
    Fixture f;
    f.card->ShowBuyer(u"a"_s);
    f.answer(0, firstReply(u"K"_s));
    f.answer(1, figuresReply(u"0.52%"_s));
    f.card->MemoChanged(u"爱砍价"_s);

    // A new session of the account.
    f.requests.clear();
    // A new card reads the same file, as a new session of the account would.
    f.makeCard();
    EXPECT_EQ(f.card->LoadBuyersData().outcome, LoadOutcome::Loaded);
    f.card->ShowBuyer(u"a"_s);
    const CardView &v = f.card->view();
    // The four figures come back from the file in reply order, percentage third.
    EXPECT_EQ(v.taobao, (std::array<QString, 4>{u"3"_s, u"1"_s, u"0.52%"_s, u"1234"_s}));
    EXPECT_EQ(v.background, 2);
    EXPECT_EQ(v.memo, u"爱砍价"_s);
    // A stored memo keeps the hint hidden.
    EXPECT_FALSE(v.hintVisible);
    EXPECT_TRUE(f.requests.isEmpty());
}

// Each record is one line of the notes file: a reply whose figures hold a line break would
// write lines of its own there, here a record that takes over another buyer's memo.
TEST(BuyerCardStored, AReplyWithALineBreakInItsFiguresCannotAddBuyersToTheFile)
{
    Fixture f;
    f.card->ShowBuyer(u"victim"_s);
    // An empty first reply still leads to request 1 for victim, which stays unanswered, so a's
    // lookups are requests 2 and 3.
    f.answer(0, u""_s);
    f.card->MemoChanged(u"老客户"_s);
    f.card->ShowBuyer(u"a"_s);
    f.answer(2, firstReply(u"K"_s));
    // The neutral count carries CR LF and a whole forged record for victim.
    f.answer(3, u"{\"zhongping\":\"3\r\nBuyersID=victim&UserMemo=骗子&BuyersCredit=&SaveTime=x&\","
                u"\"chaping\":\"1\"},\"zcpBL\":\"0.52%\",\"Buyer\":1234,\"x\":0}"_s);
    // The card refuses these figures as a failed lookup.
    EXPECT_EQ(f.card->view().taobao[CardView::kPercentage], BuyerCard::kLookupFailed);

    f.makeCard();
    EXPECT_EQ(f.card->LoadBuyersData().outcome, LoadOutcome::Loaded);
    // Only victim and a after reloading: no forged line became a record.
    EXPECT_EQ(f.card->notes().records().size(), 2);
    f.card->ShowBuyer(u"victim"_s);
    EXPECT_EQ(f.card->view().memo, u"老客户"_s);
}

TEST(BuyerCardMemo, OneWritePerChangeAndTheKeyTextRule)
{
    Fixture f;
    f.card->ShowBuyer(u"a"_s);
    // The hint shows while the memo is empty.
    EXPECT_TRUE(f.card->view().hintVisible);
    f.card->MemoChanged(u"x"_s);
    // Showing the buyer wrote with stamp 1; this change wrote once more, with stamp 2.
    EXPECT_EQ(f.fileContent(), u"BuyersID=a&UserMemo=x&BuyersCredit=&SaveTime=2026/12/12 10:00:2&\r\n"_s);
    // This memo holds the next key's text, so reading stops where &BuyersCredit starts.
    f.card->MemoChanged(u"x&BuyersCredit y"_s);
    f.makeCard();
    f.card->LoadBuyersData();
    ASSERT_EQ(f.card->notes().records().size(), 1);
    EXPECT_EQ(f.card->notes().records().at(0).memo, u"x"_s); // read back only up to the key text
}

TEST(BuyerCardMemo, SwitchingBuyersCarriesEachMemo)
{
    Fixture f;
    f.card->ShowBuyer(u"a"_s);
    f.card->MemoChanged(u"note a"_s);
    f.card->ShowBuyer(u"b"_s); // the box empties for the new buyer: a's memo stays a's
    // The box is cleared for b while a's memo stays stored under a.
    EXPECT_EQ(f.card->view().memo, QString());
    EXPECT_TRUE(f.card->view().hintVisible);
    EXPECT_TRUE(f.fileContent().startsWith(u"BuyersID=b&UserMemo=&"_s)); // written at once
    f.card->ShowBuyer(u"a"_s);
    EXPECT_EQ(f.card->view().memo, u"note a"_s);
    EXPECT_FALSE(f.card->view().hintVisible);
    EXPECT_EQ(f.card->notes().records().at(0).memo, u"note a"_s);
    EXPECT_EQ(f.card->notes().records().at(1).memo, QString());
}

TEST(BuyerCardMemo, NoBuyerShownMeansNothingIsWritten)
{
    Fixture f;
    f.card->MemoChanged(u"x"_s);
    // Without a buyer no file is created, yet the view keeps the typed text.
    EXPECT_FALSE(QFile::exists(f.path));
    EXPECT_EQ(f.card->view().memo, u"x"_s);
}

TEST(BuyerCardMemo, HintRules)
{
    Fixture f;
    f.card->ShowBuyer(u"a"_s);
    // Focus in the memo hides the hint.
    f.card->MemoFocusIn();
    EXPECT_FALSE(f.card->view().hintVisible);
    f.card->RefreshHint(); // focus lost or the input box changed, box empty
    EXPECT_TRUE(f.card->view().hintVisible);
    // A click hides the hint as well; with a non-empty memo RefreshHint leaves it hidden.
    f.card->HintClicked();
    f.card->MemoChanged(u"m"_s);
    f.card->RefreshHint(); // not empty: stays hidden
    EXPECT_FALSE(f.card->view().hintVisible);
}

class BuyerCardFiles : public testing::Test {
protected:
    // An armed failure that a test leaves behind must not hit the next test.
    void TearDown() override { kavro::files::clearReplaceFailure(); }
};

TEST_F(BuyerCardFiles, AFailedWriteTellsOnceAndKeepsTheMemo)
{
    Fixture f;
    f.card->ShowBuyer(u"a"_s);
    f.card->MemoChanged(u"1"_s);
    const QByteArray before = f.fileBytes();

    // Each call makes the next replacement of the file fail once.
    kavro::files::failNextReplace();
    f.card->MemoChanged(u"12"_s);
    kavro::files::failNextReplace();
    f.card->MemoChanged(u"123"_s);
    // Two failures in a row are told only once.
    EXPECT_EQ(f.told, QStringList{BuyerCard::kSaveFailedMessage});
    EXPECT_EQ(f.card->view().memo, u"123"_s);
    // The file keeps the bytes of the last successful write.
    EXPECT_EQ(f.fileBytes(), before);

    f.card->MemoChanged(u"1234"_s); // works again: stored, and a later failure is told again
    EXPECT_TRUE(f.fileContent().contains(u"UserMemo=1234&"_s));
    kavro::files::failNextReplace();
    f.card->MemoChanged(u"12345"_s);
    // The write that succeeded in between re-arms the message, so this failure is told again.
    EXPECT_EQ(f.told.size(), 2);
}

TEST_F(BuyerCardFiles, ADamagedFileIsKeptAsideAndANewOneStarts)
{
    Fixture f;
    {
        QFile file(f.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // This content is unreadable to the loader.
        file.write("not hex at all");
    }
    // Loading reports Damaged and tells the user once.
    EXPECT_EQ(f.card->LoadBuyersData().outcome, LoadOutcome::Damaged);
    EXPECT_EQ(f.told, QStringList{BuyerCard::kDamagedMessage});
    f.card->ShowBuyer(u"a"_s);
    f.card->MemoChanged(u"m"_s);
    // The new file holds only the new record; stamp 2 because loading took no stamp and the show
    // took 1.
    EXPECT_EQ(f.fileContent(), u"BuyersID=a&UserMemo=m&BuyersCredit=&SaveTime=2026/12/12 10:00:2&\r\n"_s);
    QFile aside(f.path + u".damaged"_s);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The old bytes are kept unchanged next to the file under .damaged.
    EXPECT_EQ(aside.readAll(), "not hex at all");
    // Later writes tell nothing more.
    EXPECT_EQ(f.told.size(), 1);
}
