#pragma once
// The phrase backup service behind "/2/List.asp": one form POST per operation.
//
//   backup:          User=U&Mima=P&Mod=Write&ListMsg=D
//   restore:         User=U&Mima=P&Mod=Read
//   change password: User=U&Mima=P&Mod=Changepassword&NewPass=N
//
// U is the account name's code-page bytes with two-byte characters as "%XX%XX" (one-byte
// characters as they are, "+" included); P and N are form-encoded code-page text ("+" for
// a blank, "%XX" for "&", "=", "+", "%" and the rest), so every password reaches us as
// typed; D is the phrase file text, kept and given back byte for byte, never decoded.
// The first backup of an account sets its operation password.
//
// Replies are short texts for the seller (UTF-8), or for a restore the stored text. The
// panel looks only at the reply text; the status is for logs, proxies and monitoring.
#include "password.h"
#include "request_log.h"
#include "storage.h"
#include "throttle.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kavro::server {

// The texts the seller sees in the backup panel's status line.
namespace reply {
inline constexpr std::string_view kCreated = "短语备份成功,操作密码已设置,请牢记。";
inline constexpr std::string_view kWritten = "短语备份成功";
inline constexpr std::string_view kPasswordChanged = "操作密码修改成功";
inline constexpr std::string_view kWrongPassword = "操作密码错误";
inline constexpr std::string_view kNoBackup = "服务器中没有备份短语";
inline constexpr std::string_view kNoPassword = "请先输入备份密码";
inline constexpr std::string_view kNoNewPassword = "新密码不能为空哦！";
inline constexpr std::string_view kPasswordTooLong = "操作密码太长";
inline constexpr std::string_view kBadRequest = "请求无效";
inline constexpr std::string_view kServerError = "服务器出错,请稍后重试。";
inline constexpr std::string_view kTooLarge = "短语数据太大,超出服务器的上限。";
// The panel turns a reply holding these words into its own "server busy" text.
inline constexpr std::string_view kBusy = "Service Unavailable";
// "操作密码错误次数太多,请" + wait + "后再试。", the wait as "N秒" or "N分钟".
std::string locked(std::chrono::milliseconds wait);
} // namespace reply

struct Reply {
    int status = 200;
    std::string body;
    int retryAfterSeconds = 0; // sent as Retry-After when above zero
};

struct ServiceSettings {
    ThrottlePolicy throttle;
    std::size_t maxAccountBytes = 256;
    // Far above the panel's ten characters; keeps each check's input small.
    std::size_t maxPasswordBytes = 128;
    // How often counts older than throttle.forgetAfter are removed.
    std::chrono::milliseconds pruneEvery{std::chrono::minutes(10)};
};

std::int64_t systemNowMs();

class ListService {
public:
    using NowMs = std::function<std::int64_t()>;
    ListService(Storage &storage, PasswordChecker &checker, ServiceSettings settings, NowMs now = systemNowMs);

    // body: the request body as received; client: the client's address (see
    // clientAddress). Fills note for the request's log line.
    Reply handle(std::string_view body, std::string_view client, RequestNote &note);

private:
    struct Request;
    Reply write(const Request &r, RequestNote &note);
    Reply read(const Request &r, RequestNote &note);
    Reply changePassword(const Request &r, RequestNote &note);
    // Nothing when the password matches; otherwise the reply to give.
    std::optional<Reply> check(const Request &r, const std::string &storedHash, RequestNote &note);
    void prune(std::int64_t now);

    Storage &storage_;
    PasswordChecker &checker_;
    ServiceSettings settings_;
    NowMs now_;
    std::atomic<std::int64_t> lastPruneMs_{0};
};

} // namespace kavro::server
