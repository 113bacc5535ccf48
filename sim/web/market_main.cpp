// The substitute marketplace as a program: listens on 127.0.0.1, prints its address and
// the settings that route the order module to it, and runs until SIGINT or SIGTERM.
// Steered through its "/_sim/" control addresses (control.h).
//
//   kavro-sim-market [--port N]
#include "market_server.h"

#include <QByteArray>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <pthread.h>

using kavro::simweb::MarketServer;

int main(int argc, char **argv)
{
    quint16 port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = quint16(std::stoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: kavro-sim-market [--port N]\n");
            return 2;
        }
    }

    // The server's threads inherit the blocked signals, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    MarketServer server;
    if (!server.start(port)) {
        std::fprintf(stderr, "kavro-sim-market: cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    std::printf("listening %s\n", server.origin().toUtf8().constData());
    for (const auto &[key, value] : server.hosts().settings())
        std::printf("%s=%s\n", key.toUtf8().constData(), value.toUtf8().constData());
    std::fflush(stdout);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
