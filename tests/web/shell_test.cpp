#include "web/shell.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavro::web;

namespace {

struct Case {
    const char *input;   // "{dir}" stands for a folder holding page.html
    const char *opened;  // what reaches the opener; nullptr = refused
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
        QFile page(dir.filePath(QStringLiteral("page.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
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

TEST_P(OpenWithShellTest, OpensOnlyWebAddressesAndExistingFiles)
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
    Case{"{dir}/page.html", "file://{dir}/page.html"},
    Case{"file://{dir}/page.html", "file://{dir}/page.html"},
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
    Case{"\\\\server\\share\\setup.exe", nullptr}));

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
