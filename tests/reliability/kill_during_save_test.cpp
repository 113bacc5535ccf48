// Kills a process at random points while it saves each kind of data file, and checks after
// every kill that the file is the old or the new version byte for byte (the database: the rows
// of the last commit or of the one in flight, nothing between), that what a kill leaves behind
// neither reads as data nor stops the next save, and that the save after the kill works.
//
// KAVRO_KILLS sets the kills per file kind (default below).
#include "kill_harness.h"

#include "aid/buyer_notes.h"
#include "aid/robot.h"
#include "aid/robot_store.h"
#include "aid/sqlite_db.h"
#include "orders/memo_rules.h"
#include "orders/quick_memo_file.h"
#include "phrases/phrase_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace kavro::test {
namespace {

// The ordinary run; scripts/kill-test runs 1000 per kind. Under AddressSanitizer every fork
// copies a large address space, and that run is there for memory errors, so it kills less.
#if defined(__SANITIZE_ADDRESS__)
#define KAVRO_KILL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAVRO_KILL_TEST_ASAN 1
#endif
#endif
#ifdef KAVRO_KILL_TEST_ASAN
constexpr int kDefaultKills = 10;
#else
constexpr int kDefaultKills = 100;
#endif
// The account's name holds a ":" so its folder is the product's folder form of it.
constexpr char16_t kAccount[] = u"cntaobao小店:客服";

int killsPerKind()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KAVRO_KILLS", &ok);
    return ok && n > 0 ? n : kDefaultKills;
}

QByteArray readWhole(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return {};
    QByteArray bytes = file.readAll();
    *ok = file.error() == QFileDevice::NoError;
    return bytes;
}

QString describeDifference(const QByteArray &got, const QByteArray &a, const QByteArray &b)
{
    auto firstDiff = [&got](const QByteArray &v) {
        qsizetype i = 0;
        while (i < got.size() && i < v.size() && got[i] == v[i])
            ++i;
        return i;
    };
    return u"neither version: %1 bytes (old %2, new %3), first difference at %4 / %5"_s.arg(got.size())
        .arg(a.size())
        .arg(b.size())
        .arg(firstDiff(a))
        .arg(firstDiff(b));
}

// A data file saved whole by the product, cycling through `period` versions: save s leaves
// version s % period. The versions are what the product's own saves write, in a scratch folder.
class VersionedFile : public SaveSubject {
public:
    bool setUp(const QString &folder, QString *why) override
    {
        if (!m_scratch.isValid()) {
            *why = u"no scratch folder"_s;
            return false;
        }
        const int p = period();
        // Three cycles from nothing: the second and third must agree byte for byte (a save
        // that depends on the old file has settled into its cycle).
        QList<QByteArray> bytes;
        QStringList loads;
        for (int s = 1; s <= 3 * p; ++s) {
            if (!saveVersion(m_scratch.path(), s)) {
                *why = u"scratch save %1 failed"_s.arg(s);
                return false;
            }
            bool ok = false;
            bytes.append(readWhole(m_scratch.path() + u'/' + fileName(), &ok));
            loads.append(loaded(m_scratch.path()));
            if (!ok) {
                *why = u"scratch file unreadable"_s;
                return false;
            }
        }
        m_versions.clear();
        m_loads.clear();
        for (int v = 0; v < p; ++v) {
            const int s = 2 * p + (v == 0 ? p : v); // 1-based save number of the third cycle
            if (bytes[s - 1] != bytes[s - 1 - p]) {
                *why = u"the saves do not cycle"_s;
                return false;
            }
            m_versions.append(bytes[s - 1]);
            m_loads.append(loads[s - 1]);
        }
        for (int v = 0; v < p; ++v) {
            if (m_versions[v] == m_versions[(v + 1) % p]) {
                *why = u"two following versions are the same"_s;
                return false;
            }
        }
        // The account folder starts at version 0, written the same way.
        for (int s = 1; s <= 2 * p; ++s) {
            if (!saveVersion(folder, s)) {
                *why = u"save %1 failed"_s.arg(s);
                return false;
            }
        }
        bool ok = false;
        if (readWhole(folder + u'/' + fileName(), &ok) != m_versions[0] || !ok) {
            *why = u"the folder does not start at version 0"_s;
            return false;
        }
        m_folder = folder;
        return true;
    }

    bool prepareChild(const QString &, QString *) override { return true; }

