#pragma once
// The account's quick-memo file "Flag.xml" (one encoded line per memo, memo_rules.h).
#include <QString>
#include <QStringList>

namespace kavro::orders {

struct QuickMemoLoad {
    QStringList memos;
    // The file exists but could not be read: the defaults are shown and the file is left
    // as it is until the seller closes the quick-memo editor.
    bool unreadable = false;
    friend bool operator==(const QuickMemoLoad &, const QuickMemoLoad &) = default;
};

// The memos of the file in folder. A missing file is created with the default list.
QuickMemoLoad LoadQuickMemos(const QString &folder);

// Replaces the file with these memos (a temporary file renamed over it); false, with the
// old file untouched, when that fails.
bool SaveQuickMemos(const QString &folder, const QStringList &memos);

} // namespace kavro::orders
