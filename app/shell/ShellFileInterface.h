#pragma once

#include <Rocket/Core/FileInterface.h>
#include <Rocket/Core/String.h>

// Opens the GUI library's files under the file root first, then by the path as
// given. Each file is read whole at its open through the bounded, non-blocking
// data-file reader (a FIFO, a device or a folder is refused with a line naming
// it), and read from memory afterwards. UI thread only.
class ShellFileInterface : public Rocket::Core::FileInterface {
public:
    // root is a directory ending in a separator, or empty.
    explicit ShellFileInterface(const Rocket::Core::String& root);
    ~ShellFileInterface() override;

    Rocket::Core::FileHandle Open(const Rocket::Core::String& path) override;
    void Close(Rocket::Core::FileHandle file) override;
    std::size_t Read(void* buffer, std::size_t size, Rocket::Core::FileHandle file) override;
    bool Seek(Rocket::Core::FileHandle file, long offset, int origin) override;
    std::size_t Tell(Rocket::Core::FileHandle file) override;

    const Rocket::Core::String& Root() const { return root; }

private:
    Rocket::Core::String root;
};
