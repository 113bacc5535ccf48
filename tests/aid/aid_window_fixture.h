#pragma once
// The typing-aid panel attached to the substitute IM client's chat workbench window,
// with a program folder of its own holding the account's phrase file.
#include "aid/form1.h"
#include "aid/win8button.h"
#include "files/text_codec.h"
#include "support/sim/sim_world.h"
#include "web/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace kavro::aidtest {

struct PhraseLine {
    QString text;
    QString description;
};

// Points the program folder (through the settings file the environment names) at a
// temporary folder for the scope's life.
class ScopedProgramFolder {
public:
    ScopedProgramFolder()
    {
        m_hadIni = qEnvironmentVariableIsSet("KAVRO_INI");
        m_oldIni = qgetenv("KAVRO_INI");
        QDir(m_dir.path()).mkdir(QStringLiteral("program"));
        const QString ini = m_dir.filePath(QStringLiteral("Kavro.ini"));
        QFile file(ini);
        if (file.open(QIODevice::WriteOnly))
            file.write("ProgramFolder=" + path().toUtf8() + "\n");
        file.close();
        qputenv("KAVRO_INI", QFile::encodeName(ini));
        web::reloadSettings();
    }
    ~ScopedProgramFolder()
    {
        if (m_hadIni)
            qputenv("KAVRO_INI", m_oldIni);
        else
            qunsetenv("KAVRO_INI");
        web::reloadSettings();
    }
    ScopedProgramFolder(const ScopedProgramFolder &) = delete;
    ScopedProgramFolder &operator=(const ScopedProgramFolder &) = delete;

    QString path() const { return m_dir.filePath(QStringLiteral("program")); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    bool m_hadIni = false;
    QByteArray m_oldIni;
};

// A phrase file as the phrase panel writes it: a lead-in line, a category line, one line
// per phrase, the closing line.
inline QByteArray PhraseFile(const QList<PhraseLine> &phrases)
{
    QString out = QStringLiteral(" \r\n<Listbox name=\"0\">\r\n");
    for (const PhraseLine &p : phrases) {
        out += QStringLiteral("<Msg=\"") + files::EncodeText(p.text) + QStringLiteral("\",Tag=\"")
            + files::EncodeText(p.description) + QStringLiteral("\",TagColor=\"\",>\r\n");
    }
    out += QStringLiteral("</Listbox>");
    return out.toLatin1(); // values are encoded: the file is ASCII
}

class AidWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        world = testsupport::TwoAccountsOneWorkbench();
        ASSERT_TRUE(QDir(program.path()).mkpath(testsupport::kShopAccount));
        form = std::make_unique<aid::Form1>();
        form->Start(workbench(), testsupport::kShopAccount);
        // The tests run the ticks themselves.
        form->Timer1().stop();
        form->Timer3().stop();
        form->setMonotonicClock([this] { return nowMs; });
        form->show(); // as the host shows it; a hidden panel lays out only when shown
    }

    platform::Hwnd workbench() const { return world->client.workbench(testsupport::kShopAccount); }
    sim::ImClient &client() { return world->client; }

    void writePhrases(const QList<PhraseLine> &phrases)
    {
        QFile file(form->phraseFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray bytes = PhraseFile(phrases);
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void loadPhrases(const QList<PhraseLine> &phrases)
    {
        writePhrases(phrases);
        form->LoadUserMsgData();
    }

    void type(const QString &text)
    {
        client().typeText(testsupport::kShopAccount, text);
        form->Timer1Tick();
    }
    QString box() const { return world->client.inputText(testsupport::kShopAccount); }

    // One keyboard tick with the key held, well after the previous move.
    void hold(int virtualKey)
    {
        nowMs += 1000;
        client().pressKey(virtualKey);
        form->Timer3Tick();
        client().releaseKey(virtualKey);
    }

    // Captions of the rows on show, top down.
    QStringList shownCaptions() const
    {
        QStringList out;
        for (int i = 0; i < aid::SuggestionRows::kCount; ++i) {
            if (!form->keyList(i)->isHidden())
                out.append(form->keyList(i)->Caption());
        }
        return out;
    }

    ScopedProgramFolder program;
    std::unique_ptr<testsupport::SimWorld> world;
    std::unique_ptr<aid::Form1> form;
    qint64 nowMs = 0;
};

} // namespace kavro::aidtest
