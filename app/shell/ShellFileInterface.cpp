#include "app/shell/ShellFileInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/DataFile.h"
#include "game/Logger.h"

using Rocket::Core::FileHandle;

namespace {

// A whole file read at its open: the GUI library then seeks and reads in memory.
struct OpenFile {
    std::string bytes;
    std::size_t position = 0;
};

OpenFile* opened(FileHandle file) { return reinterpret_cast<OpenFile*>(file); }

// Far beyond any document, style sheet, font or texture the GUI reads, so that
// a file without end is refused before it fills the memory.
constexpr std::size_t guiFileLimit = 64u << 20;

// The file at path, or null; a file that is there but cannot be used is said
// (the GUI library says only that a file was not found).
OpenFile* openFile(const std::string& path)
{
    DataFile file = readDataFile(path, guiFileLimit);
    if (file)
        return new OpenFile{std::move(file.bytes)};
    if (file.status != DataFile::Status::Missing)
        consoleLogger()->error("GUI file {} refused: {}", path, file.reason);
    return nullptr;
}

} // namespace

ShellFileInterface::ShellFileInterface(const Rocket::Core::String& fileRoot)
    : root(fileRoot)
{}

ShellFileInterface::~ShellFileInterface() = default;

FileHandle ShellFileInterface::Open(const Rocket::Core::String& path)
{
    OpenFile* file = openFile(root + path);
    if (!file)
        file = openFile(path);
    return reinterpret_cast<FileHandle>(file);
}

void ShellFileInterface::Close(FileHandle file) { delete opened(file); }

std::size_t ShellFileInterface::Read(void* buffer, std::size_t size, FileHandle file)
{
    OpenFile& open = *opened(file);
    if (open.position >= open.bytes.size())
        return 0;
    const std::size_t taken = std::min(size, open.bytes.size() - open.position);
    std::memcpy(buffer, open.bytes.data() + open.position, taken);
    open.position += taken;
    return taken;
}

bool ShellFileInterface::Seek(FileHandle file, long offset, int origin)
{
    OpenFile& open = *opened(file);
    const long size = static_cast<long>(open.bytes.size());
    const long base = origin == SEEK_CUR ? static_cast<long>(open.position) : origin == SEEK_END ? size : 0;
    if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END)
        return false;
    // Like fseek, a position past the end is allowed (a read there gives nothing).
    if (offset < -base)
        return false;
    open.position = static_cast<std::size_t>(base + offset);
    return true;
}

std::size_t ShellFileInterface::Tell(FileHandle file) { return opened(file)->position; }
