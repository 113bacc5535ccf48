#pragma once
// A temporary account folder with its phrase file, read and written as raw bytes so
// tests compare the file byte for byte.
#include "files/text_codec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class PhraseFileTest : public testing::Test {
protected:
    QString msgFile() const { return dir.filePath(QStringLiteral("Msg.xml")); }
    QString path(const QString &name) const { return dir.filePath(name); }

    void put(const QByteArray &bytes) const { put(msgFile(), bytes); }
    static void put(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray bytes() const { return bytes(msgFile()); }
    static QByteArray bytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    bool exists() const { return QFileInfo::exists(msgFile()); }

    // The encoded form of a value, as the file holds it.
    static QByteArray E(const QString &text) { return kavro::files::EncodeText(text).toLatin1(); }
    static QByteArray E(const char *text) { return E(QString::fromUtf8(text)); }

    QTemporaryDir dir;
};