    bool save(int64_t save, int64_t *) override { return saveVersion(m_folder, save); }

    bool checkDone(int64_t, int64_t, QString *) override { return true; }

    std::optional<int64_t> check(const QString &folder, int64_t lastDone, QString *why) override
    {
        const int p = period();
        bool ok = false;
        const QByteArray got = readWhole(folder + u'/' + fileName(), &ok);
        if (!ok) {
            *why = u"the file cannot be read"_s;
            return std::nullopt;
        }
        const QByteArray &old = m_versions[int(lastDone % p)];
        const QByteArray &next = m_versions[int((lastDone + 1) % p)];
        int64_t holds = 0;
        if (got == old) {
            holds = lastDone;
        } else if (got == next) {
            holds = lastDone + 1;
        } else {
            *why = describeDifference(got, old, next);
            return std::nullopt;
        }
        // The product's own load reads that version, whatever else lies in the folder.
        if (loaded(folder) != m_loads[int(holds % p)]) {
            *why = u"the file is save %1 but the product loads something else from it"_s.arg(holds);
            return std::nullopt;
        }
        return holds;
    }

protected:
    virtual QString fileName() const = 0;
    virtual int period() const = 0;
    // The product's save number s into folder.
    virtual bool saveVersion(const QString &folder, int64_t save) = 0;
    // What the product's load makes of the folder's file, as text to compare.
    virtual QString loaded(const QString &folder) = 0;

    QString m_folder;

private:
    QTemporaryDir m_scratch;
    QList<QByteArray> m_versions;
    QStringList m_loads;
};

// Text of a given length from a mix of Chinese, ASCII and full-width punctuation.
QString filler(int seed, int length)
{
    static const QString pieces[] = {u"亲,您好"_s, u"包邮"_s, u"今天下午发货。"_s, u"size M/L "_s, u"谢谢!"_s,
                                     u"顺丰"_s, u"12345 "_s, u"【活动】"_s, u"质量放心"_s};
    QString out;
    for (int i = 0; out.size() < length; ++i)
        out += pieces[(seed * 7 + i * 3) % std::size(pieces)];
    out.truncate(length);
    return out;
}

// Msg.xml: saves alternate between the category section and one category's phrase section,
// each rewritten from version A or B: (cats A, phrases B), (A, A), (B, A), (B, B), ...
class PhraseFile final : public VersionedFile {
public:
    PhraseFile()
    {
        for (int v = 0; v < 2; ++v) {
            for (int i = 0; i < 60; ++i)
                m_categories[v].append(phrases::Category{filler(i + v, 4 + i % 6) + QString::number(i),
                                                         v == 0 ? QString() : filler(i, 10), 1000 + i});
            for (int i = 0; i < 1400; ++i) {
                QString text = filler(i * 3 + v, 30 + (i * 7) % 50);
                if (i % 9 == 0)
                    text += u"\r\n第二行"_s;
                m_phrases[v].append(phrases::Phrase{text, i % 4 == 0 ? filler(i, 5) : QString(),
                                                    qint32((i * 0x10101 + v) & 0xffffff)});
            }
        }
    }
    QString name() const override { return u"Msg.xml"_s; }

protected:
    QString fileName() const override { return u"Msg.xml"_s; }
    int period() const override { return 4; }
    bool saveVersion(const QString &folder, int64_t save) override
    {
        const QString file = phrases::msgFilePath(folder);
        switch (save % 4) {
        case 1: return phrases::SaveList(file, m_categories[0]);
        case 2: return phrases::SaveList(file, kClassName, m_phrases[0]);
        case 3: return phrases::SaveList(file, m_categories[1]);
        default: return phrases::SaveList(file, kClassName, m_phrases[1]);
        }
    }
    QString loaded(const QString &folder) override
    {
        const QString file = phrases::msgFilePath(folder);
        QString out;
        for (const phrases::Category &c : phrases::LoadUserMsgList(file))
            out += c.name + u'\x1f' + c.description + u'\x1f' + QString::number(c.MsgMd5) + u'\x1e';
        out += u'\x1d';
        for (const phrases::Phrase &p : phrases::loadPhraseList(file, kClassName))
            out += p.text + u'\x1f' + p.description + u'\x1f' + QString::number(p.TagColor) + u'\x1e';
        return out;
    }

private:
    inline static const QString kClassName = u"1000"_s;
    QList<phrases::Category> m_categories[2];
    QList<phrases::Phrase> m_phrases[2];
};

