#pragma once
// Wires the services to cpp-httplib: routes, limits, worker pool, keep-alive, the log.
// Further services of the maker (update list, release files, release page) get their
// routes here beside the phrase backups.
#include "list_service.h"
#include "options.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace kavro::server {

// An http or https server (https when the options name a certificate), not yet bound.
// nullptr and a reason when the certificate or key cannot be used.
std::unique_ptr<httplib::Server> makeHttpServer(const ServerOptions &options, ListService &phraseBackups,
                                                std::string &error);

} // namespace kavro::server
