#pragma once
// Kills a saving process at random points and checks what it leaves behind.
//
// Each round forks the test process. The child saves in a loop (saves numbered 1, 2, ...,
// each taking the data from the version of the save before to its own) and reports the start
// and the end of every save through a pipe. The parent lets the child's first save of the
// round finish (it shows that the save after a kill works), then kills the child with SIGKILL
// at a random delay after its next save started, and asks the subject which save the data now
// holds: it must be the last one the child reported done or the one it had started, never an
// earlier one and never anything else. The next round continues from there.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kavro::test {

// One kind of data file, saved through the product's own functions.
class SaveSubject {
public:
    virtual ~SaveSubject() = default;
    virtual QString name() const = 0;

    // In the parent, once: the folder holds the data of save 0. False with why set on failure.
    virtual bool setUp(const QString &folder, QString *why) = 0;

    // In the child: loads or opens what the saves need, from the data the folder holds.
    virtual bool prepareChild(const QString &folder, QString *why) = 0;
    // In the child: save number `save`, taking the data from version save - 1 to save.
    // aux is a figure the subject checks afterwards (checkDone); false when the save failed.
    virtual bool save(int64_t save, int64_t *aux) = 0;

    // In the parent: a save the child reported done, with its aux figure.
    virtual bool checkDone(int64_t save, int64_t aux, QString *why) = 0;
    // In the parent, after a kill: which save the folder's data is, lastDone or lastDone + 1
    // (the save in flight); nothing, with why set, when it is neither (a damaged file). The
    // product's own loading is part of the check. The subject may reset growing data here.
    virtual std::optional<int64_t> check(const QString &folder, int64_t lastDone, QString *why) = 0;
};

struct KillFigures {
    int kills = 0;
    int duringSave = 0;    // the child was inside a save function when it died
    int betweenSaves = 0;  // it was between two saves
    int keptOld = 0;       // of the kills during a save: the data was still the save before
    int gotNew = 0;        // of the kills during a save: the data was already the new save
    int nearCommit = 0;    // kills aimed at the commit point (the rest spread over the save)
    int damaged = 0;       // checks that found neither the old nor the new version
    int leftovers = 0;     // temporary files the kills left behind
    int leftoversRemoved = 0; // of those, removed by the product's clean-up at the next open
    double saveMs = 0;     // measured duration of one save (the median)
    double commitPointMs = 0; // where the old/new boundary settled, from the save's start
    double seconds = 0;    // the whole run
    QStringList failures;  // what went wrong, first few only
};

// Runs `kills` rounds on the subject in folder (the account folder; its parent is the
// program folder, whose clean-up of leftovers is checked). seed chooses the delays; where
// they land in a save depends on the machine as well.
KillFigures RunKills(SaveSubject &subject, const QString &programFolder, const QString &account, int kills,
                     uint64_t seed);

// The names in folder that carry the temporary-file marker of a replacement.
QStringList TemporaryFiles(const QString &folder);

} // namespace kavro::test
