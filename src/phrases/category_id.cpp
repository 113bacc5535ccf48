#include "category_id.h"

#include "files/text_codec.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>

using namespace Qt::StringLiterals;

namespace kavro::phrases {

namespace {

constexpr qint32 kIdRange = 100'000'000;

bool hasSection(const QByteArray &text, qint32 id)
{
    const QString open = u"<Listbox name=\"" + files::EncodeText(QString::number(id)) + u"\">";
    return text.contains(open.toLatin1());
}

} // namespace

qint32 newCategoryId(const QList<Category> &categories, const QString &msgFile, QRandomGenerator *generator)
{
    QRandomGenerator *rng = generator ? generator : QRandomGenerator::global();
    QSet<qint32> used;
    for (const Category &c : categories)
        used.insert(c.MsgMd5);
    QByteArray text;
    if (!msgFile.isEmpty()) {
        // A plain read: choosing an id must not create the file.
        QFile file(msgFile);
        if (file.open(QIODevice::ReadOnly))
            text = file.readAll();
    }
    // Ids in use are at most a few thousand of the hundred million, so this ends at
    // once in practice.
    for (;;) {
        const qint32 id = static_cast<qint32>(rng->bounded(kIdRange));
        if (!used.contains(id) && !hasSection(text, id))
            return id;
    }
}

} // namespace kavro::phrases
