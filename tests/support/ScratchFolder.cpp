/*
 * Makes a uniquely named temporary folder on construction, fills it with text files or a link to
 * the source tree's data, and deletes it on destruction; failing to make or write throws.
 */
#include "support/ScratchFolder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

ScratchFolder::ScratchFolder(const std::string& name)
{
    std::string pattern = (std::filesystem::temp_directory_path() / ("tavlo-" + name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    root = pattern;
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    // The error_code form keeps a failed removal from throwing out of the destructor; links are
    // removed, not followed.
    std::filesystem::remove_all(root, ignored);
}

void ScratchFolder::write(const std::filesystem::path& relative, const std::string& text) const
{
    const std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

void ScratchFolder::linkSourceData() const
{
    std::filesystem::create_directory_symlink(std::filesystem::path(TAVLO_SOURCE_DIR) / "data", root / "data");
}
