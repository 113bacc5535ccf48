/*
 * Answers update requests from a release folder with the update list chosen by the caller's build
 * number, the release page, or a program file below the files folder. Each file request must be a
 * plain relative path. It is resolved with links followed and served only when the real path stays
 * below the real folder and is a regular file. The answer then carries that path instead of the
 * content.
 */
#include "release_folder.h"

#include "release_layout.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace kavro::server {

namespace {

namespace fs = std::filesystem;

constexpr const char *kListType = "text/plain; charset=utf-8";
constexpr const char *kFileType = "application/octet-stream";
// No charset: the maker's page names its own.
constexpr const char *kPageType = "text/html";

std::optional<std::string> readWhole(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(out).str();
}

// Compares whole components, so /r/filesX/a is not inside /r/files although the text starts alike;
// the folder itself is not inside, since the path must be longer.
bool isInside(const fs::path &folder, const fs::path &path)
{
    auto f = folder.begin();
    auto p = path.begin();
    for (; f != folder.end(); ++f, ++p) {
        if (p == path.end() || *f != *p)
            return false;
    }
    return p != path.end();
}

// Relative, "/"-separated, every part a plain name.
bool isPlainRelativePath(std::string_view relative)
{
    if (relative.empty())
        return false;
    for (const char c : relative) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\')
            return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = relative.find('/', start);
        const std::string_view part =
            relative.substr(start, end == std::string_view::npos ? end : end - start);
        // An empty part rejects a leading "/", a "//" and a trailing "/"; "a/../b" fails on "..".
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

ReleaseAnswer refused(std::string result, int status)
{
    ReleaseAnswer answer;
    answer.status = status;
    answer.result = std::move(result);
    return answer;
}

} // namespace

std::optional<long long> parseBuildNumber(std::string_view ver)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(ver.data(), ver.data() + ver.size(), value);
    // The text must be used up entirely and may not be signed: "120" gives 120, while "12a" and
    // "-3" give nullopt.
    if (ver.empty() || ver.front() == '-' || ver.front() == '+' || error != std::errc() ||
        end != ver.data() + ver.size())
        return std::nullopt;
    return value;
}

ReleaseFolder::ReleaseFolder(const fs::path &root)
{
    std::error_code ec;
    root_ = fs::canonical(root, ec);
    if (ec)
        root_ = fs::absolute(root).lexically_normal();
}

ReleaseAnswer ReleaseFolder::updateList(const std::optional<std::string> &ver) const
{
    if (!ver)
        return refused("no-ver", 400);
    std::string_view listName = release::kListFile;
    // The literal "Updata" skips the build comparison and always gets the main list.
    if (*ver != "Updata") {
        const std::optional<long long> build = parseBuildNumber(*ver);
        if (!build)
            return refused("bad-ver", 400);
        // A host older than the release cannot replace its own program while it runs:
        // it hands over to the updater.
        const std::optional<std::string> hostBuild = readWhole(root_ / release::kHostBuildFile);
        if (hostBuild) {
            std::string_view text = *hostBuild;
            // Trailing newline, CR and spaces are trimmed, so a file holding "125\n" reads as 125.
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
                text.remove_suffix(1);
            const std::optional<long long> releaseBuild = parseBuildNumber(text);
            // Example: ver "120" against a host build of 125 picks the run-updata list; a missing,
            // unreadable or unparsable host build file keeps the main list.
            if (releaseBuild && *build < *releaseBuild)
                listName = release::kRunUpdataListFile;
        }
    }
    std::optional<std::string> list = readWhole(root_ / listName);
    ReleaseAnswer answer;
    answer.contentType = kListType;
    if (!list) {
        answer.status = 404;
        answer.result = "no-list";
        return answer;
    }
    answer.status = 200;
    answer.body = std::move(*list);
    answer.result = listName == release::kListFile ? "list" : "list-runupdata";
    return answer;
}

ReleaseAnswer ReleaseFolder::page() const
{
    return fileBelow(root_, release::kReleasePage, kPageType);
}

ReleaseAnswer ReleaseFolder::file(std::string_view relative) const
{
    return fileBelow(root_ / release::kFilesFolder, relative, kFileType);
}

ReleaseAnswer ReleaseFolder::fileBelow(const fs::path &folder, std::string_view relative,
                                       const std::string &contentType) const
{
    if (!isPlainRelativePath(relative))
        return refused("outside", 403);
    std::error_code ec;
    const fs::path realFolder = fs::canonical(folder, ec);
    if (ec)
        return refused("missing", 404);
    const fs::path candidate = realFolder / fs::path(std::string(relative));
    // symlink_status looks at the entry itself, so a dangling link passes here and is turned away
    // by canonical below.
    if (!fs::exists(fs::symlink_status(candidate, ec)))
        return refused("missing", 404);
    // A link inside the folder may still point elsewhere: what counts is where it ends.
    const fs::path real = fs::canonical(candidate, ec);
    if (ec)
        return refused("missing", 404);
    if (!isInside(realFolder, real))
        return refused("outside", 403);
    // Directories and other non-regular entries get the same 404 as a missing file.
    if (!fs::is_regular_file(real, ec))
        return refused("missing", 404);
    ReleaseAnswer answer;
    answer.status = 200;
    answer.contentType = contentType;
    // Only the resolved path is returned; body stays empty.
    answer.file = real;
    answer.result = "file";
    return answer;
}

} // namespace kavro::server
