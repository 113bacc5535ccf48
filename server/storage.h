#pragma once
// Where the service keeps phrase backups and failed-attempt counters. One small interface
// with two back ends: SQLite (one file, one machine) and PostgreSQL (several instances
// sharing one database). Accounts are raw bytes as the client sends them (code-page
// text), so two names are the same account only when their bytes are equal.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kavro::server {

// A back end could not do its job (database gone, disk full, bad schema). The request
// that met it fails with a server error; nothing half-written is left behind.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct StoredBackup {
    std::string passwordHash;
    std::string content;
};

// Failed password checks are counted per account and per client address.
enum class FailureScope : int { Account = 1, Address = 2 };

struct FailureCount {
    int failures = 0;
    std::int64_t lastFailureMs = 0; // wall clock, milliseconds since 1970
    bool operator==(const FailureCount &) const = default;
};

class Storage {
public:
    virtual ~Storage() = default;

    // Names the back end in the start-up line, without any secret.
    virtual std::string describe() const = 0;

    virtual std::optional<std::string> passwordHash(std::string_view account) = 0;
    virtual std::optional<StoredBackup> backup(std::string_view account) = 0;
    // False when the account exists already (another request created it first).
    virtual bool createAccount(std::string_view account, std::string_view passwordHash, std::string_view content,
                               std::int64_t nowMs) = 0;
    // Both change the account only while its hash is still expectedHash, so a request
    // checked against a password that was changed meanwhile changes nothing.
    virtual bool replaceContent(std::string_view account, std::string_view expectedHash, std::string_view content,
                                std::int64_t nowMs) = 0;
    virtual bool replacePassword(std::string_view account, std::string_view expectedHash,
                                 std::string_view newHash, std::int64_t nowMs) = 0;

    // {0, 0} when nothing is recorded.
    virtual FailureCount failures(FailureScope scope, std::string_view key) = 0;
    // Adds one failure in one step (instances share the counters); a count whose last
    // failure lies at or before forgetBeforeMs starts again at one.
    virtual FailureCount recordFailure(FailureScope scope, std::string_view key, std::int64_t nowMs,
                                       std::int64_t forgetBeforeMs) = 0;
    virtual void clearFailures(FailureScope scope, std::string_view key) = 0;
    // Removes the counts whose last failure lies at or before forgetBeforeMs.
    virtual void pruneFailures(std::int64_t forgetBeforeMs) = 0;
};

} // namespace kavro::server
