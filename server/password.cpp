/*
 * Hashes and checks Argon2id passwords with libsodium. Each check or hash runs on a BoundedPool,
 * and the caller blocks until the job is done. A VerifiedCache keeps a keyed digest of each
 * recently verified account, password and stored hash. verify asks the cache first, then runs a
 * pooled verifyPassword and remembers a match. hash uses the same pool, so checks and hashes share
 * one worker limit.
 */
#include "password.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace kavro::server {

bool initSodium()
{
    // sodium_init returns 0 on first start and 1 when already started; only a negative value is
    // failure.
    return sodium_init() >= 0;
}

Argon2Limits Argon2Limits::interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

Argon2Limits Argon2Limits::minimum()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

std::optional<std::string> hashPassword(std::string_view password, const Argon2Limits &limits)
{
    char out[crypto_pwhash_STRBYTES];
    // crypto_pwhash_str is Argon2id in the libsodium we build against.
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), limits.opsLimit, limits.memLimit,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return std::nullopt;
    return std::string(out);
}

bool verifyPassword(std::string_view password, const std::string &hash)
{
    // Text this long cannot have come from hashPassword, whose output and terminator fit in
    // crypto_pwhash_STRBYTES, so it is refused before libsodium reads it.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

struct BoundedPool::Task {
    // Only a pointer to the caller's job is held; run() keeps job and task alive on its stack
    // until done is set.
    explicit Task(const std::function<void()> &job) : job(&job) {}
    const std::function<void()> *job;
    bool done = false;
    std::condition_variable finished;
};

BoundedPool::BoundedPool(unsigned workers, std::size_t queueCapacity)
    : capacity_(queueCapacity),
      idle_(std::max(workers, 1u))
{
    // Counted idle from the start, so a job right after construction is not refused.
    for (std::size_t i = 0, n = idle_; i < n; ++i)
        workers_.emplace_back([this] { work(); });
}

BoundedPool::~BoundedPool()
{
    {
        std::lock_guard lock(mutex_);
        // Workers still run the tasks already queued before returning, because work() exits only
        // on an empty queue.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread &t : workers_)
        t.join();
}

bool BoundedPool::run(const std::function<void()> &job)
{
    Task task(job);
    std::unique_lock lock(mutex_);
    // Room is the queue capacity plus one per idle worker, since an idle worker takes a task at
    // once. With 2 workers and a queue of 8: both busy, the job arriving when 8 wait is refused;
    // both idle, 10 may queue.
    if (stopping_ || queue_.size() >= capacity_ + idle_)
        return false;
    queue_.push_back(&task);
    wake_.notify_one();
    task.finished.wait(lock, [&] { return task.done; });
    return true;
}

std::size_t BoundedPool::waiting()
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void BoundedPool::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return;
        Task *task = queue_.front();
        queue_.pop_front();
        --idle_;
        // idle_ is lowered before unlocking so run() counts this worker as busy while the job runs
        // unlocked.
        lock.unlock();
        (*task->job)();
        lock.lock();
        ++idle_;
        task->done = true;
        task->finished.notify_one();
    }
}

VerifiedCache::VerifiedCache(std::chrono::milliseconds lifetime, std::size_t maxEntries)
    : lifetime_(lifetime),
      maxEntries_(maxEntries)
{
    crypto_generichash_keygen(key_.data());
}

VerifiedCache::Digest VerifiedCache::digest(std::string_view account, std::string_view password,
                                            std::string_view storedHash) const
{
    // Each part is preceded by its length, so no two different triples hash alike.
    crypto_generichash_state state;
    crypto_generichash_init(&state, key_.data(), key_.size(), sizeof(Digest));
    for (std::string_view part : {account, password, storedHash}) {
        // Each length goes first as eight bytes, so ("ab","c") feeds 2,"ab",1,"c" and ("a","bc")
        // feeds 1,"a",2,"bc", and the digests differ.
        const std::uint64_t length = part.size();
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(&length), sizeof length);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char *>(part.data()), part.size());
    }
    Digest out;
    crypto_generichash_final(&state, out.data(), out.size());
    return out;
}

bool VerifiedCache::contains(std::string_view account, std::string_view password, std::string_view storedHash,
                             Clock::time_point now)
{
    // A zero or negative lifetime turns the cache off; remember() then stores nothing either.
    if (lifetime_.count() <= 0)
        return false;
    const Digest d = digest(account, password, storedHash);
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(std::string(account));
    if (it == entries_.end())
        return false;
    if (it->second.expires <= now) {
        entries_.erase(it);
        return false;
    }
    return sodium_memcmp(it->second.digest.data(), d.data(), d.size()) == 0;
}

void VerifiedCache::remember(std::string_view account, std::string_view password, std::string_view storedHash,
                             Clock::time_point now)
{
    if (lifetime_.count() <= 0)
        return;
    const Digest d = digest(account, password, storedHash);
    std::lock_guard lock(mutex_);
    // At maxEntries the expired entries go first; if every one is still live the whole map is
    // cleared, and those accounts pay one more Argon2id check.
    if (entries_.size() >= maxEntries_) {
        std::erase_if(entries_, [now](const auto &e) { return e.second.expires <= now; });
        // Still full of live entries: start afresh rather than grow without bound.
        if (entries_.size() >= maxEntries_)
            entries_.clear();
    }
    entries_[std::string(account)] = Entry{d, now + lifetime_};
}

void VerifiedCache::forget(std::string_view account)
{
    std::lock_guard lock(mutex_);
    entries_.erase(std::string(account));
}

PasswordChecker::PasswordChecker(const CheckSettings &settings)
    : settings_(settings),
      pool_(settings.workers, settings.queue),
      cache_(settings.remember)
{
}

PasswordChecker::Outcome PasswordChecker::verify(std::string_view account, std::string_view password,
                                                 const std::string &storedHash)
{
    const auto now = VerifiedCache::Clock::now();
    // A hit skips the pool, so it answers Match even when every worker is busy.
    if (cache_.contains(account, password, storedHash, now))
        return Outcome::Match;
    bool match = false;
    if (!pool_.run([&] { match = verifyPassword(password, storedHash); }))
        return Outcome::Busy;
    if (!match)
        return Outcome::Mismatch;
    // A fresh time is taken because the check may have waited in the queue; the lifetime counts
    // from the successful check.
    cache_.remember(account, password, storedHash, VerifiedCache::Clock::now());
    return Outcome::Match;
}

std::optional<std::string> PasswordChecker::hash(std::string_view password)
{
    std::optional<std::string> result;
    // A full pool gives nullopt, kept apart from a hashing failure, which throws below.
    if (!pool_.run([&] { result = hashPassword(password, settings_.limits); }))
        return std::nullopt;
    if (!result)
        throw std::runtime_error("password hashing found no memory");
    return result;
}

} // namespace kavro::server
