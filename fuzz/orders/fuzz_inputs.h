#pragma once
// Inputs of the page and reply targets. A target that reads several replies in a row takes
// them from one input, split at a record-separator byte (seeds are written the same way,
// fuzz/seeds). Every reply becomes text the way the HTTP helpers make it (DecodeBody), and
// the settings name the substitute marketplace's hosts, so the seed pages' addresses and
// markers are the ones the parsers look for.
#include "common/fuzz_support.h"
#include "sim/web/sim_hosts.h"
#include "web/body_decode.h"
#include "web/settings.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace kavro::fuzz {

inline constexpr char kPartSeparator = '\x1e';

// The input's parts, at most maxParts (the last one keeps any further separators).
inline QList<QByteArray> InputParts(const uint8_t *data, size_t size, qsizetype maxParts)
{
    const QByteArray all = InputBytes(data, size);
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (parts.size() + 1 < maxParts) {
        const qsizetype at = all.indexOf(kPartSeparator, from);
        if (at < 0)
            break;
        parts.append(all.mid(from, at - from));
        from = at + 1;
    }
    parts.append(all.mid(from));
    return parts;
}

// The parts as the product's HTTP helpers give them: decoded bodies.
inline QList<QString> DecodedParts(const uint8_t *data, size_t size, qsizetype maxParts)
{
    QList<QString> texts;
    for (const QByteArray &part : InputParts(data, size, maxParts))
        texts.append(web::DecodeBody(part));
    return texts;
}

// The part at index, or empty text when the input has fewer.
inline QString PartAt(const QList<QString> &parts, qsizetype index)
{
    return index < parts.size() ? parts.at(index) : QString();
}

// Once per process: Kavro.ini in the scratch folder holds the substitute's hosts.
inline void UseSubstituteHosts()
{
    static const bool done = [] {
        QByteArray ini;
        for (const auto &[key, value] : simweb::SimHosts::standard().settings())
            ini += (key + u'=' + value + u'\n').toUtf8();
        const QString path = WriteScratchFile(QStringLiteral("Kavro.ini"), ini);
        qputenv("KAVRO_INI", QFile::encodeName(path));
        web::reloadSettings();
        return true;
    }();
    (void)done;
}

} // namespace kavro::fuzz
