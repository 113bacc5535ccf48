/*
 * Turns the IM client's processes into the tray's account list. The SDK gives the process ids
 * joined by "/" and each process's window texts, from which the account and the workbench handle
 * are cut between marker texts. The other functions build captions and take them apart, so the
 * account and its state can be read back.
 */
#include "host/account_list.h"

#include "bridge/aliwangwang_sdk.h"
#include "web/codepage.h"
#include "web/text_between.h"

namespace kavro::host {

namespace {
const QString kTitleMark = QStringLiteral("标题:");
const QString kHandleMark = QStringLiteral("句柄:");
} // namespace

AccountEntries ReadAccounts(bridge::AliwangwangSDK &sdk)
{
    AccountEntries entries;
    const QStringList ids = sdk.ProcessToPid(QStringLiteral("AliIM")).split(u'/');
    for (const QString &id : ids) {
        // Empty pieces, such as the one after a trailing "/", are skipped.
        if (id.isEmpty())
            continue;
        const QString account = web::TextBetween(sdk.GetAllhwnd(id, QStringLiteral("2012卖家版")), kTitleMark,
                                                 QStringLiteral("-"));
        if (account.isEmpty())
            continue;
        const QString workbench = sdk.GetAllhwnd(id, QStringLiteral("客服工作台"));
        // The workbench counts as open when its title yields any text; its handle is then read
        // from the same text.
        const bool open = !web::TextBetween(workbench, kTitleMark, QStringLiteral("-")).isEmpty();
        entries.List1.append(accountCaption(account, open));
        // Appended together with the caption, so both lists keep the same index for each account.
        entries.List2.append(web::TextBetween(workbench, kHandleMark, QStringLiteral(" ")));
    }
    return entries;
}

QString accountCaption(const QString &account, bool workbenchOpen)
{
    // "abc" with its workbench open becomes "abc [点击后开启]".
    return account + QStringLiteral(" [") + (workbenchOpen ? kStateOpen : kStateNoWorkbench) + u']';
}

QString accountTag(const QString &caption, const QString &handle)
{
    // The state is read after the caption's last " [": a "[" inside the account name
    // must not hide a missing chat workbench window.
    const qsizetype open = caption.lastIndexOf(QStringLiteral(" ["));
    // For "a [b] [打开工作台]" the search starts at the second " [", so the state read is 打开工作台.
    const QString state =
        open < 0 ? QString() : web::TextBetween(caption.mid(open), QStringLiteral("["), QStringLiteral("]"));
    return state == kStateNoWorkbench ? kStateNoWorkbench : handle;
}

QString accountFromCaption(const QString &caption)
{
    return web::TextBetween(caption, {}, QStringLiteral(" ["));
}

QByteArray chatWindowTitle(const QString &account)
{
    QString name = account;
    name.replace(u'=', u':');
    // Converted to the code-page bytes that the tracker is given as the title to look for.
    return web::ToAnsi(name + QStringLiteral("--客服工作台"));
}

} // namespace kavro::host
