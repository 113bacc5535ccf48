/*
 * Turns one form body into a backup, restore or password change. handle splits and validates the
 * fields into a Request, applies the failure throttle, then hands off to write, read or
 * changePassword, each of which compares the password through check. The storage holds the backups
 * and the per-account and per-address failure counts; the checker does the hashing and may answer
 * busy. One timestamp taken per request is used for pruning, the lock decision, recorded failures
 * and stored writes. Every outcome sets note.result for the log line, and any exception becomes a
 * 500.
 */
#include "list_service.h"

#include "client_address.h"
#include "form.h"

#include <optional>

namespace kavro::server {

namespace reply {

std::string locked(std::chrono::milliseconds wait)
{
    // Rounds up to whole seconds, so 1500 ms gives 2 and 1 ms gives 1. Under a minute the seconds
    // form is used, never below 1; otherwise minutes rounded up, so 90 s gives 2 minutes and 60 s
    // gives 1.
    const std::int64_t seconds = (wait.count() + 999) / 1000;
    const std::string amount = seconds < 60 ? std::to_string(std::max<std::int64_t>(seconds, 1)) + "秒"
                                            : std::to_string((seconds + 59) / 60) + "分钟";
    return "操作密码错误次数太多,请" + amount + "后再试。";
}

} // namespace reply

namespace {

Reply make(int status, std::string_view text)
{
    return Reply{status, std::string(text), 0};
}

} // namespace

std::int64_t systemNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

enum class Mod { Write, Read, Changepassword };

// content is a view into the body passed to handle, so a Request must not outlive that body.
struct ListService::Request {
    Mod mod;
    std::string account;
    std::string password;
    std::string newPassword;
    std::string_view content;
    std::string addressKey;
    std::int64_t now;
    FailureCount accountFailures;
};

ListService::ListService(Storage &storage, PasswordChecker &checker, ServiceSettings settings, NowMs now)
    : storage_(storage),
      checker_(checker),
      settings_(settings),
      now_(std::move(now))
{
}

Reply ListService::handle(std::string_view body, std::string_view client, RequestNote &note)
{
    struct Field {
        std::string_view name;
        std::optional<std::string_view> value;
    };
    // Values stay raw here. Names not listed are ignored, and only exact, case-sensitive matches
    // count.
    Field user{"User", {}}, mima{"Mima", {}}, mod{"Mod", {}}, listMsg{"ListMsg", {}}, newPass{"NewPass", {}};
    for (const FormField &f : splitForm(body)) {
        for (Field *known : {&user, &mima, &mod, &listMsg, &newPass}) {
            if (f.name != known->name)
                continue;
            // Two values for one name would leave it to chance which one counts (a
            // password sent unencoded can carry "&Mod=..."): refuse instead.
            if (known->value) {
                note.result = "duplicate-field";
                return make(400, reply::kBadRequest);
            }
            known->value = f.value;
        }
    }

    Request r{};
    if (mod.value == "Write")
        r.mod = Mod::Write;
    else if (mod.value == "Read")
        r.mod = Mod::Read;
    else if (mod.value == "Changepassword")
        r.mod = Mod::Changepassword;
    else {
        note.result = "unknown-mod";
        return make(400, reply::kBadRequest);
    }
    note.mod = std::string(*mod.value);

    if (!user.value || user.value->empty()) {
        note.result = "no-account";
        return make(400, reply::kBadRequest);
    }
    // The account and the passwords go through different decoders, following the two encodings the
    // header describes; the length limit applies to the decoded bytes.
    r.account = percentDecode(*user.value);
    if (r.account.size() > settings_.maxAccountBytes) {
        note.result = "account-too-long";
        return make(400, reply::kBadRequest);
    }
    note.account = r.account;

    r.password = formDecode(mima.value.value_or(std::string_view()));
    if (r.password.empty()) {
        note.result = "no-password";
        return make(400, reply::kNoPassword);
    }
    // ListMsg is kept undecoded. An empty value is accepted; only a missing one is refused.
    if (r.mod == Mod::Write) {
        if (!listMsg.value) {
            note.result = "no-content";
            return make(400, reply::kBadRequest);
        }
        r.content = *listMsg.value;
    }
    if (r.mod == Mod::Changepassword) {
        r.newPassword = formDecode(newPass.value.value_or(std::string_view()));
        if (r.newPassword.empty()) {
            note.result = "no-new-password";
            return make(400, reply::kNoNewPassword);
        }
    }
    // newPassword is empty except for a change, so the second test only bites then.
    if (r.password.size() > settings_.maxPasswordBytes || r.newPassword.size() > settings_.maxPasswordBytes) {
        note.result = "password-too-long";
        return make(400, reply::kPasswordTooLong);
    }

    try {
        // prune runs before the counts are read, so counts past forgetAfter may already be gone
        // when they are weighed.
        r.now = now_();
        prune(r.now);
        r.addressKey = throttleKey(client);
        // A wait asked for by either count is served before any Argon2id work.
        r.accountFailures = storage_.failures(FailureScope::Account, r.account);
        const FailureCount addressFailures = storage_.failures(FailureScope::Address, r.addressKey);
        const auto &policy = settings_.throttle;
        // The longer of the account wait and the address wait wins. Each scope has its own number
        // of free failures but shares the delay policy.
        const auto wait = std::max(remainingLock(policy, policy.accountFreeFailures, r.accountFailures, r.now),
                                   remainingLock(policy, policy.addressFreeFailures, addressFailures, r.now));
        if (wait.count() > 0) {
            note.result = "locked";
            Reply locked = make(429, reply::locked(wait));
            // Uses the same rounding up as the text: a 1500 ms wait sends Retry-After: 2.
            locked.retryAfterSeconds = int((wait.count() + 999) / 1000);
            return locked;
        }
        switch (r.mod) {
        case Mod::Write:
            return write(r, note);
        case Mod::Read:
            return read(r, note);
        case Mod::Changepassword:
            return changePassword(r, note);
        }
    } catch (const std::exception &e) {
        note.result = "server-error";
        note.error = e.what();
    }
    return make(500, reply::kServerError);
}

std::optional<Reply> ListService::check(const Request &r, const std::string &storedHash, RequestNote &note)
{
    switch (checker_.verify(r.account, r.password, storedHash)) {
    case PasswordChecker::Outcome::Match:
        // Clears only when a count exists, sparing a storage write on the usual success.
        if (r.accountFailures.failures > 0)
            storage_.clearFailures(FailureScope::Account, r.account);
        return std::nullopt;
    // A busy checker is not a failed guess: nothing is recorded, so the counts do not grow.
    case PasswordChecker::Outcome::Busy:
        note.result = "busy";
        return make(503, reply::kBusy);
    case PasswordChecker::Outcome::Mismatch:
        break;
    }
    // The address count is not cleared by a success: one's own account must not reset
    // the count of guesses at others.
    const std::int64_t forgetBefore = r.now - settings_.throttle.forgetAfter.count();
    // Both counts grow on each mismatch, and the cutoff of now minus forgetAfter goes along with
    // every record.
    storage_.recordFailure(FailureScope::Account, r.account, r.now, forgetBefore);
    storage_.recordFailure(FailureScope::Address, r.addressKey, r.now, forgetBefore);
    note.result = "wrong-password";
    return make(403, reply::kWrongPassword);
}

Reply ListService::write(const Request &r, RequestNote &note)
{
    std::optional<std::string> hash = storage_.passwordHash(r.account);
    if (!hash) {
        // The first backup sets the password: the hash of the given password becomes the
        // account's.
        const std::optional<std::string> fresh = checker_.hash(r.password);
        if (!fresh) {
            note.result = "busy";
            return make(503, reply::kBusy);
        }
        if (storage_.createAccount(r.account, *fresh, r.content, r.now)) {
            // The seller's next request (often a restore to check the backup) need not
            // pay for a check of the password just set.
            checker_.remember(r.account, r.password, *fresh);
            note.result = "created";
            return make(200, reply::kCreated);
        }
        // Another request created the account first: its password counts.
        hash = storage_.passwordHash(r.account);
        if (!hash)
            throw StorageError("account vanished while being created");
    }
    if (auto refused = check(r, *hash, note))
        return *refused;
    // Passing the checked hash lets the storage refuse the write when the stored hash is no longer
    // that one.
    if (!storage_.replaceContent(r.account, *hash, r.content, r.now)) {
        // The password was changed between the check and the write.
        note.result = "password-changed-meanwhile";
        return make(403, reply::kWrongPassword);
    }
    note.result = "written";
    return make(200, reply::kWritten);
}

Reply ListService::read(const Request &r, RequestNote &note)
{
    // The content and its hash come from one call, so the text returned belongs to the hash
    // checked below.
    std::optional<StoredBackup> backup = storage_.backup(r.account);
    if (!backup) {
        note.result = "no-backup";
        return make(404, reply::kNoBackup);
    }
    if (auto refused = check(r, backup->passwordHash, note))
        return *refused;
    note.result = "read";
    // The stored text goes back as it was kept, with no reply text around it.
    return Reply{200, std::move(backup->content), 0};
}

Reply ListService::changePassword(const Request &r, RequestNote &note)
{
    const std::optional<std::string> hash = storage_.passwordHash(r.account);
    if (!hash) {
        note.result = "no-backup";
        return make(404, reply::kNoBackup);
    }
    if (auto refused = check(r, *hash, note))
        return *refused;
    // The new hash is made only after the old password matched, so a wrong guess costs one check,
    // not two.
    const std::optional<std::string> fresh = checker_.hash(r.newPassword);
    if (!fresh) {
        note.result = "busy";
        return make(503, reply::kBusy);
    }
    if (!storage_.replacePassword(r.account, *hash, *fresh, r.now)) {
        note.result = "password-changed-meanwhile";
        return make(403, reply::kWrongPassword);
    }
    // Drops what the checker remembered for the account, so a remembered match of the old password
    // is not reused.
    checker_.forget(r.account);
    note.result = "password-changed";
    return make(200, reply::kPasswordChanged);
}

void ListService::prune(std::int64_t now)
{
    std::int64_t last = lastPruneMs_.load();
    if (now - last < settings_.pruneEvery.count())
        return;
    // One request per period does it; the others go on.
    if (!lastPruneMs_.compare_exchange_strong(last, now))
        return;
    storage_.pruneFailures(now - settings_.throttle.forgetAfter.count());
}

} // namespace kavro::server
