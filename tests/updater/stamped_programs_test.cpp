// The build stamps its programs and plugins with the build number the update check
// compares with the maker's list.
#include "platform/program_info.h"
#include "updater/file_version.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(StampedPrograms, ProgramsAndPluginsCarryTheBuildNumber)
{
    const QString build = QString::fromLatin1(kavro::platform::kBuildNumber);
    for (const char *file : {KAVRO_TEST_STAMPED_FILES}) {
        const QString path = QString::fromUtf8(file);
        ASSERT_TRUE(QFileInfo::exists(path)) << file;
        EXPECT_EQ(kavro::updater::ProductVersionOf(path), build) << file;
    }
}

} // namespace
