/*
 * Runs a throw-away PostgreSQL cluster for tests. start finds the binaries, picks the user to run
 * as, makes a private temporary folder, then runs initdb and pg_ctl start. Each program runs
 * through runAsOwner, which forks, drops to that user when running as root, and sends output to
 * server.log in the folder. The cluster listens only on a Unix socket in that folder, where
 * conninfo and createDatabase reach it. stop shuts the server down immediately and deletes the
 * folder; start calls it first, and each failure path calls it again.
 */
#include "pg_cluster.h"

#include "server_process.h"

#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kavro::server::testing {

namespace {

constexpr const char *kUser = "kavro";
constexpr int kPort = 5432; // only names the socket file inside our own folder

} // namespace

std::filesystem::path PgCluster::binDir()
{
    // A set KAVRO_PG_BIN is used alone: without initdb in it, the result is empty, with no
    // fallback to the system folders.
    if (const char *env = std::getenv("KAVRO_PG_BIN"); env && *env)
        return std::filesystem::exists(std::filesystem::path(env) / "initdb") ? std::filesystem::path(env)
                                                                               : std::filesystem::path();
    std::filesystem::path best;
    int bestVersion = 0;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        // Folder names are read as numbers, so folders 14 and 16 pick 16. A name that does not
        // start with a digit reads as 0 and never wins. A missing parent folder sets ec and leaves
        // the loop empty.
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && std::filesystem::exists(entry.path() / "bin" / "initdb")) {
            bestVersion = version;
            best = entry.path() / "bin";
        }
    }
    return best;
}

int PgCluster::runAsOwner(const std::string &program, std::vector<std::string> args)
{
    // args is a copy, so putting the program path in front does not touch the caller's vector.
    // argv points into this copy and is built before fork, so the child only makes system calls.
    args.insert(args.begin(), (bin_ / program).string());
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string log = (dir_ / "server.log").string();
    const std::string home = dir_.string();
    const bool dropPrivileges = geteuid() == 0;
    const uid_t uid = uid_;
    const gid_t gid = gid_;
    const pid_t pid = fork();
    if (pid == 0) {
        // The log is opened as the cluster's user: the server that pg_ctl starts appends
        // to the same file under that user.
        if (dropPrivileges && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
            _exit(126);
        const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (logFd < 0 || dup2(logFd, STDOUT_FILENO) < 0 || dup2(logFd, STDERR_FILENO) < 0)
            _exit(127);
        // The user may not be allowed into our working folder.
        if (chdir(home.c_str()) != 0)
            _exit(125);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // Returns the exit code, 128 plus the signal number for a killed program, or -1 when fork or
    // waitpid fails.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool PgCluster::start(std::string &error, bool durable)
{
    stop();
    bin_ = binDir();
    if (bin_.empty()) {
        error = "PostgreSQL is not installed (no /usr/lib/postgresql/N/bin/initdb)";
        return false;
    }
    uid_ = geteuid();
    gid_ = getegid();
    // uid_ and gid_ are the user every later runAsOwner switches to. For a caller that is not root
    // they are simply the caller's own, and no switch happens.
    if (uid_ == 0) {
        const passwd *nobody = getpwnam("nobody");
        if (!nobody) {
            error = "running as root and there is no user 'nobody' to run PostgreSQL as";
            return false;
        }
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "kavro-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder";
        return false;
    }
    dir_ = pattern;
    // Only root needs to hand the folder over; otherwise it already belongs to the cluster's user.
    if (geteuid() == 0 && chown(dir_.c_str(), uid_, gid_) != 0) {
        error = "cannot hand the temporary folder to the PostgreSQL user";
        std::filesystem::remove_all(dir_);
        dir_.clear();
        return false;
    }
    const std::string data = (dir_ / "data").string();
    // Trust authentication and a fixed user let tests connect without a password; --no-sync skips
    // flushing the new cluster to disk.
    if (runAsOwner("initdb", {"-D", data, "-U", kUser, "--auth=trust", "-E", "UTF8", "--locale=C", "--no-sync"})
        != 0) {
        error = "initdb failed: " + readFile(dir_ / "server.log");
        stop();
        return false;
    }
    // An empty listen_addresses turns TCP off, so the socket folder is the only way in.
    std::string settings = "-c listen_addresses='' -c unix_socket_directories='" + dir_.string() + "' -c port="
        + std::to_string(kPort) + " -c max_connections=200";
    // Turns off the writes that make commits survive a crash, trading durability for speed.
    if (!durable)
        settings += " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
    // -w makes pg_ctl wait up to 60 seconds for the server to accept connections, so a zero result
    // means it is ready.
    if (runAsOwner("pg_ctl", {"-D", data, "-l", (dir_ / "server.log").string(), "-w", "-t", "60", "-o", settings,
                              "start"})
        != 0) {
        error = "PostgreSQL did not start: " + readFile(dir_ / "server.log");
        stop();
        return false;
    }
    // Set only after a successful start, so stop() runs pg_ctl stop only for a server that was
    // started.
    started_ = true;
    return true;
}

bool PgCluster::createDatabase(const std::string &name, std::string &error)
{
    if (runAsOwner("createdb", {"-h", dir_.string(), "-p", std::to_string(kPort), "-U", kUser, name}) != 0) {
        error = "createdb failed: " + readFile(dir_ / "server.log");
        return false;
    }
    return true;
}

std::string PgCluster::conninfo(const std::string &database) const
{
    // A host that is a folder path makes libpq connect through the Unix socket in that folder.
    return "host=" + dir_.string() + " port=" + std::to_string(kPort) + " user=" + kUser + " dbname=" + database;
}

void PgCluster::stop()
{
    if (started_)
        runAsOwner("pg_ctl", {"-D", (dir_ / "data").string(), "-m", "immediate", "-w", "stop"});
    started_ = false;
    if (!dir_.empty()) {
        std::error_code ec;
        // Errors are ignored so stop() can run from the destructor and from every failure path.
        std::filesystem::remove_all(dir_, ec);
        dir_.clear();
    }
}

} // namespace kavro::server::testing