// Flag.xml: the quick memos, list A or B.
class QuickMemoFile final : public VersionedFile {
public:
    QuickMemoFile()
    {
        for (int v = 0; v < 2; ++v) {
            m_memos[v] = orders::DefaultQuickMemos();
            for (int i = 0; i < 1500; ++i)
                m_memos[v].append(u"【系统日期】 "_s + filler(i + v * 5, 20 + (i * 11) % 40) + u" 【帐号】"_s);
        }
    }
    QString name() const override { return u"Flag.xml"_s; }

protected:
    QString fileName() const override { return u"Flag.xml"_s; }
    int period() const override { return 2; }
    bool saveVersion(const QString &folder, int64_t save) override
    {
        return orders::SaveQuickMemos(folder, m_memos[save % 2]);
    }
    QString loaded(const QString &folder) override
    {
        const orders::QuickMemoLoad load = orders::LoadQuickMemos(folder);
        return (load.unreadable ? u"unreadable"_s : QString()) + u'\x1d' + load.memos.join(u'\x1e');
    }

private:
    QStringList m_memos[2];
};

// BuyersData.xml: the buyer notes, list A or B.
class BuyerNotesFile final : public VersionedFile {
public:
    BuyerNotesFile()
    {
        for (int v = 0; v < 2; ++v) {
            for (int i = 0; i < 1500; ++i)
                m_notes[v].records().append(aid::BuyerRecord{
                    u"买家"_s + QString::number(i * 7 + v), filler(i + v, 10 + i % 30),
                    aid::CreditText({QString::number(i % 5), QString::number(i % 3), u"0.%1%"_s.arg(i % 90), QString::number(i * 13), {}}),
                    u"2026-12-13 10:%1:%2"_s.arg(i % 60, 2, 10, QChar(u'0')).arg(v * 30, 2, 10, QChar(u'0'))});
        }
    }
    QString name() const override { return u"BuyersData.xml"_s; }

protected:
    QString fileName() const override { return u"BuyersData.xml"_s; }
    int period() const override { return 2; }
    bool saveVersion(const QString &folder, int64_t save) override
    {
        return m_notes[save % 2].Save(folder + u"/BuyersData.xml"_s);
    }
    QString loaded(const QString &folder) override
    {
        aid::BuyerNotes notes;
        const aid::LoadResult result = notes.Load(folder + u"/BuyersData.xml"_s);
        QString out = QString::number(int(result.outcome)) + u'\x1d';
        for (const aid::BuyerRecord &r : notes.records())
            out += r.buyerId + u'\x1f' + r.memo + u'\x1f' + r.credit + u'\x1f' + r.saveTime + u'\x1e';
        return out;
    }

private:
    aid::BuyerNotes m_notes[2];
};

// RobotData.db: every save is one learning save of a batch of pairs (one transaction), after
// which the robot's own search index has followed. The table holds the batches of the commits
// so far; to keep checks quick, it is put back now and then to a copy of its first state.
class LearnedAnswers final : public SaveSubject {
public:
    // Robot: the product's learning save. Unjournaled: the same rows appended through a
    // connection without a rollback journal, which a kill tears (what the checks must catch).
    enum class Writer { Robot, Unjournaled };
    explicit LearnedAnswers(Writer writer = Writer::Robot) : m_writer(writer) {}

    static constexpr int kRowsPerSave = 2000;
    // The table is put back once it holds this many batches.
    static constexpr int kMaxBatches = 4;

    QString name() const override
    {
        return m_writer == Writer::Robot ? u"RobotData.db"_s : u"RobotData.db without journal"_s;
    }

    bool setUp(const QString &folder, QString *why) override
    {
        m_paths.database = folder + u"/RobotData.db"_s;
        m_paths.dictionary = QFileInfo(folder).path() + u"/Library/Word.db"_s;
        m_paths.password = u"kill-test 密码"_s;
        if (!QDir().mkpath(QFileInfo(m_paths.dictionary).path()) || !writeDictionary(why))
            return false;
        {
            aid::RobotStore store;
            if (!store.Open(m_paths.database, m_paths.password, true) || !store.Append(rows(0))) {
                *why = store.error();
                return false;
            }
        }
        // The file is encrypted: a wrong password does not open it.
        aid::RobotStore wrong;
        if (wrong.Open(m_paths.database, u"wrong"_s, false)) {
            *why = u"the database opens with a wrong password"_s;
            return false;
        }
        bool ok = false;
        m_firstState = readWhole(m_paths.database, &ok);
        m_batches = {0};
        m_checkedSave = 0;
        m_checkKey = rawKey(m_firstState.left(kSaltSize));
        return ok;
    }

