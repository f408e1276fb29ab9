#pragma once

#include <filesystem>
#include <string>

// A fresh, empty folder of the test's own under the temporary directory,
// removed with everything in it when the object goes, also when a failed
// assertion ends the test early. Its name is tavlo-<name>-XXXXXX, unique
// among the tests running side by side; a process started with it among its
// arguments can be told apart by it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name = "scratch");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return root; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return root / relative; }
    // A path inside it, as text.
    std::string file(const std::string& relative) const { return (root / relative).string(); }
    // Writes text to a path inside it, making the folders on the way.
    void write(const std::filesystem::path& relative, const std::string& text) const;
    // Links data to the source tree's data/, for a program run from here.
    void linkSourceData() const;

private:
    std::filesystem::path root;
};
