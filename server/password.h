#pragma once
// Operation passwords: Argon2id hashes (libsodium), checked on a small bounded pool so
// that a burst of checks cannot take every request thread, and a successful check
// remembered for a few minutes so a seller's repeated requests do not pay for Argon2id
// each time.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kavro::server {

// Call before any other libsodium use; safe to call again. False when libsodium could
// not start.
bool initSodium();

struct Argon2Limits {
    unsigned long long opsLimit;
    std::size_t memLimit; // bytes
    // The interactive limits: 64 MiB and about a tenth of a second per check.
    static Argon2Limits interactive();
    // The smallest limits libsodium takes; for tests of the logic only.
    static Argon2Limits minimum();
};

// The encoded hash (algorithm, limits, salt and digest in one text); nullopt when the
// memory could not be had.
std::optional<std::string> hashPassword(std::string_view password, const Argon2Limits &limits);
// Constant-time check of a password against an encoded hash; false for a malformed hash.
bool verifyPassword(std::string_view password, const std::string &hash);

// A fixed number of workers with a bounded queue. run() executes a job on a worker and
// waits for it; when every worker is busy and the queue is full it refuses at once.
class BoundedPool {
public:
    BoundedPool(unsigned workers, std::size_t queueCapacity);
    ~BoundedPool();
    BoundedPool(const BoundedPool &) = delete;
    BoundedPool &operator=(const BoundedPool &) = delete;

    bool run(const std::function<void()> &job);
    // Jobs waiting for a worker.
    std::size_t waiting();

private:
    struct Task;
    void work();

    std::size_t capacity_;
    std::size_t idle_; // workers not running a job
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task *> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// Accounts whose password was checked a short while ago. An entry is a keyed hash (key
// drawn at start, never stored) of the account, the password and the stored hash, so the
// password itself is never kept, and a password changed by another instance (a new
// stored hash) no longer matches.
class VerifiedCache {
public:
    using Clock = std::chrono::steady_clock;
    explicit VerifiedCache(std::chrono::milliseconds lifetime, std::size_t maxEntries = 100000);

    bool contains(std::string_view account, std::string_view password, std::string_view storedHash,
                  Clock::time_point now);
    void remember(std::string_view account, std::string_view password, std::string_view storedHash,
                  Clock::time_point now);
    void forget(std::string_view account);

private:
    using Digest = std::array<unsigned char, 32>;
    Digest digest(std::string_view account, std::string_view password, std::string_view storedHash) const;

    struct Entry {
        Digest digest;
        Clock::time_point expires;
    };
    std::chrono::milliseconds lifetime_;
    std::size_t maxEntries_;
    std::array<unsigned char, 32> key_;
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

struct CheckSettings {
    Argon2Limits limits = Argon2Limits::interactive();
    unsigned workers = 2;
    std::size_t queue = 8;
    std::chrono::milliseconds remember{std::chrono::minutes(5)};
};

class PasswordChecker {
public:
    explicit PasswordChecker(const CheckSettings &settings);

    enum class Outcome { Match, Mismatch, Busy };
    Outcome verify(std::string_view account, std::string_view password, const std::string &storedHash);
    // nullopt when the pool is full; throws std::runtime_error when hashing found no memory.
    std::optional<std::string> hash(std::string_view password);
    // A password known to be right without a check: the one an account was just created
    // with.
    void remember(std::string_view account, std::string_view password, std::string_view storedHash)
    {
        cache_.remember(account, password, storedHash, VerifiedCache::Clock::now());
    }
    void forget(std::string_view account) { cache_.forget(account); }

    const CheckSettings &settings() const { return settings_; }
    // Tests fill it to see what a request meets when every worker is taken.
    BoundedPool &pool() { return pool_; }

private:
    CheckSettings settings_;
    BoundedPool pool_;
    VerifiedCache cache_;
};

} // namespace kavro::server
