/*
 * Defines a typed suite of behaviours every Storage back end must share. An account is created
 * once and changes only under its current password hash; names and content keep every byte;
 * failures are counted per scope, then forgotten and pruned; instances share data; data survives a
 * reopen. The fixture runs the store's SetUp and opens one Storage into storage, and a test may
 * open more through store.open(). TearDown releases storage before the store's TearDown, so the
 * store never cleans up under an open Storage.
 */
#pragma once
// What every storage back end must do, as one typed suite. A back end's test program
// instantiates it with a "store" type that has SetUp()/TearDown() and open(), which gives
// a new Storage object on the same store (a second instance, or the same one restarted).
#include "server/storage.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kavro::server::test {

template <class Store>
class StorageConformance : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.SetUp();
        // A store may skip or fail fatally in its SetUp; gtest then does not run the test body, so
        // storage stays null without being used.
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure())
            return;
        storage = store.open();
    }
    void TearDown() override
    {
        storage.reset();
        store.TearDown();
    }
    Store store;
    std::unique_ptr<Storage> storage;
};

TYPED_TEST_SUITE_P(StorageConformance);

TYPED_TEST_P(StorageConformance, CreatesAnAccountOnce)
{
    Storage &s = *this->storage;
    EXPECT_FALSE(s.passwordHash("u"));
    EXPECT_FALSE(s.backup("u"));
    EXPECT_TRUE(s.createAccount("u", "H1", "first", 1));
    // A second create for the same name is refused and must not overwrite anything: the first hash
    // and content stay, as the checks below show.
    EXPECT_FALSE(s.createAccount("u", "H2", "second", 2));
    EXPECT_EQ(s.passwordHash("u"), "H1");
    const auto b = s.backup("u");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->passwordHash, "H1");
    EXPECT_EQ(b->content, "first");
}

TYPED_TEST_P(StorageConformance, ChangesOnlyUnderTheExpectedHash)
{
    Storage &s = *this->storage;
    ASSERT_TRUE(s.createAccount("u", "H1", "v1", 1));
    // Both replace calls are compare-and-set on the hash: a wrong hash (H0) or an unknown account
    // gives false and leaves the content at v1.
    EXPECT_FALSE(s.replaceContent("u", "H0", "nope", 2));
    EXPECT_FALSE(s.replaceContent("other", "H1", "nope", 2));
    EXPECT_TRUE(s.replaceContent("u", "H1", "v2", 2));
    EXPECT_EQ(s.backup("u")->content, "v2");

    EXPECT_FALSE(s.replacePassword("u", "H0", "H2", 3));
    EXPECT_TRUE(s.replacePassword("u", "H1", "H2", 3));
    EXPECT_EQ(s.passwordHash("u"), "H2");
    EXPECT_EQ(s.backup("u")->content, "v2");
    // After the password change H1 is stale, so a content change under it fails although it was
    // right before.
    EXPECT_FALSE(s.replaceContent("u", "H1", "stale", 4));
    EXPECT_EQ(s.backup("u")->content, "v2");
}

TYPED_TEST_P(StorageConformance, KeepsEveryByteAndKeepsAccountsApart)
{
    Storage &s = *this->storage;
    const std::string gbk = "\xD5\xC5\xC8\xFD=1";
    // The length argument keeps the embedded NUL; built from the literal alone, the string would
    // stop at "a".
    const std::string nul = std::string("a\0b", 3);
    std::string big(1 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 251);
    ASSERT_TRUE(s.createAccount(gbk, "H", big, 1));
    ASSERT_TRUE(s.createAccount(nul, "H", std::string("x\0y\xFF", 4), 1));
    // Empty content is a value: backup must return it as "" rather than as no backup.
    ASSERT_TRUE(s.createAccount("a", "H", "", 1));
    // Accounts differing in one byte, or a prefix of another, are others.
    EXPECT_FALSE(s.passwordHash("\xD5\xC5\xC8\xFD=2"));
    EXPECT_FALSE(s.passwordHash(std::string("a\0", 2)));
    EXPECT_EQ(s.backup(gbk)->content, big);
    EXPECT_EQ(s.backup(nul)->content, std::string("x\0y\xFF", 4));
    EXPECT_EQ(s.backup("a")->content, "");
    EXPECT_TRUE(s.replaceContent("a", "H", "only a", 2));
    EXPECT_EQ(s.backup(nul)->content, std::string("x\0y\xFF", 4));
    EXPECT_EQ(s.backup(gbk)->content, big);
}

