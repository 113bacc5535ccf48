// The release folder without sockets: which list a Ver value gets, and which request
// paths reach a file.
#include "server/release_folder.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kavro::server::test {
namespace {

namespace fs = std::filesystem;

// Writes the bytes exactly, in binary mode, after creating the parent folders.
void writeFile(const fs::path &path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ReleaseBuildNumber, OnlyPlainDigitsAreABuild)
{
    // Only plain decimal digits parse; signs, letters, blanks on either side, the empty string and
    // a number too large to fit all give no value.
    EXPECT_EQ(parseBuildNumber("130401"), 130401);
    EXPECT_EQ(parseBuildNumber("0"), 0);
    for (const std::string_view bad :
         {"", "Updata", "-1", "+5", "13040a", "130401 ", " 1", "99999999999999999999"})
        EXPECT_FALSE(parseBuildNumber(bad)) << bad;
}

class ReleaseFolderTest : public ::testing::Test {
protected:
    // host-build.txt holds 130402 with a line end; builds below it get the RUN list and all others
    // get the PLAIN one.
    void SetUp() override
    {
        writeFile(dir / "list.txt", "PLAIN");
        writeFile(dir / "list-runupdata.txt", "RUN");
        writeFile(dir / "host-build.txt", "130402\n");
    }

    TempDir dir;
};

TEST_F(ReleaseFolderTest, HostsOlderThanTheReleaseGetTheUpdaterList)
{
    struct Case {
        std::optional<std::string> ver;
        int status;
        std::string body;
    };
    // Builds below 130402 get RUN, and 130402 and above get PLAIN, as does the exact word Updata.
    // A missing Ver, an empty one, a lowercase updata, or digits with a trailing letter each get
    // 400 with an empty body.
    const Case cases[] = {
        {"Updata", 200, "PLAIN"}, {"130401", 200, "RUN"},  {"1", 200, "RUN"}, {"130402", 200, "PLAIN"},
        {"130403", 200, "PLAIN"}, {std::nullopt, 400, ""}, {"", 400, ""},     {"updata", 400, ""},
        {"130401x", 400, ""},
    };
    const ReleaseFolder folder(dir.path());
    for (const Case &c : cases) {
        const ReleaseAnswer answer = folder.updateList(c.ver);
        EXPECT_EQ(answer.status, c.status) << c.ver.value_or("(none)");
        EXPECT_EQ(answer.body, c.body) << c.ver.value_or("(none)");
    }
}

TEST_F(ReleaseFolderTest, WithoutAHostBuildEveryoneGetsThePlainList)
{
    fs::remove(dir / "host-build.txt");
    EXPECT_EQ(ReleaseFolder(dir.path()).updateList("1").body, "PLAIN");
    // An unreadable build number sends nobody to the updater.
    writeFile(dir / "host-build.txt", "soon");
    // "soon" does not parse as a build, so it is treated the same as a missing file.
    EXPECT_EQ(ReleaseFolder(dir.path()).updateList("1").body, "PLAIN");
}

TEST_F(ReleaseFolderTest, NoPublishedListIsAnEmptyNotFound)
{
    fs::remove(dir / "list.txt");
    // Without list.txt the answer is 404 with no body.
    const ReleaseAnswer answer = ReleaseFolder(dir.path()).updateList("Updata");
    EXPECT_EQ(answer.status, 404);
    EXPECT_TRUE(answer.body.empty());
}

TEST_F(ReleaseFolderTest, OnlyFilesInsideTheFilesFolderAreServed)
{
    TempDir outside;
    writeFile(outside / "secret.txt", "SECRET");
    writeFile(dir / "files/a.dll", "A");
    writeFile(dir / "files/sub/b.ocx", "B");
    writeFile(dir / "Updata.htm", "<html>");
    // The links point to a file outside, a folder outside, a file inside files, list.txt one level
    // up, and a target that does not exist.
    fs::create_symlink(outside / "secret.txt", dir / "files/link-out");
    fs::create_symlink(outside.path(), dir / "files/dir-out");
    fs::create_symlink(dir / "files/a.dll", dir / "files/link-in");
    fs::create_symlink(dir / "list.txt", dir / "files/link-up");
    fs::create_symlink(dir / "files/nowhere", dir / "files/dangling");

    struct Case {
        std::string path;
        int status;
        std::string servedName; // below files/ when served
    };
    // Paths with "..", ".", an empty segment, a leading slash, a backslash or a NUL byte, and the
    // empty path, get 403. Links are followed and refused with 403 when their target lies outside
    // files, while a folder or a dangling link gets 404.
    const Case cases[] = {
        {"a.dll", 200, "a.dll"},
        {"sub/b.ocx", 200, "sub/b.ocx"},
        {"link-in", 200, "a.dll"},
        {"../list.txt", 403, ""},
        {"../Updata.htm", 403, ""},
        {"sub/../a.dll", 403, ""},
        {"./a.dll", 403, ""},
        {"sub//b.ocx", 403, ""},
        {"/etc/passwd", 403, ""},
        {"sub\\b.ocx", 403, ""},
        {"..\\list.txt", 403, ""},
        {std::string("a.dll\0x", 7), 403, ""},
        {"", 403, ""},
        {"link-out", 403, ""},
        {"link-up", 403, ""},
        {"dir-out/secret.txt", 403, ""},
        {"missing.dll", 404, ""},
        {"sub", 404, ""},
        {"dangling", 404, ""},
    };
    const ReleaseFolder folder(dir.path());
    for (const Case &c : cases) {
        const ReleaseAnswer answer = folder.file(c.path);
        EXPECT_EQ(answer.status, c.status) << c.path;
        if (c.status == 200)
            EXPECT_EQ(answer.file, fs::canonical(dir / "files" / c.servedName)) << c.path;
        else
            EXPECT_TRUE(answer.file.empty()) << c.path;
    }
    // page serves Updata.htm from the release root, outside the files folder.
    const ReleaseAnswer page = folder.page();
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.file, fs::canonical(dir / "Updata.htm"));
}

} // namespace
} // namespace kavro::server::test
