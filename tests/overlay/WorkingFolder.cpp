/*
 * Moves the process into a new temporary folder and back again. The working directory belongs to
 * the whole process, so two of these objects must be destroyed in reverse order of creation.
 */
#include "WorkingFolder.h"

#include <cstdlib>
#include <fstream>
#include <string>

WorkingFolder::WorkingFolder() : previous(std::filesystem::current_path())
{
    // mkdtemp replaces the six X characters in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "tavlo-overlay-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    folder = pattern;
    std::filesystem::current_path(folder);
}

WorkingFolder::~WorkingFolder()
{
    // Leaves the folder before deleting it. The error code keeps a failed removal from throwing
    // out of the destructor.
    std::filesystem::current_path(previous);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void WorkingFolder::write(const std::string& relative, const std::string& text)
{
    const std::filesystem::path path = folder / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

void WorkingFolder::copy(const std::string& relative)
{
    const std::filesystem::path path = folder / relative;
    std::filesystem::create_directories(path.parent_path());
    // The source is found through the saved directory, since the current one is now the temporary
    // folder.
    std::filesystem::copy_file(previous / relative, path,
                               std::filesystem::copy_options::overwrite_existing);
}
