#pragma once
// The most each caller reads of a reply into memory, in bytes. A reply that announces or
// brings more is refused whole (the request is aborted as soon as the cap is passed) and
// the caller sees what a failed request gives: a page cut at some byte would parse into
// wrong orders, a wrong memo or a damaged phrase file. The values sit far above what the
// services send and far below what would hurt a seller's machine.
#include <QtGlobal>

namespace kavro::web::caps {

inline constexpr qint64 kKiB = 1024;
inline constexpr qint64 kMiB = 1024 * kKiB;

// What a helper reads when its caller names no cap: a page.
inline constexpr qint64 kDefault = 4 * kMiB;

// --- the order panel (marketplace pages) ---
// The sold-items page: twenty orders of markup and script, a few hundred KB; the sign-in
// runner's mall probe reads the same page.
inline constexpr qint64 kSoldItemsPage = 4 * kMiB;
// The online-status reply: a short line per buyer of one list.
inline constexpr qint64 kOnlineStatusReply = 256 * kKiB;
// An order's detail page (shop or mall).
inline constexpr qint64 kOrderDetailPage = 4 * kMiB;
// The memo read reply (a small JSON text).
inline constexpr qint64 kMemoReadReply = 256 * kKiB;
// The memo update reply: the marketplace answers with its sold-items page.
inline constexpr qint64 kMemoUpdateReply = kSoldItemsPage;
// The logistics page of an order.
inline constexpr qint64 kLogisticsPage = 4 * kMiB;
// The tracking service's route reply (some dozen lines of JSON).
inline constexpr qint64 kTrackingReply = 1 * kMiB;
// The trade snapshot page (also read again for the favourites link) and the item page:
// full item pages with their scripts.
inline constexpr qint64 kSnapshotPage = 8 * kMiB;
inline constexpr qint64 kItemPage = 8 * kMiB;
// The description script: an item description of HTML with many picture links.
inline constexpr qint64 kDescriptionScript = 8 * kMiB;
// An item picture of an order view (small thumbnails).
inline constexpr qint64 kOrderPicture = 4 * kMiB;

// --- the typing-aid module ---
// A buyer-credit look-up reply (a short rating page).
inline constexpr qint64 kCreditReply = 1 * kMiB;
// A chat-record page: the search page, a day's contacts or one day's conversation with a
// buyer; a busy day's conversation is the largest.
inline constexpr qint64 kChatRecordPage = 8 * kMiB;

// --- the maker's service ---
// The reply to a backup or a password change: one status line.
inline constexpr qint64 kBackupReply = 64 * kKiB;
// A restore brings the stored phrase file back as it was sent; kavro-server takes request
// bodies up to its --max-body (64 MiB by default), so a restore reply can be that large.
inline constexpr qint64 kRestoreReply = 64 * kMiB;
// The signed update list: a line per program file.
inline constexpr qint64 kUpdateList = 1 * kMiB;
// An update download is streamed to its file, never held whole; this bounds the file a
// list may bring (the largest program files, the browser engine's libraries, are well
// below it).
inline constexpr qint64 kUpdateFile = 1024 * kMiB;

} // namespace kavro::web::caps
