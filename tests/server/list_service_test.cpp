// The backup service's request handling on an in-memory storage, with the smallest
// Argon2id limits and a clock the tests move.
#include "memory_storage.h"
#include "server/list_service.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <thread>

using namespace kavro::server;
using kavro::server::test::MemoryStorage;

namespace {

// Start of the fake clock in milliseconds; tests move now forward from here.
constexpr std::int64_t kStart = 1'700'000'000'000;

// "张三=1" as the panel sends it: the two Chinese characters as GBK escapes.
constexpr std::string_view kUser = "%D5%C5%C8%FD=1";
// The bytes the service should store the account under once kUser is percent-decoded.
constexpr std::string_view kAccount = "\xD5\xC5\xC8\xFD=1";
// "a&b=c d+" form-encoded.
constexpr std::string_view kMima = "a%26b%3Dc+d%2B";
constexpr std::string_view kPassword = "a&b=c d+";

struct ServiceFixture : ::testing::Test {
    static ServiceSettings serviceSettings()
    {
        ServiceSettings s;
        // Two free failures per account and four per address; the next failure locks for
        // baseDelay, and a further one doubles the wait (1 s, then 2 s in the test below).
        s.throttle.accountFreeFailures = 2;
        s.throttle.addressFreeFailures = 4;
        s.throttle.baseDelay = std::chrono::milliseconds(1000);
        s.throttle.maxDelay = std::chrono::milliseconds(60'000);
        s.throttle.forgetAfter = std::chrono::hours(1);
        return s;
    }

    static CheckSettings checks()
    {
        CheckSettings c;
        c.limits = Argon2Limits::minimum();
        // One worker and no queue, so a single task holding the worker makes every new password
        // check answer busy.
        c.workers = 1;
        c.queue = 0;
        return c;
    }

    // note is reset first, so each check reads only the outcome of this request.
    Reply post(std::string_view body, std::string_view client = "198.51.100.1")
    {
        note = {};
        return service.handle(body, client, note);
    }
    // Unlike the client helpers, mima goes in as given, so each test chooses its encoding itself.
    static std::string write(std::string_view user, std::string_view mima, std::string_view content)
    {
        return "User=" + std::string(user) + "&Mima=" + std::string(mima) + "&Mod=Write&ListMsg=" + std::string(content);
    }
    static std::string read(std::string_view user, std::string_view mima)
    {
        return "User=" + std::string(user) + "&Mima=" + std::string(mima) + "&Mod=Read";
    }
    static std::string change(std::string_view user, std::string_view mima, std::string_view newPass)
    {
        return "User=" + std::string(user) + "&Mima=" + std::string(mima) + "&Mod=Changepassword&NewPass="
            + std::string(newPass);
    }

    // Declared first, so initSodium runs before the checker and the service are built, since
    // members are initialised in declaration order.
    bool initialized = initSodium();
    MemoryStorage storage;
    PasswordChecker checker{checks()};
    ServiceSettings settings = serviceSettings();
    std::int64_t now = kStart;
    // The service reads the time through this lambda, so a test moves its clock by changing now.
    ListService service{storage, checker, settings, [this] { return now; }};
    RequestNote note;
};

TEST_F(ServiceFixture, FirstWriteSetsPasswordAndLaterWritesNeedIt)
{
    const Reply first = post(write(kUser, kMima, "one"));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, reply::kCreated);
    EXPECT_EQ(note.result, "created");
    ASSERT_EQ(storage.backups.count(std::string(kAccount)), 1u);
    // Only a hash is kept, and it is Argon2id.
    const std::string &hash = storage.backups[std::string(kAccount)].passwordHash;
    EXPECT_EQ(hash.find(kPassword), std::string::npos);
    EXPECT_TRUE(hash.starts_with("$argon2id$"));

    EXPECT_EQ(post(write(kUser, kMima, "two")).body, reply::kWritten);
    EXPECT_EQ(storage.backups[std::string(kAccount)].content, "two");

