#pragma once

#include <cstddef>
#include <cstdint>

#include <Rocket/Core/Types.h>

namespace Rocket::Core {

using FileHandle = std::uintptr_t;

// Every file the library reads (documents, style sheets, fonts; textures through the
// render interface) comes through this interface. A null handle (0) means failure.
class FileInterface {
public:
    FileInterface() = default;
    virtual ~FileInterface();

    virtual FileHandle Open(const String& path) = 0;
    virtual void Close(FileHandle file) = 0;
    // Returns the number of bytes read.
    virtual std::size_t Read(void* buffer, std::size_t size, FileHandle file) = 0;
    // origin is SEEK_SET, SEEK_CUR or SEEK_END; returns whether it succeeded.
    virtual bool Seek(FileHandle file, long offset, int origin) = 0;
    virtual std::size_t Tell(FileHandle file) = 0;
    // The default seeks to the end, tells and seeks back.
    virtual std::size_t Length(FileHandle file);

    virtual void Release();
};

}  // namespace Rocket::Core
