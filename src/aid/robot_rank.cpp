/*
 * Scores a learned question by the summed lengths of the words it contains. It orders candidates
 * by descending score with a quicksort that skips every range starting at or past keep.
 */
#include "robot_rank.h"

#include <utility>

namespace kavro::aid {

int32_t RobotScore(const QStringList &words, const QString &askMsg)
{
    int32_t score = 0;
    for (const QString &w : words) {
        if (askMsg.contains(w))
            score += int32_t(w.size());
    }
    return score;
}

namespace {

void sortRange(std::span<RobotCandidate> a, qsizetype lo, qsizetype hi, qsizetype keep)
{
    // The second part is taken by the loop instead of a call: the depth stays with the first.
    while (lo < hi && lo < keep) {
        // Scores 3, 9, 5 with keep 1: pivot 9 is swapped to the front, i stops at 1, and the range
        // 1..2 stays 3, 5 because it starts at keep.
        const int32_t pivot = a[size_t((lo + hi) / 2)].score;
        qsizetype i = lo;
        qsizetype j = hi;
        while (i <= j) {
            while (a[size_t(i)].score > pivot)
                ++i;
            while (pivot > a[size_t(j)].score)
                --j;
            if (i <= j) {
                std::swap(a[size_t(i)], a[size_t(j)]);
                ++i;
                --j;
            }
        }
        if (lo < j)
            sortRange(a, lo, j, keep);
        if (!(i < hi))
            return;
        lo = i;
    }
}

} // namespace

void RobotQuickSortTop(std::span<RobotCandidate> list, int keep)
{
    if (list.size() > 1 && keep > 0)
        sortRange(list, 0, qsizetype(list.size()) - 1, keep);
}

} // namespace kavro::aid
