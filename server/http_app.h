#pragma once
// Wires the services to cpp-httplib: routes, limits, worker pool, keep-alive, the log.
// The phrase backups, and when a release folder is given the update list, the release
// page and the program files.
#include "list_service.h"
#include "options.h"
#include "release_folder.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace kavro::server {

// An http or https server (https when the options name a certificate), not yet bound.
// nullptr and a reason when the certificate or key cannot be used. releases may be
// nullptr: then the release addresses answer 404.
std::unique_ptr<httplib::Server> makeHttpServer(const ServerOptions &options, ListService &phraseBackups,
                                                const ReleaseFolder *releases, std::string &error);

inline constexpr int kListenBacklog = 1024;

// Binds to the options' address and port (0: any free port) with a listening queue of
// kListenBacklog connections; the port, or -1 when it cannot be had.
int bindHttpServer(httplib::Server &server, const ServerOptions &options);

} // namespace kavro::server
