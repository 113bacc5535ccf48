/*
 * Tests the password module: Argon2id hashing and verification through libsodium, the
 * VerifiedCache that remembers a successful check for a set lifetime, and BoundedPool, which runs
 * jobs on a fixed number of workers with a bounded queue and refuses anything beyond that. The
 * Sodium fixture calls initSodium before each hashing and cache test, while the pool tests need no
 * setup. Blocker holds one pool worker busy until released, so the tests can bring the pool to a
 * known full state before probing it.
 */
#include "server/password.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

using namespace kavro::server;

namespace {

struct Sodium : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(initSodium()); }
};

using PasswordHash = Sodium;

TEST_F(PasswordHash, Argon2idVerifiesOnlyTheSamePassword)
{
    // The minimum limits keep hashing fast here; the resulting text carries the algorithm tag as
    // its prefix.
    const auto hash = hashPassword("a&b=c", Argon2Limits::minimum());
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->starts_with("$argon2id$"));
    EXPECT_TRUE(verifyPassword("a&b=c", *hash));
    EXPECT_FALSE(verifyPassword("a&b=C", *hash));
    EXPECT_FALSE(verifyPassword("", *hash));
    // Salted: the same password never gives the same text twice.
    EXPECT_NE(*hashPassword("a&b=c", Argon2Limits::minimum()), *hash);
    // Text that is not a hash, and a long run of separator characters, both verify as false.
    EXPECT_FALSE(verifyPassword("a&b=c", "not a hash"));
    EXPECT_FALSE(verifyPassword("a&b=c", std::string(1000, '$')));
}

TEST_F(PasswordHash, InteractiveLimitsAreTheDocumentedOnes)
{
    EXPECT_EQ(Argon2Limits::interactive().memLimit, std::size_t(64) << 20);
    EXPECT_EQ(Argon2Limits::interactive().opsLimit, 2u);
}

using Cache = Sodium;

TEST_F(Cache, RemembersOnlyTheSameTripleForItsLifetime)
{
    using namespace std::chrono_literals;
    VerifiedCache cache(300s);
    const auto t0 = VerifiedCache::Clock::time_point{} + 1000s;
    EXPECT_FALSE(cache.contains("u", "pw", "H1", t0));
    cache.remember("u", "pw", "H1", t0);
    // The lifetime is 300 s: at t0 + 299 s the entry is found, and at exactly t0 + 300 s it is
    // not, so the end of the lifetime is exclusive.
    EXPECT_TRUE(cache.contains("u", "pw", "H1", t0 + 299s));
    EXPECT_FALSE(cache.contains("u", "pw2", "H1", t0));
    EXPECT_FALSE(cache.contains("u", "pw", "H2", t0)); // the password changed elsewhere
    EXPECT_FALSE(cache.contains("v", "pw", "H1", t0));
    // Lengths are part of the digest: shifting bytes between the parts does not match.
    EXPECT_FALSE(cache.contains("u", "pwH", "1", t0));
    EXPECT_FALSE(cache.contains("u", "pw", "H1", t0 + 300s));
    EXPECT_FALSE(cache.contains("u", "pw", "H1", t0)); // the expired entry is gone

    cache.remember("u", "pw", "H1", t0);
    cache.forget("u");
    EXPECT_FALSE(cache.contains("u", "pw", "H1", t0));

    // A lifetime of zero disables the cache: nothing remembered can be found, not even at the same
    // instant.
    VerifiedCache off(0s);
    off.remember("u", "pw", "H1", t0);
    EXPECT_FALSE(off.contains("u", "pw", "H1", t0));
}

TEST_F(Cache, StaysBounded)
{
    using namespace std::chrono_literals;
    // The second argument limits the cache to three entries.
    VerifiedCache cache(300s, 3);
    const auto t0 = VerifiedCache::Clock::time_point{} + 1000s;
    for (const char *u : {"a", "b", "c", "d"})
        cache.remember(u, "pw", "H", t0);
    // Full of live entries, the cache started afresh for the fourth.
    EXPECT_TRUE(cache.contains("d", "pw", "H", t0));
    EXPECT_FALSE(cache.contains("a", "pw", "H", t0));
}

// Holds a pool's worker until released.
struct Blocker {
    // Runs on a pool worker: it marks itself started, wakes waitStarted, then blocks until release
    // sets released.
    void operator()()
    {
        std::unique_lock lock(m);
        started = true;
        cv.notify_all();
        cv.wait(lock, [&] { return released; });
    }
    void waitStarted()
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return started; });
    }
    void release()
    {
        std::lock_guard lock(m);
        released = true;
        cv.notify_all();
    }
    std::mutex m;
    std::condition_variable cv;
    bool started = false, released = false;
};

TEST(BoundedPool, RefusesWhenEveryWorkerIsBusyAndTheQueueFull)
{
    BoundedPool pool(1, 1);
    Blocker blocker;
    std::atomic<int> ran{0};
    // run waits for its job to finish, as shown by ran being 2 straight after the last call, so
    // each call that blocks needs its own thread.
    std::thread first([&] { EXPECT_TRUE(pool.run(std::ref(blocker))); });
    blocker.waitStarted();
    std::thread second([&] { EXPECT_TRUE(pool.run([&] { ++ran; })); });
    // Spins until the second job sits in the single queue slot; only then is the pool full, with
    // one worker busy and the queue occupied.
    while (pool.waiting() < 1)
        std::this_thread::yield();
    // The third job is refused and never runs, so ran never gains 100.
    EXPECT_FALSE(pool.run([&] { ran += 100; }));
    blocker.release();
    first.join();
    second.join();
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(pool.run([&] { ++ran; }));
    EXPECT_EQ(ran, 2);
}

TEST(BoundedPool, WithoutQueueOnlyIdleWorkersTakeJobs)
{
    // Two workers and no queue: while the blocker holds one worker, the other still takes a job at
    // once.
    BoundedPool pool(2, 0);
    Blocker blocker;
    std::thread first([&] { EXPECT_TRUE(pool.run(std::ref(blocker))); });
    blocker.waitStarted();
    std::atomic<int> ran{0};
    EXPECT_TRUE(pool.run([&] { ++ran; })); // the second worker
    blocker.release();
    first.join();
    EXPECT_EQ(ran, 1);
}

} // namespace
