#include "kill_harness.h"

#include "files/account_folder.h"
#include "files/file_bytes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace kavro::test {

using namespace Qt::StringLiterals;

namespace {

// What the child tells the parent. Smaller than PIPE_BUF, so every write is whole even when
// the child dies in the middle of the next one.
struct Report {
    enum Kind : int32_t { Ready, Start, Done, Failed };
    int32_t kind = Ready;
    int64_t save = 0;
    int64_t nanos = 0; // Start: when (CLOCK_MONOTONIC, shared by both); Done: how long it took
    int64_t aux = 0;   // Done: the subject's figure
    char why[200] = {};
};
static_assert(sizeof(Report) < PIPE_BUF);

// A round that cannot go on: no report for this long means the child hangs.
constexpr int kReportTimeoutMs = 60'000;
// Every so many rounds the child makes this many saves before the kill, to measure how long
// one takes. A child's first save is slower (its memory is copied as it writes), so only the
// ones after it count: they are what the kills hit.
constexpr int kCalibrationSaves = 4;
constexpr int kCalibrationEvery = 25;
// Kills spread uniformly over this many save durations from a save's start, so some land
// after it, between saves.
constexpr double kSpread = 1.2;
// The pause between two saves, in save durations.
constexpr double kGap = 0.25;

int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void sleepUntilNs(int64_t when)
{
    timespec t{time_t(when / 1'000'000'000), long(when % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

void send(int fd, const Report &r)
{
    const char *p = reinterpret_cast<const char *>(&r);
    size_t left = sizeof r;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(4); // the parent is gone
        p += n;
        left -= size_t(n);
    }
}

[[noreturn]] void failChild(int fd, int64_t save, const QString &why)
{
    Report r;
    r.kind = Report::Failed;
    r.save = save;
    const QByteArray text = why.toUtf8().left(int(sizeof r.why) - 1);
    std::memcpy(r.why, text.constData(), size_t(text.size()));
    send(fd, r);
    _exit(3);
}

// The child: saves from `first` on until it is killed. Never returns into the test program
// (no destructors, no test framework): it leaves by _exit.
[[noreturn]] void childMain(SaveSubject &subject, const QString &folder, int64_t first, int64_t gapNs, int fd)
{
    // A parent that dies (a failed assertion, a crash) takes the child with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    QString why;
    if (!subject.prepareChild(folder, &why))
        failChild(fd, 0, u"prepare: "_s + why);
    send(fd, Report{Report::Ready});
    for (int64_t save = first; save < first + 100'000; ++save) {
        const int64_t t0 = nowNs();
        send(fd, Report{Report::Start, save, t0});
        int64_t aux = 0;
        if (!subject.save(save, &aux))
            failChild(fd, save, u"the save returned false"_s);
        Report done{Report::Done, save, nowNs() - t0, aux};
        send(fd, done);
        // Saves follow each other with a pause, as a seller's edits do, so some kills find
        // the child between two saves.
        if (gapNs > 0)
            sleepUntilNs(nowNs() + gapNs);
    }
    _exit(0);
}

// Reads the child's reports; false at the end of the pipe or after the time-out.
class ReportReader {
public:
    explicit ReportReader(int fd) : m_fd(fd) {}
    bool next(Report &r, int timeoutMs)
    {
        size_t got = 0;
        auto *p = reinterpret_cast<char *>(&r);
        while (got < sizeof r) {
            if (timeoutMs >= 0) {
                pollfd pfd{m_fd, POLLIN, 0};
                const int ready = ::poll(&pfd, 1, timeoutMs);
                if (ready < 0 && errno == EINTR)
                    continue;
                if (ready <= 0)
                    return false;
            }
            const ssize_t n = ::read(m_fd, p + got, sizeof r - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            got += size_t(n);
        }
        return true;
    }

private:
    int m_fd;
};

const QRegularExpression &temporaryName()
{
    static const QRegularExpression re(u"^.+"_s + QRegularExpression::escape(QString::fromUtf16(files::kTemporaryMarker))
                                       + u"[A-Za-z0-9]{6}$"_s);
    return re;
}

QStringList dataFiles(const QString &folder)
{
    QStringList out;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (!temporaryName().match(name).hasMatch())
            out.append(name);
    }
    return out;
}

struct RoundEnd {
    int64_t lastStart = 0;
    int64_t lastDone = 0;
    int64_t lastStartAt = 0; // when the last save started
};

} // namespace

QStringList TemporaryFiles(const QString &folder)
{
    QStringList out;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (temporaryName().match(name).hasMatch())
            out.append(name);
    }
    return out;
}

KillFigures RunKills(SaveSubject &subject, const QString &programFolder, const QString &account, int kills,
                     uint64_t seed)
{
    KillFigures f;
    const int64_t began = nowNs();
    auto fail = [&f](const QString &why) {
        if (f.failures.size() < 5)
            f.failures.append(why);
    };

    const QString folder = files::makeAccountFolder(programFolder, account);
    QString why;
    if (!subject.setUp(folder, &why)) {
        fail(u"set-up: "_s + why);
        return f;
    }

    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int64_t committed = 0;   // the save the folder holds
    double saveNs = 0;       // median duration of a save after a child's first
    std::vector<int64_t> timed;
    double commitNs = -1;    // staircase estimate of the commit point, from a save's start
    QSet<QString> pending;   // leftovers of the last kill, left for the clean-up of the next

    for (int round = 0; round < kills; ++round) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            fail(u"pipe: "_s + QString::fromLocal8Bit(strerror(errno)));
            break;
        }
        const int64_t first = committed + 1;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            childMain(subject, folder, first, int64_t(kGap * saveNs), fds[1]);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            fail(u"fork: "_s + QString::fromLocal8Bit(strerror(errno)));
            break;
        }
        ReportReader reader(fds[0]);
        RoundEnd end{committed, committed};
        // The saves that must finish: the first after the last kill, or the calibration saves.
        const int64_t unkilled = first + (round % kCalibrationEvery == 0 ? kCalibrationSaves : 1) - 1;
        bool roundOk = true;
        auto stopChild = [&] {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            ::close(fds[0]);
        };
        // Takes the reader's report; a Done is checked at once.
        auto take = [&](const Report &r) {
            switch (r.kind) {
            case Report::Failed:
                fail(u"round %1, save %2: %3"_s.arg(round).arg(r.save).arg(QString::fromUtf8(r.why)));
                return false;
            case Report::Start:
                end.lastStart = r.save;
                end.lastStartAt = r.nanos;
                break;
            case Report::Done: {
                end.lastDone = r.save;
                // The median: a save that waited long for the disk must not stretch the
                // spread of the kills past the saves they should hit.
                if (r.save > first && r.save <= unkilled) {
                    timed.push_back(r.nanos);
                    std::nth_element(timed.begin(), timed.begin() + qsizetype(timed.size() / 2), timed.end());
                    saveNs = double(timed[timed.size() / 2]);
                }
                QString doneWhy;
                if (!subject.checkDone(r.save, r.aux, &doneWhy)) {
                    fail(u"round %1, save %2: %3"_s.arg(round).arg(r.save).arg(doneWhy));
                    return false;
                }
                break;
            }
            default:
                break;
            }
            return true;
        };

        Report r;
        auto takeNext = [&] {
            if (reader.next(r, kReportTimeoutMs))
                return take(r);
            fail(u"round %1: the child stopped reporting"_s.arg(round));
            return false;
        };
        while (roundOk && end.lastDone < unkilled)
            roundOk = takeNext();
        // Then the save to kill: from its start, a delay spread over the whole save and a bit
        // beyond, or (every other round) one aimed at the commit point.
        const int64_t target = unkilled + 1;
        while (roundOk && end.lastStart < target)
            roundOk = takeNext();
        if (!roundOk) {
            stopChild();
            break;
        }
        // Timed from the child's own start of the save: the parent may wake up late on a
        // busy machine.
        const int64_t startAt = end.lastStartAt;
        if (commitNs < 0)
            commitNs = saveNs;
        const bool aimed = round % 2 == 1;
        double delayNs = aimed ? commitNs + (unit(random) - 0.5) * 0.1 * saveNs : unit(random) * kSpread * saveNs;
        delayNs = std::max(0.0, delayNs);
        sleepUntilNs(startAt + int64_t(delayNs));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Whatever it reported before it died is in the pipe.
        while (roundOk && reader.next(r, 0))
            roundOk = take(r);
        ::close(fds[0]);
        if (!roundOk)
            break;
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            fail(u"round %1: the child ended by itself (status %2)"_s.arg(round).arg(status));
            break;
        }

        ++f.kills;
        const bool inSave = end.lastStart > end.lastDone;
        if (aimed)
            ++f.nearCommit;
        const std::optional<int64_t> holds = subject.check(folder, end.lastDone, &why);
        if (!holds || *holds < end.lastDone || *holds > end.lastStart) {
            ++f.damaged;
            fail(u"round %1: killed %2 ms after save %3 started (%4, last done %5): %6"_s.arg(round)
                     .arg(delayNs / 1e6, 0, 'f', 3)
                     .arg(target)
                     .arg(inSave ? u"inside save %1"_s.arg(end.lastStart) : u"between saves"_s)
                     .arg(end.lastDone)
                     .arg(holds ? u"the data is save %1"_s.arg(*holds) : why));
            break;
        }
        if (inSave) {
            ++f.duringSave;
            if (*holds == end.lastStart)
                ++f.gotNew;
            else
                ++f.keptOld;
        } else {
            ++f.betweenSaves;
        }
        // The staircase moves towards the delay at which the killed save is as often kept as
        // lost, so the aimed kills land right at its rename or commit.
        if (aimed)
            commitNs = std::max(0.0, commitNs + (*holds >= target ? -0.02 : 0.02) * saveNs);
        committed = *holds;

        // Leftovers: the last kill's ones were in the folder while this round's child saved.
        // Made old enough, the product's clean-up at the next open of the account folder must
        // remove exactly them: not this kill's young ones, not a data file.
        const QStringList now = TemporaryFiles(folder);
        QStringList fresh;
        for (const QString &name : now) {
            if (!pending.contains(name))
                fresh.append(name);
        }
        f.leftovers += int(fresh.size());
        if (!pending.isEmpty()) {
            const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-files::kLeftoverAgeSecs - 5);
            for (const QString &name : std::as_const(pending)) {
                QFile file(QDir(folder).filePath(name));
                if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(old, QFileDevice::FileModificationTime))
                    fail(u"round %1: cannot age %2"_s.arg(round).arg(name));
            }
            const QStringList dataBefore = dataFiles(folder);
            files::makeAccountFolder(programFolder, account);
            const QStringList after = TemporaryFiles(folder);
            for (const QString &name : std::as_const(pending)) {
                if (after.contains(name))
                    fail(u"round %1: the clean-up left %2"_s.arg(round).arg(name));
                else
                    ++f.leftoversRemoved;
            }
            for (const QString &name : std::as_const(fresh)) {
                if (!after.contains(name))
                    fail(u"round %1: the clean-up removed the young %2"_s.arg(round).arg(name));
            }
            if (dataFiles(folder) != dataBefore)
                fail(u"round %1: the clean-up changed the data files: %2 -> %3"_s.arg(round)
                         .arg(dataBefore.join(u' '), dataFiles(folder).join(u' ')));
        }
        pending = QSet<QString>(fresh.begin(), fresh.end());
        if (!f.failures.isEmpty())
            break;
    }
    f.saveMs = saveNs / 1e6;
    f.commitPointMs = commitNs / 1e6;
    f.seconds = double(nowNs() - began) / 1e9;
    return f;
}

} // namespace kavro::test
