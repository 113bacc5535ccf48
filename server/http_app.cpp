#include "http_app.h"

#include "client_address.h"
#include "release_layout.h"
#include "request_log.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sys/socket.h>

namespace kavro::server {

namespace {

// What the handlers learn about the request a worker is serving, for its log line. The
// worker runs routing, handler and logger one after the other, so this needs no lock.
struct RequestState {
    std::chrono::steady_clock::time_point start{};
    std::string client;
    RequestNote note;
    std::size_t bytesRead = 0; // of the body, after any decompression
};

RequestState &requestState()
{
    thread_local RequestState state;
    return state;
}

std::string forwardedFor(const httplib::Request &req)
{
    std::string joined;
    const size_t n = req.get_header_value_count("X-Forwarded-For");
    for (size_t i = 0; i < n; ++i) {
        if (!joined.empty())
            joined += ',';
        joined += req.get_header_value("X-Forwarded-For", i);
    }
    return joined;
}

constexpr const char *kTextType = "text/plain; charset=utf-8";

void setText(httplib::Response &res, std::string_view text)
{
    res.body.assign(text);
    res.set_header("Content-Type", kTextType);
}

const char *statusText(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 415:
        return "Unsupported Media Type";
    case 408:
        return "Request Timeout";
    case 414:
        return "URI Too Long";
    case 416:
        return "Range Not Satisfiable";
    default:
        return status >= 500 ? "Server Error" : "Request Error";
    }
}

std::mutex logMutex;

// Sends a release answer: the list from memory, a file streamed from the disk so that a
// large program file does not sit in memory once per worker.
void sendRelease(const ReleaseAnswer &answer, httplib::Response &res)
{
    requestState().note.result = answer.result;
    res.status = answer.status;
    if (answer.status != 200)
        return;
    if (answer.file.empty()) {
        res.set_content(answer.body, answer.contentType);
        res.set_header("Cache-Control", "no-store");
        return;
    }
    auto in = std::make_shared<std::ifstream>(answer.file, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(answer.file, ec);
    if (!*in || ec) {
        requestState().note.result = "unreadable";
        res.status = 500;
        return;
    }
    res.set_content_provider(std::size_t(size), answer.contentType,
                             [in](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                 char buffer[64 * 1024];
                                 in->seekg(std::streamoff(offset));
                                 in->read(buffer, std::streamsize(std::min(length, sizeof buffer)));
                                 const std::streamsize got = in->gcount();
                                 // A file cut short while it is sent ends the reply: the
                                 // client sees fewer bytes than announced.
                                 if (got <= 0)
                                     return false;
                                 return sink.write(buffer, std::size_t(got));
                             });
}

void writeLogLine(const std::string &line)
{
    std::lock_guard lock(logMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

} // namespace

std::unique_ptr<httplib::Server> makeHttpServer(const ServerOptions &options, ListService &phraseBackups,
                                                const ReleaseFolder *releases, std::string &error)
{
    std::unique_ptr<httplib::Server> server;
    if (!options.certFile.empty()) {
        server = std::make_unique<httplib::SSLServer>(options.certFile.c_str(), options.keyFile.c_str());
        if (!server->is_valid()) {
            error = "cannot use the certificate " + options.certFile + " with the key " + options.keyFile;
            return nullptr;
        }
    } else {
        server = std::make_unique<httplib::Server>();
    }

    const int threads = options.threads;
    server->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    server->set_keep_alive_max_count(size_t(options.keepAliveMax));
    server->set_keep_alive_timeout(options.keepAliveSeconds);
    server->set_read_timeout(options.readTimeoutSeconds);
    server->set_write_timeout(options.writeTimeoutSeconds);
    // A body above this is read off the connection and dropped, never kept; the reply
    // is 413.
    server->set_payload_max_length(options.maxBody);

    server->set_pre_routing_handler([](const httplib::Request &, httplib::Response &) {
        RequestState &state = requestState();
        state = {};
        state.start = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });

    const std::vector<Network> trusted = options.trustedProxies;
    // The body is read here rather than by the library: for a form body the library
    // refuses anything above 8 KiB (a limit compiled into Debian's build of it) before
    // our own limit is looked at, and a phrase file is far larger.
    const std::size_t maxBody = options.maxBody;
    server->Post("/2/List.asp", [&phraseBackups, trusted, maxBody](const httplib::Request &req,
                                                                   httplib::Response &res,
                                                                   const httplib::ContentReader &content) {
        RequestState &state = requestState();
        state.client = clientAddress(req.remote_addr, forwardedFor(req), trusted);
        if (req.is_multipart_form_data()) {
            state.note.result = "multipart";
            res.status = 415;
            res.set_header("Connection", "close");
            return;
        }
        std::string body;
        if (req.has_header("Content-Length"))
            body.reserve(std::min<std::size_t>(
                std::strtoull(req.get_header_value("Content-Length").c_str(), nullptr, 10), 1 << 20));
        // The library measures only an announced length against the limit: a chunked or
        // compressed body is measured here as it arrives, decompressed.
        bool tooLarge = false;
        const bool read = content([&body, &tooLarge, &state, maxBody](const char *data, std::size_t length) {
            state.bytesRead += length;
            if (length > maxBody - body.size()) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
        if (tooLarge) {
            state.note.result = "too-large";
            res.status = 413;
            res.set_header("Connection", "close");
            return;
        }
        // Too large by its announced length (413) or cut off: the library has set the
        // status.
        if (!read) {
            state.note.result = res.status == 413 ? "too-large" : "unread";
            if (res.status < 400)
                res.status = 400;
            return;
        }
        Reply reply = phraseBackups.handle(body, state.client, state.note);
        res.status = reply.status;
        res.body = std::move(reply.body);
        // A restore gives back the stored bytes, whatever their code page.
        res.set_header("Content-Type", state.note.result == "read" ? "text/plain" : kTextType);
        if (reply.retryAfterSeconds > 0)
            res.set_header("Retry-After", std::to_string(reply.retryAfterSeconds));
    });

    const auto releaseRoute = [releases](auto answer) {
        return [releases, answer](const httplib::Request &req, httplib::Response &res) {
            if (!releases) {
                requestState().note.result = "no-release";
                res.status = 404;
                return;
            }
            sendRelease(answer(*releases, req), res);
        };
    };
    server->Get(std::string(release::kListPath),
                releaseRoute([](const ReleaseFolder &folder, const httplib::Request &req) {
                    std::optional<std::string> ver;
                    if (req.has_param("Ver"))
                        ver = req.get_param_value("Ver");
                    requestState().note.mod = printableText(ver.value_or(std::string()), 32);
                    return folder.updateList(ver);
                }));
    server->Get(
        std::string(release::kPagePath),
        releaseRoute([](const ReleaseFolder &folder, const httplib::Request &) { return folder.page(); }));
    server->Get(std::string(release::kFilesPath) + "(.*)",
                releaseRoute([](const ReleaseFolder &folder, const httplib::Request &req) {
                    // The path as decoded by the library, not the regular expression's
                    // match of it.
                    return folder.file(std::string_view(req.path).substr(release::kFilesPath.size()));
                }));

    server->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request &req,
                                                                       httplib::Response &res) {
        if (!res.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        // No list is an empty answer, which the update check takes for an unreachable
        // service; a text here would be refused as an unsigned list, with a message box.
        if (req.path == release::kListPath)
            return httplib::Server::HandlerResponse::Handled;
        if (res.status == 413)
            setText(res, reply::kTooLarge);
        else
            setText(res, statusText(res.status));
        return httplib::Server::HandlerResponse::Handled;
    }));

    server->set_exception_handler([](const httplib::Request &, httplib::Response &res, std::exception_ptr) {
        requestState().note.result = "exception";
        res.status = 500;
        setText(res, reply::kServerError);
    });

    server->set_logger([trusted](const httplib::Request &req, const httplib::Response &res) {
        RequestState &state = requestState();
        const std::string client =
            state.client.empty() ? clientAddress(req.remote_addr, forwardedFor(req), trusted) : state.client;
        // A refused body was never read: its announced length says what was sent.
        std::size_t bytesIn = std::max(req.body.size(), state.bytesRead);
        if (req.has_header("Content-Length"))
            bytesIn = std::max<std::size_t>(bytesIn, std::strtoull(req.get_header_value("Content-Length").c_str(),
                                                                   nullptr, 10));
        LogEntry entry;
        entry.when = std::chrono::system_clock::now();
        entry.client = client;
        entry.method = req.method;
        entry.path = req.path;
        entry.status = res.status;
        entry.note = &state.note;
        entry.bytesIn = bytesIn;
        entry.bytesOut = res.body.empty() ? res.content_length_ : res.body.size();
        if (state.start != std::chrono::steady_clock::time_point{})
            entry.milliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - state.start).count();
        writeLogLine(formatLogLine(entry));
        state = {};
    });
    return server;
}

int bindHttpServer(httplib::Server &server, const ServerOptions &options)
{
    // The library's default adds SO_REUSEPORT, with which a second server started on the
    // same port by mistake would silently take half of the connections; plain
    // SO_REUSEADDR still allows a quick restart. The socket is noted for the backlog.
    auto listening = std::make_shared<socket_t>(-1);
    server.set_socket_options([listening](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        *listening = sock;
    });
    int port = options.port;
    if (port == 0)
        port = server.bind_to_any_port(options.address);
    else if (!server.bind_to_port(options.address, port))
        port = -1;
    if (port <= 0)
        return -1;
    // The library listens with a queue of five connections; under load further ones
    // wait for the client's SYN retry (a second) or fail. Listening again on the same
    // socket widens the queue (the system caps it at net.core.somaxconn).
    if (*listening >= 0)
        ::listen(*listening, kListenBacklog);
    return port;
}

} // namespace kavro::server
