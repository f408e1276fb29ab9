#pragma once

#include <Rocket/Core/FileInterface.h>

namespace Rocket::Core {

// Plain C stdio files, used when the application installs no file interface.
class FileInterfaceDefault : public FileInterface {
public:
    FileHandle Open(const String& path) override;
    void Close(FileHandle file) override;
    std::size_t Read(void* buffer, std::size_t size, FileHandle file) override;
    bool Seek(FileHandle file, long offset, int origin) override;
    std::size_t Tell(FileHandle file) override;
};

}  // namespace Rocket::Core
