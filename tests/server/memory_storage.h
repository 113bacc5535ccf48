/*
 * Keeps backups and failure counts in two public maps, behind one mutex, that tests read and set
 * directly. Every call except pruneFailures throws StorageError while failing is set. Before
 * taking the lock, the two conditional updates run a one-shot hook, so a test can change an
 * account between the service's check and its update. prunes counts the calls to pruneFailures.
 */
#pragma once
// Storage in memory for the request-handling tests, with switches that make it fail or
// change an account between two steps of a request.
#include "server/storage.h"

#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace kavro::server::test {

class MemoryStorage final : public Storage {
public:
    std::string describe() const override { return "memory"; }

    std::optional<std::string> passwordHash(std::string_view account) override
    {
        std::lock_guard lock(mutex_);
        failIfAsked();
        const auto it = backups.find(std::string(account));
        if (it == backups.end())
            return std::nullopt;
        return it->second.passwordHash;
    }
    std::optional<StoredBackup> backup(std::string_view account) override
    {
        std::lock_guard lock(mutex_);
        failIfAsked();
        const auto it = backups.find(std::string(account));
        if (it == backups.end())
            return std::nullopt;
        return it->second;
    }
    bool createAccount(std::string_view account, std::string_view hash, std::string_view content,
                       std::int64_t) override
    {
        std::lock_guard lock(mutex_);
        failIfAsked();
        // emplace leaves an existing account untouched and returns false, so a second create for
        // the same name fails.
        return backups.emplace(std::string(account), StoredBackup{std::string(hash), std::string(content)}).second;
    }
    bool replaceContent(std::string_view account, std::string_view expectedHash, std::string_view content,
                        std::int64_t) override
    {
        // Called before the lock, so the hook's change lands just ahead of the comparison below.
        runBeforeUpdate();
        std::lock_guard lock(mutex_);
        failIfAsked();
        const auto it = backups.find(std::string(account));
        // The update applies only while the stored hash is still the one the caller checked; a
        // changed or missing hash gives false and keeps the content.
        if (it == backups.end() || it->second.passwordHash != expectedHash)
            return false;
        it->second.content = std::string(content);
        return true;
    }
    bool replacePassword(std::string_view account, std::string_view expectedHash, std::string_view newHash,
                         std::int64_t) override
    {
        runBeforeUpdate();
        std::lock_guard lock(mutex_);
        failIfAsked();
        const auto it = backups.find(std::string(account));
        if (it == backups.end() || it->second.passwordHash != expectedHash)
            return false;
        it->second.passwordHash = std::string(newHash);
        return true;
    }
    FailureCount failures(FailureScope scope, std::string_view key) override
    {
        std::lock_guard lock(mutex_);
        failIfAsked();
        const auto it = counts.find({scope, std::string(key)});
        return it == counts.end() ? FailureCount{} : it->second;
    }
    FailureCount recordFailure(FailureScope scope, std::string_view key, std::int64_t nowMs,
                               std::int64_t forgetBeforeMs) override
    {
        std::lock_guard lock(mutex_);
        failIfAsked();
        FailureCount &c = counts[{scope, std::string(key)}];
        // The count goes on only while the previous failure is newer than forgetBeforeMs;
        // otherwise it restarts at 1. With forgetBeforeMs at 5000, a last failure at 5000 resets
        // the count, while one at 5001 adds to it.
        c.failures = c.failures > 0 && c.lastFailureMs > forgetBeforeMs ? c.failures + 1 : 1;
        c.lastFailureMs = nowMs;
        return c;
    }
    void clearFailures(FailureScope scope, std::string_view key) override
    {
        std::lock_guard lock(mutex_);
        failIfAsked();
        counts.erase({scope, std::string(key)});
    }
    void pruneFailures(std::int64_t forgetBeforeMs) override
    {
        std::lock_guard lock(mutex_);
        ++prunes;
        // Never throws, even with failing set; it drops the counts whose last failure is at or
        // before the cut.
        std::erase_if(counts, [&](const auto &e) { return e.second.lastFailureMs <= forgetBeforeMs; });
    }

    std::map<std::string, StoredBackup> backups;
    std::map<std::pair<FailureScope, std::string>, FailureCount> counts;
    bool failing = false;
    int prunes = 0;
    // Runs once, before the next conditional update takes its lock.
    std::function<void()> beforeUpdate;

private:
    void failIfAsked()
    {
        if (failing)
            throw StorageError("disk on fire");
    }
    void runBeforeUpdate()
    {
        // std::exchange empties beforeUpdate before the call, so the hook runs once, and an update
        // the hook starts itself does not run it again.
        if (auto hook = std::exchange(beforeUpdate, nullptr))
            hook();
    }
    std::recursive_mutex mutex_;
};

} // namespace kavro::server::test
