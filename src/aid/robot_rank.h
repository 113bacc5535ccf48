#pragma once
// Ranking of the learned pairs whose question shares words with the buyer's: the score and
// the order of the robot's rows.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>

namespace kavro::aid {

struct RobotCandidate {
    uint32_t entry; // position in table order
    int32_t score;
    friend bool operator==(const RobotCandidate &, const RobotCandidate &) = default;
};

// The sum of the lengths of the words (repeats counted each time) that occur in the learned
// question, case-sensitively.
int32_t RobotScore(const QStringList &words, const QString &askMsg);

// Brings the first `keep` positions of the list into the order a recursive quicksort by score,
// highest first, leaves them in: pivot the score at the middle (lo + hi) / 2, i and j move
// towards each other past higher and lower scores, exchange, then sort lo..j and i..hi.
// Equal scores end where that procedure leaves them. Parts that lie wholly beyond `keep`
// are left unsorted: their order cannot change the first positions.
void RobotQuickSortTop(std::span<RobotCandidate> list, int keep);

} // namespace kavro::aid
