/*
 * Decides what memo read and save replies mean and prepares a memo for saving. It fills the quick
 * memos' placeholders and reads and writes the quick-memo file one line per memo through the files
 * text codec. QuickMemoList holds the editor's entries and one selected row, with -1 meaning none.
 * remove and both moves clear the selection afterwards, while replace keeps it.
 */
#include "memo_rules.h"

#include "files/text_codec.h"
#include "order_texts.h"

namespace kavro::orders {

MemoRead ReadMemoReply(const QString &reply)
{
    // The failure checks come before the no-memo marker, so a sign-in page or error reply that
    // happens to contain the marker still counts as a failed read.
    if (reply.isEmpty() || reply.startsWith(u"错误:") || reply.contains(u"<html", Qt::CaseInsensitive) ||
        reply.contains(u"TPL_username_1"))
        return {};
    // The marker anywhere in the reply makes the whole memo empty, not just that part of it.
    if (reply.contains(texts::kNoMemo))
        return {true, QString()};
    return {true, reply};
}

bool MemoSaveSucceeded(const QString &reply)
{
    return reply.contains(u"已卖出的宝贝");
}

QString MemoForSave(const QString &text)
{
    QString memo = text;
    memo.remove(u'\t');
    return memo;
}

QString FillQuickMemo(const QString &memo, const QString &timeText, const QString &dateText,
                      const QString &userName, const QString &orderId)
{
    QString text = memo;
    // Each replace works on the result of the one before, so text inserted for an earlier
    // placeholder is searched by the later ones.
    text.replace(QStringLiteral("【系统时间】"), timeText);
    text.replace(QStringLiteral("【系统日期】"), dateText);
    text.replace(QStringLiteral("【帐号】"), userName);
    text.replace(QStringLiteral("【订单编号】"), orderId);
    return text;
}

QStringList DefaultQuickMemos()
{
    return {
        QStringLiteral("支持标签有 【系统日期】 【系统时间】 【帐号】 【订单编号】"),
        QStringLiteral("以下为默认示例"),
        QStringLiteral("包邮  【帐号】"),
        QStringLiteral("下次来优惠5元 【帐号】  【系统日期】-【系统时间】 "),
        QStringLiteral("【订单编号】这个订单进入售后"),
    };
}

QByteArray EncodeQuickMemoFile(const QStringList &memos)
{
    QByteArray bytes;
    for (const QString &memo : memos) {
        // toLatin1 narrows EncodeText's output to one byte per character. DecodeQuickMemoFile
        // widens it back with fromLatin1, which restores characters up to U+00FF exactly.
        bytes += files::EncodeText(memo).toLatin1();
        bytes += "\r\n";
    }
    return bytes;
}

QStringList DecodeQuickMemoFile(const QByteArray &bytes)
{
    QStringList memos;
    qsizetype start = 0;
    // A final CR LF adds no empty memo, because the loop stops once start passes the end; an empty
    // line in the middle does. "a\r\n\r\nb" gives ["a", "", "b"].
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        memos.append(files::DecodeText(QString::fromLatin1(line)));
        start = end + 1;
    }
    return memos;
}

QuickMemoList::QuickMemoList(QStringList entries)
    : m_entries(std::move(entries))
{
}

void QuickMemoList::select(int row)
{
    // Any row out of range, negative ones included, clears the selection.
    m_selected = row >= 0 && row < m_entries.size() ? row : -1;
}

void QuickMemoList::remove()
{
    if (m_selected < 0)
        return;
    m_entries.removeAt(m_selected);
    m_selected = -1;
}

void QuickMemoList::moveUp()
{
    if (m_selected <= 0)
        return;
    // The check above guarantees a row before the selection: selecting row 2 and moving up swaps
    // rows 1 and 2.
    m_entries.swapItemsAt(m_selected, m_selected - 1);
    m_selected = -1;
}

void QuickMemoList::moveDown()
{
    // Nothing happens for the last row or when nothing is selected.
    if (m_selected < 0 || m_selected >= m_entries.size() - 1)
        return;
    m_entries.swapItemsAt(m_selected, m_selected + 1);
    m_selected = -1;
}

void QuickMemoList::replace(const QString &text)
{
    if (m_selected >= 0)
        m_entries[m_selected] = text;
}

void QuickMemoList::append(const QString &text)
{
    m_entries.append(text);
}

} // namespace kavro::orders
