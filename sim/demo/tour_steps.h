#pragma once
// The steps of the tour, in the order they are shown. Each feature adds its own list.
#include "demo/demo_phrases.h"
#include "demo/demo_release.h"
#include "demo/tour.h"
#include "updater/update_check.h"

#include <QStringList>

#include <memory>

namespace kavro::simweb {
class MarketServer;
}

namespace kavro::demo {

// What the host's update check ran through the demo's runner.
struct UpdateRecord {
    QStringList registrations; // command lines
};

// The runner for the host's update check: runs the command with `run`, records it, and
// keeps the check window up a moment afterwards.
updater::ProgramRunner HoldingRunner(updater::ProgramRunner run, std::shared_ptr<UpdateRecord> record);

// The host's update check downloading and registering the release's newer plugin, and
// the host going on to its tray with that version in the program folder.
QList<TourStep> UpdateSteps(const DemoRelease &release, std::shared_ptr<const UpdateRecord> record);

// Tray pop-up, opening the workbench, docking while the chat window moves and when it is
// maximised.
QList<TourStep> DockingSteps();

// The phrase panel showing the book (the shop's phrase file), the phrase editor, a phrase
// put into the chat by double click, the typing aid's suggestions for a typed word, and
// Tab taking the first one. The chat window goes back to its starting place first.
QList<TourStep> PhraseSteps(const QList<PhraseCategory> &book);

// The phrases backed up to the maker's service ("同步"), a category deleted, and the backup
// restored: the lists show the whole book again and the phrase file is as it was.
QList<TourStep> BackupSteps(const QList<PhraseCategory> &book);

// Signing in to the substitute marketplace through the order panel's sign-in panel, the
// chat buyer's orders, a delivery address put into the chat, an order's route, a seller
// memo saved with a flag, and an item's description.
QList<TourStep> OrderSteps(const simweb::MarketServer &market);

// The buyer card of a chat buyer with many neutral and negative ratings (figures from the
// substitute credit service, warning background), a note typed about her, another buyer
// and back (the note and figures again, no second look-up), and the notes viewer.
QList<TourStep> BuyerCardSteps(const simweb::MarketServer &market);

// "智能学习": the learning window signs in and learns the days of the substitute online
// chat records with the shop's viewing password (its progress over the days full); then a
// buyer asks a question those days answer, the robot rows propose the learned answers, and
// Tab puts the first into the input box.
QList<TourStep> LearningSteps();

} // namespace kavro::demo
