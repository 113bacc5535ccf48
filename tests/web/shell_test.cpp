#include "web/shell.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavro::web;

namespace {

struct Case {
    const char *input;   // "{dir}" stands for a folder holding the files below
    const char *opened;  // what reaches the opener; nullptr = refused
};

// Files of every kind a page could name: documents, and what must never be started.
const char *const kFiles[] = {
    "page.html", "PAGE.HTM", "page.xhtml", "notes.txt", "run.log", "data.xml", "list.csv",
    "pic.png", "pic.JPG", "pic.jpeg", "anim.gif", "pic.bmp", "icon.ico",
    "setup.exe", "run.bat", "run.cmd", "app.com", "saver.scr", "link.lnk", "setup.msi",
    "script.ps1", "script.vbs", "script.js", "run.sh", "app.desktop", "README", "page.html.exe",
    "setup.exe.html", "trailing.html.", "Makefile.", "lib.dll", "help.chm", "app.jar", "page.hta",
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.input;
}

class OpenWithShellTest : public testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *name : kFiles) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
            file.write("x");
        }
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.html")));
        // Links: judged by their own name and by what they lead to.
        const auto link = [this](const char *target, const char *name) {
            return QFile::link(dir.filePath(QString::fromUtf8(target)), dir.filePath(QString::fromUtf8(name)));
        };
        ASSERT_TRUE(link("page.html", "alias.html"));
        ASSERT_TRUE(link("setup.exe", "disguised.html"));
        ASSERT_TRUE(link("page.html", "shortcut.exe"));
        previous = setShellOpener([this](const QUrl &url) { opened.append(url); });
    }
    void TearDown() override { setShellOpener(previous); }

    QString expand(const char *text) const
    {
        return QString::fromUtf8(text).replace(QStringLiteral("{dir}"), dir.path());
    }

    QTemporaryDir dir;
    ShellOpener previous;
    QList<QUrl> opened;
};

TEST_P(OpenWithShellTest, OpensOnlyWebAddressesAndLocalDocuments)
{
    const Case &c = GetParam();
    OpenWithShell(expand(c.input));
    if (!c.opened) {
        EXPECT_TRUE(opened.isEmpty()) << opened.value(0).toString().toStdString();
        return;
    }
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(expand(c.opened)));
}

INSTANTIATE_TEST_SUITE_P(Table, OpenWithShellTest, testing::Values(
    Case{"https://www.kavro.example/help.html?Client0325", "https://www.kavro.example/help.html?Client0325"},
    Case{"http://127.0.0.1:8080/trade/list.htm?a=1&b=%C4%E3", "http://127.0.0.1:8080/trade/list.htm?a=1&b=%C4%E3"},
    Case{"HTTP://Example.com/", "http://example.com/"},
    Case{"http://example.com/setup.exe", "http://example.com/setup.exe"},   // the browser decides
    // local documents: pages, text and pictures, in any letter case
    Case{"{dir}/page.html", "file://{dir}/page.html"},
    Case{"file://{dir}/page.html", "file://{dir}/page.html"},
    Case{"{dir}/PAGE.HTM", "file://{dir}/PAGE.HTM"},
    Case{"{dir}/page.xhtml", "file://{dir}/page.xhtml"},
    Case{"{dir}/notes.txt", "file://{dir}/notes.txt"},
    Case{"{dir}/run.log", "file://{dir}/run.log"},
    Case{"{dir}/data.xml", "file://{dir}/data.xml"},
    Case{"{dir}/list.csv", "file://{dir}/list.csv"},
    Case{"{dir}/pic.png", "file://{dir}/pic.png"},
    Case{"{dir}/pic.JPG", "file://{dir}/pic.JPG"},
    Case{"{dir}/pic.jpeg", "file://{dir}/pic.jpeg"},
    Case{"{dir}/anim.gif", "file://{dir}/anim.gif"},
    Case{"{dir}/pic.bmp", "file://{dir}/pic.bmp"},
    Case{"{dir}/icon.ico", "file://{dir}/icon.ico"},
    Case{"{dir}/setup.exe.html", "file://{dir}/setup.exe.html"},   // a page, whatever its name says
    Case{"{dir}/alias.html", "file://{dir}/page.html"},            // a link to a page opens the page
    // refused
    Case{"", nullptr},
    Case{"javascript:alert(1)", nullptr},
    Case{"JavaScript:alert(1)", nullptr},
    Case{"ftp://example.com/file.zip", nullptr},
    Case{"mailto:seller@example.com", nullptr},
    Case{"data:text/html,<b>x</b>", nullptr},
    Case{"http:///no-host", nullptr},
    Case{"file://{dir}/missing.html", nullptr},
    Case{"{dir}/missing.html", nullptr},
    Case{"file://server/share/setup.exe", nullptr},
    Case{"//server/share/setup.exe", nullptr},
    Case{"\\\\server\\share\\setup.exe", nullptr},
    Case{"\\\\server\\share\\page.html", nullptr},
    // programs, scripts, shortcuts, installers and files without a type, even when they exist
    Case{"{dir}/setup.exe", nullptr},
    Case{"file://{dir}/setup.exe", nullptr},
    Case{"{dir}/run.bat", nullptr},
    Case{"{dir}/run.cmd", nullptr},
    Case{"{dir}/app.com", nullptr},
    Case{"{dir}/saver.scr", nullptr},
    Case{"{dir}/link.lnk", nullptr},
    Case{"{dir}/setup.msi", nullptr},
    Case{"{dir}/script.ps1", nullptr},
    Case{"{dir}/script.vbs", nullptr},
    Case{"{dir}/script.js", nullptr},
    Case{"{dir}/run.sh", nullptr},
    Case{"{dir}/app.desktop", nullptr},
    Case{"{dir}/lib.dll", nullptr},
    Case{"{dir}/help.chm", nullptr},
    Case{"{dir}/app.jar", nullptr},
    Case{"{dir}/page.hta", nullptr},
    Case{"{dir}/README", nullptr},
    Case{"{dir}/Makefile.", nullptr},
    Case{"{dir}/trailing.html.", nullptr},          // Windows would drop the dot: no type is no document
    Case{"{dir}/page.html.exe", nullptr},
    Case{"{dir}/disguised.html", nullptr},          // a page by name, a program behind the link
    Case{"{dir}/shortcut.exe", nullptr},            // a program by name, whatever it leads to
    Case{"{dir}/folder.html", nullptr},             // a folder is not a document
    Case{"{dir}", nullptr}));

TEST(ShellOpener, SetterReturnsThePreviousOpener)
{
    int first = 0;
    int second = 0;
    const ShellOpener original = setShellOpener([&first](const QUrl &) { ++first; });
    const ShellOpener replaced = setShellOpener([&second](const QUrl &) { ++second; });
    OpenWithShell(QStringLiteral("https://example.com/"));
    replaced(QUrl(QStringLiteral("https://example.com/")));
    setShellOpener(original);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 1);
}

} // namespace
