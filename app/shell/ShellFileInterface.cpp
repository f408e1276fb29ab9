/*
 * Serves the GUI library's file access with C streams passed as opaque handles. Open tries the
 * root, then the bare path; the other calls expect a handle that Open returned as nonzero.
 */
#include "app/shell/ShellFileInterface.h"

#include <cstdio>

using Rocket::Core::FileHandle;

namespace {

FILE* stream(FileHandle file) { return reinterpret_cast<FILE*>(file); }

}  // namespace

ShellFileInterface::ShellFileInterface(const Rocket::Core::String& fileRoot) : root(fileRoot) {}

ShellFileInterface::~ShellFileInterface() = default;

FileHandle ShellFileInterface::Open(const Rocket::Core::String& path)
{
    FILE* file = std::fopen((root + path).c_str(), "rb");
    if (!file)
        file = std::fopen(path.c_str(), "rb");
    // A null stream becomes handle 0, which callers such as LoadTexture test for.
    return reinterpret_cast<FileHandle>(file);
}

void ShellFileInterface::Close(FileHandle file) { std::fclose(stream(file)); }

std::size_t ShellFileInterface::Read(void* buffer, std::size_t size, FileHandle file)
{
    return std::fread(buffer, 1, size, stream(file));
}

bool ShellFileInterface::Seek(FileHandle file, long offset, int origin)
{
    return std::fseek(stream(file), offset, origin) == 0;
}

// A failed ftell gives -1, which turns into the largest size_t; LoadTexture checks for that value.
std::size_t ShellFileInterface::Tell(FileHandle file) { return static_cast<std::size_t>(std::ftell(stream(file))); }