    const Reply wrong = post(write(kUser, "other", "three"));
    EXPECT_EQ(wrong.status, 403);
    EXPECT_EQ(wrong.body, reply::kWrongPassword);
    EXPECT_EQ(storage.backups[std::string(kAccount)].content, "two");
}

TEST_F(ServiceFixture, ReadGivesTheStoredBytesBack)
{
    EXPECT_EQ(post(read(kUser, kMima)).body, reply::kNoBackup);
    EXPECT_EQ(note.result, "no-backup");

    // Kept exactly as sent: "+", "%" and bytes above ASCII are not decoded.
    const std::string content = " vbCrLf<Class>vbCrLf<Name=\"1A2B\",>vbCrLf</Class>+%41\xD5\xC5Space";
    post(write(kUser, kMima, content));
    const Reply r = post(read(kUser, kMima));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, content);

    // The decoded password sent raw: the body splits at its "&", so Mima is only "a" and the check
    // fails.
    const Reply wrong = post(read(kUser, "a&b=c d+"));
    EXPECT_EQ(wrong.status, 403);
    EXPECT_EQ(wrong.body, reply::kWrongPassword);
}

TEST_F(ServiceFixture, FieldsDecodeAsThePanelEncodesThem)
{
    // The account keeps "+" and blanks as they are; the password takes "+" as a blank.
    post(write("a+b c%41", "x+y%2B", "c"));
    ASSERT_EQ(storage.backups.count("a+b cA"), 1u);
    // "x%20y%2B" form-decodes to "x y+", the same as "x+y%2B", so the read passes; "x+y+" gives "x
    // y " and fails.
    EXPECT_EQ(post(read("a+b c%41", "x%20y%2B")).status, 200);
    EXPECT_EQ(post(read("a+b c%41", "x+y+")).status, 403);
    // "&" and "=" arrive as typed when encoded; sent raw, the password ends at the "&".
    post(write("amp", "p%26q%3Dr", "c"));
    EXPECT_EQ(post(read("amp", "p%26q%3Dr")).status, 200);
    // Sent raw, Mima ends at "p" and "q=r" becomes a field of its own, so the password is wrong.
    EXPECT_EQ(post("User=amp&Mima=p&q=r&Mod=Read", "198.51.100.9").status, 403);
}

TEST_F(ServiceFixture, BadRequestsChangeNothing)
{
    // The one stored account, which every bad request below must leave as it is.
    post(write("keep", "pw", "kept"));
    const std::string tooLongPassword(129, 'p');
    const std::string tooLongAccount(257, 'u');
    // Mod is matched with its case, so "write" counts as unknown; 129 password bytes and 257
    // account bytes are over their limits.
    const struct {
        std::string body;
        int status;
        std::string_view text;
        std::string_view result;
    } cases[] = {
        {"", 400, reply::kBadRequest, "unknown-mod"},
        {"User=keep&Mima=pw", 400, reply::kBadRequest, "unknown-mod"},
        {"User=keep&Mima=pw&Mod=write&ListMsg=x", 400, reply::kBadRequest, "unknown-mod"},
        {"User=keep&Mima=pw&Mod=Delete", 400, reply::kBadRequest, "unknown-mod"},
        {"Mima=pw&Mod=Read", 400, reply::kBadRequest, "no-account"},
        {"User=&Mima=pw&Mod=Read", 400, reply::kBadRequest, "no-account"},
        {"User=" + tooLongAccount + "&Mima=pw&Mod=Read", 400, reply::kBadRequest, "account-too-long"},
        {"User=keep&Mod=Read", 400, reply::kNoPassword, "no-password"},
        {"User=keep&Mima=&Mod=Write&ListMsg=x", 400, reply::kNoPassword, "no-password"},
        {"User=keep&Mima=pw&Mod=Write", 400, reply::kBadRequest, "no-content"},
        {"User=keep&Mima=pw&Mod=Changepassword", 400, reply::kNoNewPassword, "no-new-password"},
        {"User=keep&Mima=pw&Mod=Changepassword&NewPass=", 400, reply::kNoNewPassword, "no-new-password"},
        {"User=keep&Mima=" + tooLongPassword + "&Mod=Read", 400, reply::kPasswordTooLong, "password-too-long"},
        {"User=keep&Mima=pw&Mod=Changepassword&NewPass=" + tooLongPassword, 400, reply::kPasswordTooLong,
         "password-too-long"},
        // A raw password "pw&Mod=Write&ListMsg=y" must not turn a restore into a backup.
        {"User=keep&Mima=pw&Mod=Write&ListMsg=y&Mod=Read", 400, reply::kBadRequest, "duplicate-field"},
        {"User=keep&User=other&Mima=pw&Mod=Read", 400, reply::kBadRequest, "duplicate-field"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.substr(0, 80));
        const Reply r = post(c.body);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body, c.text);
        EXPECT_EQ(note.result, c.result);
    }
    EXPECT_EQ(storage.backups.size(), 1u);
    EXPECT_EQ(storage.backups["keep"].content, "kept");
    // All of these were rejected before any password check, so none of them left a failure count.
    EXPECT_TRUE(storage.counts.empty());
}

