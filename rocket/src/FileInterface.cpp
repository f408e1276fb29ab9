/*
 * Measures a file through its own Seek and Tell, restoring the read position afterwards; Release
 * does nothing unless overridden.
 */
#include <Rocket/Core/FileInterface.h>

#include <cstdio>

namespace Rocket::Core {

FileInterface::~FileInterface() = default;

std::size_t FileInterface::Length(FileHandle file)
{
    std::size_t current = Tell(file);
    Seek(file, 0, SEEK_END);
    std::size_t length = Tell(file);
    Seek(file, static_cast<long>(current), SEEK_SET);
    return length;
}

void FileInterface::Release() {}

}  // namespace Rocket::Core
