/*
 * Makes a uniquely named folder under the system temporary directory with mkdtemp, and removes it
 * with all its contents on destruction. Copying is deleted, so each folder has one owner.
 */
#pragma once
// A temporary folder removed with its contents at the end of the test.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kavro::server::test {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kavro-server-test-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, hence the mutable buffer. On failure path_ stays
        // empty and the destructor removes nothing.
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace kavro::server::test