TEST_F(ServiceFixture, AccountsAreKeptApart)
{
    post(write("alice", "same", "A"));
    post(write("bob", "same", "B"));
    post(write("carol", "own", "C"));
    EXPECT_EQ(post(read("alice", "same")).body, "A");
    EXPECT_EQ(post(read("bob", "same")).body, "B");
    EXPECT_EQ(post(read("alice", "own")).status, 403);
    EXPECT_EQ(post(write("alice", "own", "X")).status, 403);
    EXPECT_EQ(post(change("alice", "own", "mine")).status, 403);
    // alice's three wrong passwords put her account one past its two free failures, which earns a
    // lock of baseDelay; the address, at three failures, is still within its four.
    now += 60'000; // past the lock these three failures earned
    // bob's change from the same address works, so alice's lock is hers alone.
    EXPECT_EQ(post(change("bob", "same", "new")).status, 200);
    EXPECT_EQ(post(read("alice", "same")).body, "A");
    EXPECT_EQ(storage.backups["carol"].content, "C");
}

TEST_F(ServiceFixture, PasswordChangeReplacesTheOldOneAndKeepsTheBackup)
{
    EXPECT_EQ(post(change("u", "old", "new")).body, reply::kNoBackup);
    post(write("u", "old", "content"));
    // Remembered as checked, so the change must drop that.
    EXPECT_EQ(post(read("u", "old")).status, 200);

    const Reply wrong = post(change("u", "bad", "new"));
    EXPECT_EQ(wrong.body, reply::kWrongPassword);
    EXPECT_EQ(post(read("u", "old")).status, 200);

    // "new%26" form-decodes to "new&", and the later read sends the same text, so the two match.
    const Reply ok = post(change("u", "old", "new%26"));
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, reply::kPasswordChanged);
    EXPECT_EQ(post(read("u", "old")).status, 403);
    const Reply r = post(read("u", "new%26"));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "content");
}

TEST_F(ServiceFixture, PasswordChangedBetweenCheckAndWriteWritesNothing)
{
    post(write("u", "old", "v1"));
    // Replaces the hash after the service's check but before its conditional update, which then
    // finds a hash other than the one it expects.
    storage.beforeUpdate = [this] { storage.backups["u"].passwordHash = *hashPassword("other", Argon2Limits::minimum()); };
    const Reply r = post(write("u", "old", "v2"));
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(note.result, "password-changed-meanwhile");
    EXPECT_EQ(storage.backups["u"].content, "v1");
}