    bool prepareChild(const QString &, QString *why) override
    {
        if (m_writer == Writer::Unjournaled) {
            m_store = std::make_unique<aid::RobotStore>();
            // A small page cache writes pages out all through the transaction.
            if (!m_store->Open(m_paths.database, m_paths.password, false)
                || !m_store->database().Exec("PRAGMA journal_mode=OFF; PRAGMA cache_size=8")) {
                *why = m_store->error();
                return false;
            }
            return true;
        }
        // As the module does when it loads: dictionary, database and index ready before the
        // first question (and the first learning save).
        m_robot = std::make_unique<aid::Robot>(m_paths);
        m_robot->Prepare();
        if (!m_robot->index()) {
            *why = u"the robot did not open the database"_s;
            return false;
        }
        return true;
    }

    bool save(int64_t save, int64_t *aux) override
    {
        const QList<aid::RobotRow> batch = rows(save);
        if (m_writer == Writer::Unjournaled) {
            *aux = -1;
            return m_store->Append(batch);
        }
        QString error;
        if (!m_robot->Learn(batch, &error))
            return false;
        *aux = m_robot->index() ? m_robot->index()->size() : -1;
        return true;
    }

    bool checkDone(int64_t save, int64_t aux, QString *why) override
    {
        if (m_writer == Writer::Unjournaled)
            return true;
        const int64_t expected = (int64_t(m_batches.size()) + save - m_checkedSave) * kRowsPerSave;
        if (aux != expected) {
            *why = u"the search index holds %1 rows after the save, the table %2"_s.arg(aux).arg(expected);
            return false;
        }
        return true;
    }

    std::optional<int64_t> check(const QString &, int64_t lastDone, QString *why) override
    {
        // Saves lastDone - m_checkedSave were committed after the last check, maybe one more.
        QList<int64_t> done = m_batches;
        for (int64_t s = m_checkedSave + 1; s <= lastDone; ++s)
            done.append(s);
        int64_t batches = 0;
        {
            aid::RobotStore store;
            // Opening reads the file: a journal a kill left is rolled back here.
            if (!store.Open(m_paths.database, m_checkKey, false)) {
                *why = u"the database does not open: "_s + store.error();
                return std::nullopt;
            }
            if (!countBatches(store, done, lastDone + 1, &batches, why))
                return std::nullopt;
        }
        // A journal a kill left before it was synced has no valid header: it is not hot, the
        // file was not touched yet, and the next transaction writes over it. One that is
        // still hot after the open was not rolled back.
        bool journalRead = false;
        const QByteArray journal = readWhole(m_paths.database + u"-journal"_s, &journalRead);
        if (journalRead && journal.startsWith(QByteArray::fromHex("d9d505f920a163d7"))) {
            *why = u"the journal is still hot after the database was opened and read"_s;
            return std::nullopt;
        }
        const int64_t holds = batches > done.size() ? lastDone + 1 : lastDone;
        if (holds > lastDone)
            done.append(holds);
        m_batches = done;
        m_checkedSave = holds;
        if (m_batches.size() >= kMaxBatches) {
            QFile file(m_paths.database);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(m_firstState) != m_firstState.size()) {
                *why = u"cannot put the database back"_s;
                return std::nullopt;
            }
            m_batches = {0};
        }
        return holds;
    }

