#pragma once
// The layout of a release folder, shared by kavro-release (which writes the lists) and
// kavro-server (which serves them):
//
//   Updata.htm             the release page the updater shows
//   files/...              the program files, laid out as in the program folder
//   list.txt               the signed update list
//   list-runupdata.txt     the same files signed with "RunUpdata" first, for hosts older
//                          than the release (only when the release names its host build)
//   host-build.txt         that host build number
//
// Header only and without Qt, so both programs include it.
#include <string_view>

namespace kavro::release {

inline constexpr std::string_view kFilesFolder = "files";
inline constexpr std::string_view kReleasePage = "Updata.htm";
inline constexpr std::string_view kListFile = "list.txt";
inline constexpr std::string_view kRunUpdataListFile = "list-runupdata.txt";
inline constexpr std::string_view kHostBuildFile = "host-build.txt";

// The web paths: the update list, the release page, and the prefix of the files.
inline constexpr std::string_view kListPath = "/2/config.asp";
inline constexpr std::string_view kPagePath = "/2/Updata.htm";
inline constexpr std::string_view kFilesPath = "/2/files/";

} // namespace kavro::release