TYPED_TEST_P(StorageConformance, CountsFailuresPerScopeAndForgetsOldOnes)
{
    Storage &s = *this->storage;
    EXPECT_EQ(s.failures(FailureScope::Account, "k"), (FailureCount{0, 0}));
    EXPECT_EQ(s.recordFailure(FailureScope::Account, "k", 100, 0), (FailureCount{1, 100}));
    EXPECT_EQ(s.recordFailure(FailureScope::Account, "k", 200, 0), (FailureCount{2, 200}));
    // The same key in the other scope is another count.
    EXPECT_EQ(s.recordFailure(FailureScope::Address, "k", 250, 0), (FailureCount{1, 250}));
    EXPECT_EQ(s.failures(FailureScope::Account, "k"), (FailureCount{2, 200}));
    // Last failure before forgetBefore: start again.
    EXPECT_EQ(s.recordFailure(FailureScope::Account, "k", 1000, 201), (FailureCount{1, 1000}));
    EXPECT_EQ(s.recordFailure(FailureScope::Account, "k", 1001, 999), (FailureCount{2, 1001}));
    // A last failure equal to forgetBefore also counts as old. With forgetBefore 1001 and the last
    // failure at 1001 the count restarts, so only a last failure later than forgetBefore is kept
    // (1000 > 999 above).
    EXPECT_EQ(s.recordFailure(FailureScope::Account, "k", 1002, 1001), (FailureCount{1, 1002}));

    // Clearing touches one scope only; the Address count for the same key stays at {1, 250}.
    s.clearFailures(FailureScope::Account, "k");
    EXPECT_EQ(s.failures(FailureScope::Account, "k"), (FailureCount{0, 0}));
    EXPECT_EQ(s.failures(FailureScope::Address, "k"), (FailureCount{1, 250}));

    s.recordFailure(FailureScope::Address, "new", 5000, 0);
    s.recordFailure(FailureScope::Address, "edge", 251, 0);
    // Pruning uses the same boundary in every scope: edge (last 251) and k (last 250) go, while
    // new (last 5000) stays.
    s.pruneFailures(251);
    EXPECT_EQ(s.failures(FailureScope::Address, "edge"), (FailureCount{0, 0}));
    EXPECT_EQ(s.failures(FailureScope::Address, "k"), (FailureCount{0, 0}));
    EXPECT_EQ(s.failures(FailureScope::Address, "new"), (FailureCount{1, 5000}));
}

TYPED_TEST_P(StorageConformance, InstancesShareDataAndCountWithoutLosingAny)
{
    std::unique_ptr<Storage> other = this->store.open();
    ASSERT_TRUE(this->storage->createAccount("u", "H", "c", 1));
    EXPECT_EQ(other->backup("u")->content, "c");
    EXPECT_FALSE(other->createAccount("u", "H2", "c2", 2));

    // Four threads, two per instance, add 25 failures each. All times are above forgetBefore 0, so
    // no count restarts and exactly 100 must remain. An increment that is not atomic across
    // instances would lose some.
    constexpr int kThreads = 4, kEach = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        Storage *s = t % 2 ? other.get() : this->storage.get();
        threads.emplace_back([s] {
            for (int i = 0; i < kEach; ++i)
                s->recordFailure(FailureScope::Address, "shared", 10 + i, 0);
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(this->storage->failures(FailureScope::Address, "shared").failures, kThreads * kEach);
}

TYPED_TEST_P(StorageConformance, SurvivesAReopen)
{
    ASSERT_TRUE(this->storage->createAccount("u", "H", "kept", 1));
    this->storage->recordFailure(FailureScope::Account, "u", 7, 0);
    // The first instance is released before the second opens, as in a restart, so the account and
    // the failure count must come back from the store itself.
    this->storage.reset();
    this->storage = this->store.open();
    EXPECT_EQ(this->storage->backup("u")->content, "kept");
    EXPECT_EQ(this->storage->failures(FailureScope::Account, "u"), (FailureCount{1, 7}));
}

// Each TYPED_TEST_P above is listed here; a back end's INSTANTIATE_TYPED_TEST_SUITE_P runs these.
REGISTER_TYPED_TEST_SUITE_P(StorageConformance, CreatesAnAccountOnce, ChangesOnlyUnderTheExpectedHash,
                            KeepsEveryByteAndKeepsAccountsApart, CountsFailuresPerScopeAndForgetsOldOnes,
                            InstancesShareDataAndCountWithoutLosingAny, SurvivesAReopen);

} // namespace kavro::server::test
