#pragma once
// The maker's releases: the signed update list for the update check and the updater, the
// release page, and the program files, all read from one release folder (its layout is
// in release_layout.h). The lists are signed by kavro-release: the service only hands
// out bytes and never holds the signing key. Nothing outside the folder is served.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::server {

struct ReleaseAnswer {
    int status = 404;
    std::string contentType;
    std::string body;           // the list
    std::filesystem::path file; // a page or program file to send (status 200)
    std::string result;         // one word for the log line
};

// "Updata" (the updater) gives nothing; a build number gives its value. A value that is
// neither is refused by updateList.
std::optional<long long> parseBuildNumber(std::string_view ver);

class ReleaseFolder {
public:
    // root: an existing folder.
    explicit ReleaseFolder(const std::filesystem::path &root);

    const std::filesystem::path &root() const { return root_; }

    // The reply to the list's address for the request's "Ver" value (nothing when the
    // request had none): hosts older than the release's host build get the list that
    // starts the updater, everyone else the plain list. Without a published list the
    // reply is empty, which the check takes as "no service".
    ReleaseAnswer updateList(const std::optional<std::string> &ver) const;
    // The release page.
    ReleaseAnswer page() const;
    // A program file by its path below the files folder, as the request named it
    // (decoded). Dot parts, empty parts, "\" and anything that resolves outside the files
    // folder (a link included) are refused with 403.
    ReleaseAnswer file(std::string_view relative) const;

private:
    ReleaseAnswer fileBelow(const std::filesystem::path &folder, std::string_view relative,
                            const std::string &contentType) const;

    std::filesystem::path root_;
};

} // namespace kavro::server