private:
    static constexpr int kSaltSize = 16;

    // The checks open the file with the key the password gives, derived once: deriving it
    // takes longer than the rest of a round. Every child opens it with the password itself
    // (prepareChild), so each kill is still followed by an open with the password. The
    // password serves when the raw key does not open the file (another cipher version).
    QString rawKey(const QByteArray &salt) const
    {
        const QByteArray password = m_paths.password.toUtf8();
        unsigned char key[32];
        if (salt.size() != kSaltSize
            || PKCS5_PBKDF2_HMAC_SHA1(password.constData(), int(password.size()),
                                      reinterpret_cast<const unsigned char *>(salt.constData()), kSaltSize,
                                      64000, int(sizeof key), key) != 1)
            return m_paths.password;
        const QString raw = u"x'"_s + QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(key), sizeof key).toHex()) + u"'"_s;
        aid::RobotStore store;
        return store.Open(m_paths.database, raw, false) ? raw : m_paths.password;
    }

    // The pairs of save number s: questions built from dictionary words, so the index has
    // work to do.
    QList<aid::RobotRow> rows(int64_t s) const
    {
        QList<aid::RobotRow> out;
        out.reserve(kRowsPerSave);
        for (int i = 0; i < kRowsPerSave; ++i)
            out.append(row(s, i));
        return out;
    }
    aid::RobotRow row(int64_t s, int i) const
    {
        const auto w = [this](int64_t k) { return m_words[int(k % m_words.size())]; };
        return aid::RobotRow{QString::number(s * kRowsPerSave + i),
                             u"2026-12-%1"_s.arg(1 + s % 28, 2, 10, QChar(u'0')),
                             u"买家"_s + QString::number(i % 97),
                             w(s + i) + u"的"_s + w(s * 3 + i * 7) + u"吗?"_s + QString::number(i),
                             u"小店:客服"_s,
                             u"亲,"_s + w(i * 5) + u"可以的,第"_s + QString::number(s) + u"批"_s,
                             0};
    }

    bool writeDictionary(QString *why)
    {
        m_words = {u"包邮"_s, u"发货"_s, u"快递"_s, u"顺丰"_s, u"尺码"_s, u"颜色"_s, u"退货"_s, u"换货"_s,
                   u"优惠"_s, u"活动"_s, u"质量"_s, u"价格"_s, u"库存"_s, u"现货"_s, u"下午"_s, u"今天"_s,
                   u"明天"_s, u"地址"_s, u"修改"_s, u"发票"_s, u"Size"_s, u"XL码"_s, u"真皮"_s, u"保修"_s};
        aid::sql::Database db;
        if (!db.Open(m_paths.dictionary, aid::sql::Database::Mode::Create) || !db.Exec("CREATE TABLE ChineseWord (Word TEXT)")) {
            *why = db.error();
            return false;
        }
        aid::sql::Statement insert = db.Prepare("INSERT INTO ChineseWord (Word) VALUES (?)");
        for (const QString &word : std::as_const(m_words)) {
            insert.Reset();
            insert.Bind(1, word);
            insert.Step();
            if (insert.failed()) {
                *why = db.error();
                return false;
            }
        }
        return true;
    }

    // The table must hold exactly the batches done, in order, and maybe the batch of save
    // `next` whole after them; *batches is how many it holds.
    bool countBatches(aid::RobotStore &store, const QList<int64_t> &done, int64_t next, int64_t *batches,
                      QString *why) const
    {
        aid::sql::Statement s = store.database().Prepare(
            "SELECT rowid, id, DataDate, AskName, AskMsg, ReplyName, ReplyMsg FROM RobotData ORDER BY rowid");
        if (!s.isValid()) {
            *why = store.error();
            return false;
        }
        int64_t n = 0;
        while (s.Step()) {
            const int64_t batch = n / kRowsPerSave;
            const int i = int(n % kRowsPerSave);
            if (batch > done.size()) {
                *why = u"more rows than the saves made"_s;
                return false;
            }
            const int64_t save = batch < done.size() ? done[batch] : next;
            const aid::RobotRow want = row(save, i);
            const aid::RobotRow got{s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5), s.Text(6), 0};
            if (s.Int(0) != n + 1 || got != want) {
                *why = u"row %1 (rowid %2) is not row %3 of save %4"_s.arg(n).arg(s.Int(0)).arg(i).arg(save);
                return false;
            }
            ++n;
        }
        if (s.failed()) {
            *why = u"reading the table failed: "_s + store.error();
            return false;
        }
        if (n % kRowsPerSave != 0) {
            *why = u"%1 rows: a save only partly there"_s.arg(n);
            return false;
        }
        if (n / kRowsPerSave < done.size()) {
            *why = u"%1 rows: a committed save is missing"_s.arg(n);
            return false;
        }
        *batches = n / kRowsPerSave;
        return true;
    }

    aid::RobotPaths m_paths;
    QStringList m_words;
    QByteArray m_firstState;
    QString m_checkKey;
    QList<int64_t> m_batches; // the saves whose batches the table holds, in table order
    int64_t m_checkedSave = 0;
    Writer m_writer;
    std::unique_ptr<aid::Robot> m_robot; // the child's
    std::unique_ptr<aid::RobotStore> m_store; // the child's, without a journal
};