TEST_F(ServiceFixture, FailuresLockTheAccountForAGrowingWhile)
{
    post(write("u", "right", "c"));
    // Traced: w1 and w2 are free (counts 1 and 2); w3 makes 3 and locks the account for 1000 ms.
    EXPECT_EQ(post(read("u", "w1")).status, 403);
    EXPECT_EQ(post(read("u", "w2")).status, 403);
    EXPECT_EQ(post(read("u", "w3")).status, 403); // the first failure beyond the free ones

    // Locked for the base delay: even the right password is not checked.
    const Reply locked = post(read("u", "right"));
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body, "操作密码错误次数太多,请1秒后再试。");
    EXPECT_EQ(locked.retryAfterSeconds, 1);
    EXPECT_EQ(note.result, "locked");
    EXPECT_EQ(post(write("u", "right", "x")).status, 429);
    EXPECT_EQ(storage.backups["u"].content, "c");

    // 999 ms later the lock still holds; at 1000 ms a try is allowed, and w4 (count 4) sets a wait
    // of 2000 ms.
    now += 999;
    EXPECT_EQ(post(read("u", "right")).status, 429);
    now += 1;
    EXPECT_EQ(post(read("u", "w4")).status, 403);
    // The next failure doubles the wait.
    now += 1999;
    EXPECT_EQ(post(read("u", "right")).status, 429);
    now += 1;
    EXPECT_EQ(post(read("u", "right")).status, 200);
    // A success forgets the account's failures.
    EXPECT_EQ(storage.counts.count({FailureScope::Account, "u"}), 0u);
    // (from another address: this one has used up its own free failures by now)
    EXPECT_EQ(post(read("u", "w5"), "198.51.100.2").status, 403);
    EXPECT_EQ(post(read("u", "right"), "198.51.100.2").status, 200);
}

TEST_F(ServiceFixture, OldFailuresAreForgotten)
{
    post(write("u", "right", "c"));
    for (int i = 0; i < 3; ++i)
        post(read("u", "wrong"));
    // One hour is forgetAfter, so the lock from the third failure has passed and the three old
    // failures no longer count.
    now += std::chrono::milliseconds(std::chrono::hours(1)).count();
    // Allowed again, and the count starts afresh: two more failures are free.
    EXPECT_EQ(post(read("u", "wrong")).status, 403);
    EXPECT_EQ(post(read("u", "wrong")).status, 403);
    EXPECT_EQ(post(read("u", "right")).status, 200);
}

TEST_F(ServiceFixture, FailuresFromOneAddressLockItForEveryAccount)
{
    for (const char *user : {"a", "b", "c", "d", "e"})
        post(write(user, "right", "c"), "203.0.113.1");
    // Five failures spread over accounts: none of them is locked on its own.
    for (const char *user : {"a", "b", "c", "d", "e"})
        EXPECT_EQ(post(read(user, "wrong"), "203.0.113.1").status, 403);
    // Each account has one failure, within its two free ones, but the address has five, one past
    // its four.
    EXPECT_EQ(post(read("a", "right"), "203.0.113.1").status, 429);
    // The address lock also stops the creation of a new account.
    EXPECT_EQ(post(write("new", "pw", "x"), "203.0.113.1").status, 429);
    EXPECT_EQ(storage.backups.count("new"), 0u);
    // Another address is not concerned; a success there does not clear the first one.
    EXPECT_EQ(post(read("a", "right"), "203.0.113.2").status, 200);
    EXPECT_EQ(post(read("b", "right"), "203.0.113.1").status, 429);
    // IPv6 clients are counted per /64.
    int host = 0;
    for (const char *user : {"a", "b", "c", "d", "e"})
        post(read(user, "wrong"), "2001:db8:1:2::" + std::to_string(++host));
    EXPECT_EQ(post(read("c", "right"), "2001:db8:1:2:ffff::9").status, 429);
    EXPECT_EQ(post(read("c", "right"), "2001:db8:1:3::1").status, 200);
}

