/*
 * Makes a scratch folder the process's working directory and restores the old one on destruction.
 * The old path is kept because copy must still find its sources there.
 */
#include "WorkingFolder.h"

WorkingFolder::WorkingFolder()
    : previous(std::filesystem::current_path())
{
    std::filesystem::current_path(folder.path());
}

// The destructor body runs before folder is destroyed, so the process has left it by then.
WorkingFolder::~WorkingFolder() { std::filesystem::current_path(previous); }

void WorkingFolder::write(const std::string& relative, const std::string& text) { folder.write(relative, text); }

void WorkingFolder::copy(const std::string& relative)
{
    const std::filesystem::path path = folder / relative;
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(previous / relative, path, std::filesystem::copy_options::overwrite_existing);
}