// A writer that rewrites the file in place: what the harness must catch.
class InPlaceFile final : public VersionedFile {
public:
    QString name() const override { return u"in-place writer"_s; }

protected:
    QString fileName() const override { return u"Plain.txt"_s; }
    int period() const override { return 2; }
    bool saveVersion(const QString &folder, int64_t save) override
    {
        QFile file(folder + u"/Plain.txt"_s);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QByteArray line = save % 2 ? QByteArray(1024, 'a') : QByteArray(1024, 'b');
        for (int i = 0; i < 256; ++i) {
            if (file.write(line) != line.size() || !file.flush())
                return false;
        }
        return true;
    }
    QString loaded(const QString &) override { return {}; }
};

struct Kind {
    const char *name;
    std::function<std::unique_ptr<SaveSubject>()> make;
};

void PrintTo(const Kind &k, std::ostream *os) { *os << k.name; }

class KillDuringSave : public testing::TestWithParam<Kind> {};

TEST_P(KillDuringSave, LeavesOldOrNewVersionOnly)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const std::unique_ptr<SaveSubject> subject = GetParam().make();
    const int kills = killsPerKind();
    const uint64_t seed = uint64_t(qHash(subject->name(), 0)) ^ uint64_t(kills);
    const KillFigures f = RunKills(*subject, program.path(), QString::fromUtf16(kAccount), kills, seed);

    std::printf("[ kill-test ] %-15s kills %d: during a save %d (old kept %d, new %d), between saves %d; "
                "aimed at the commit %d; damaged %d; leftovers %d (removed by the next open %d); "
                "save %.2f ms, commit point %.2f ms; %.1f s\n",
                qPrintable(subject->name()), f.kills, f.duringSave, f.keptOld, f.gotNew, f.betweenSaves,
                f.nearCommit, f.damaged, f.leftovers, f.leftoversRemoved, f.saveMs, f.commitPointMs, f.seconds);
    std::fflush(stdout);
    EXPECT_TRUE(f.failures.isEmpty()) << qPrintable(f.failures.join(u'\n'));
    EXPECT_EQ(f.damaged, 0);
    EXPECT_EQ(f.kills, kills);
    // The kills reached every part of a save: inside it with the old file kept and with the new
    // one already in place (both sides of the rename or commit), and between two saves.
    if (kills >= 100) {
        EXPECT_GT(f.keptOld, 0);
        EXPECT_GT(f.gotNew, 0);
        EXPECT_GT(f.betweenSaves, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(FileKinds, KillDuringSave,
    testing::Values(Kind{"PhraseFile", [] { return std::make_unique<PhraseFile>(); }},
                    Kind{"QuickMemoFile", [] { return std::make_unique<QuickMemoFile>(); }},
                    Kind{"BuyerNotesFile", [] { return std::make_unique<BuyerNotesFile>(); }},
                    Kind{"LearnedAnswers", [] { return std::make_unique<LearnedAnswers>(); }}),
    [](const testing::TestParamInfo<Kind> &info) { return std::string(info.param.name); });

// The harness itself: a file rewritten in place, or a database written without its journal,
// is caught torn within a few kills (the run stops at the first damage).
TEST(KillHarness, CatchesWritersThatAreNotAtomic)
{
    const std::function<std::unique_ptr<SaveSubject>()> subjects[] = {
        [] { return std::make_unique<InPlaceFile>(); },
        [] { return std::make_unique<LearnedAnswers>(LearnedAnswers::Writer::Unjournaled); },
    };
    for (const auto &make : subjects) {
        QTemporaryDir program;
        ASSERT_TRUE(program.isValid());
        const std::unique_ptr<SaveSubject> subject = make();
        const KillFigures f = RunKills(*subject, program.path(), u"shop"_s, 100, 7);
        std::printf("[ kill-test ] %s, caught after %d kills: %s\n", qPrintable(subject->name()), f.kills,
                    qPrintable(f.failures.value(0)));
        EXPECT_EQ(f.damaged, 1) << qPrintable(subject->name()) << ": " << qPrintable(f.failures.join(u'\n'));
        EXPECT_LT(f.kills, 100) << qPrintable(subject->name());
    }
}

} // namespace
} // namespace kavro::test