// Takes the checker's only worker until released.
class HeldPool {
public:
    // Starts a thread that hands pool a task, then waits until that task is running, so the worker
    // is known to be taken when the constructor returns.
    explicit HeldPool(BoundedPool &pool)
        : holder_([this, &pool] {
              pool.run([this] {
                  std::unique_lock lock(m_);
                  started_ = true;
                  cv_.notify_all();
                  // Holds the worker until the destructor sets released_.
                  cv_.wait(lock, [this] { return released_; });
              });
          })
    {
        std::unique_lock lock(m_);
        // Waiting on the predicate also covers a task that started before this wait began.
        cv_.wait(lock, [this] { return started_; });
    }
    ~HeldPool()
    {
        {
            std::lock_guard lock(m_);
            released_ = true;
        }
        cv_.notify_all();
        holder_.join();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool started_ = false, released_ = false;
    // Declared after the mutex, the condition and the flags, so they exist before the thread
    // starts using them.
    std::thread holder_;
};

TEST_F(ServiceFixture, FullCheckPoolAnswersBusy)
{
    // Stored directly with a hash, so no check of "pw" is remembered for this account yet.
    storage.backups["made"] = {*hashPassword("pw", Argon2Limits::minimum()), "kept"};
    {
        HeldPool held(checker.pool());
        const Reply busy = post(write("u", "pw", "c"));
        EXPECT_EQ(busy.status, 503);
        EXPECT_EQ(busy.body, "Service Unavailable");
        EXPECT_TRUE(storage.backups.count("u") == 0);
        // Without a worker, even an existing account's correct password cannot be checked.
        EXPECT_EQ(post(read("made", "pw")).status, 503);
    }
    // With the worker free, creating "u" and checking "made" both succeed, and each leaves a
    // remembered check that is used below.
    EXPECT_EQ(post(write("u", "pw", "c")).status, 200);
    EXPECT_EQ(post(read("made", "pw")).status, 200);

    // Remembered checks need no worker: the password an account was created with and
    // one checked a moment ago. Another password still needs one.
    HeldPool held(checker.pool());
    EXPECT_EQ(post(read("u", "pw")).body, "c");
    EXPECT_EQ(post(read("made", "pw")).body, "kept");
    EXPECT_EQ(post(read("made", "other")).status, 503);
}

TEST_F(ServiceFixture, StorageFailureIsAServerErrorWithItsReasonInTheNote)
{
    post(write("u", "pw", "c"));
    storage.failing = true;
    const Reply r = post(read("u", "pw"));
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.body, reply::kServerError);
    EXPECT_EQ(note.result, "server-error");
    // MemoryStorage throws StorageError with this text while failing is set; the message lands in
    // note.error.
    EXPECT_EQ(note.error, "disk on fire");
}

TEST_F(ServiceFixture, OldCountsArePrunedOncePerPeriod)
{
    post(read("x", "y"));
    // The first request prunes at once; the second, in the same period, does not.
    EXPECT_EQ(storage.prunes, 1);
    post(read("x", "y"));
    EXPECT_EQ(storage.prunes, 1);
    // Moving the clock by exactly pruneEvery is enough for the next request to prune again.
    now += std::chrono::milliseconds(settings.pruneEvery).count();
    post(read("x", "y"));
    EXPECT_EQ(storage.prunes, 2);
}

TEST(LockedText, SaysSecondsOrMinutes)
{
    // Seconds are rounded up: 1 ms shows as 1 s and 58 500 ms as 59 s, while 59 001 ms rounds to
    // 60 s, which is shown as 1 minute.
    EXPECT_EQ(reply::locked(std::chrono::milliseconds(1)), "操作密码错误次数太多,请1秒后再试。");
    EXPECT_EQ(reply::locked(std::chrono::milliseconds(59'001)), "操作密码错误次数太多,请1分钟后再试。");
    EXPECT_EQ(reply::locked(std::chrono::milliseconds(58'500)), "操作密码错误次数太多,请59秒后再试。");
    EXPECT_EQ(reply::locked(std::chrono::minutes(15)), "操作密码错误次数太多,请15分钟后再试。");
}

} // namespace
