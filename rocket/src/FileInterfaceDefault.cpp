/*
 * Implements the file interface on C streams, passing the FILE pointer off as the handle, so a
 * failed open yields a null handle.
 */
#include "FileInterfaceDefault.h"

#include <cstdio>

namespace Rocket::Core {

FileHandle FileInterfaceDefault::Open(const String& path)
{
    // Binary mode keeps line endings untranslated, so the bytes read match the measured length.
    return reinterpret_cast<FileHandle>(std::fopen(path.c_str(), "rb"));
}

void FileInterfaceDefault::Close(FileHandle file)
{
    std::fclose(reinterpret_cast<std::FILE*>(file));
}

std::size_t FileInterfaceDefault::Read(void* buffer, std::size_t size, FileHandle file)
{
    return std::fread(buffer, 1, size, reinterpret_cast<std::FILE*>(file));
}

bool FileInterfaceDefault::Seek(FileHandle file, long offset, int origin)
{
    return std::fseek(reinterpret_cast<std::FILE*>(file), offset, origin) == 0;
}

std::size_t FileInterfaceDefault::Tell(FileHandle file)
{
    return static_cast<std::size_t>(std::ftell(reinterpret_cast<std::FILE*>(file)));
}

}  // namespace Rocket::Core
