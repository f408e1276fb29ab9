#pragma once

#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"

// A scratch folder made the working directory for the object's life, for
// running code that reads fixed data paths against other files.
class WorkingFolder {
public:
    WorkingFolder();
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    // Writes text to a path relative to the folder, making its folders.
    void write(const std::string& relative, const std::string& text);
    // Copies a file of the source tree (relative to the original working
    // directory) to the same relative path here.
    void copy(const std::string& relative);

private:
    std::filesystem::path previous;
    ScratchFolder folder{"overlay"};
};
