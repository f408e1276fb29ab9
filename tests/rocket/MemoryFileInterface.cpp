/*
 * Serves files to the library from memory, keyed by path. Contents are stored first, directly or
 * copied from disk; opening a path then gives a handle with its own read position. Reading,
 * seeking and telling need an open handle, since the lookup throws for any other.
 */
#include "MemoryFileInterface.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace Rocket::Core;

void MemoryFileInterface::Add(const String& path, const std::string& contents)
{
    files[path] = contents;
}

bool MemoryFileInterface::AddFromDisk(const String& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[path] = bytes.str();
    return true;
}

FileHandle MemoryFileInterface::Open(const String& path)
{
    auto it = files.find(path);
    // Zero is the handle that reports failure.
    if (it == files.end()) return 0;
    FileHandle handle = next++;
    handles[handle] = {&it->second, 0};
    ++open_files;
    return handle;
}

void MemoryFileInterface::Close(FileHandle file)
{
    // Closing an unknown handle leaves the count unchanged.
    if (handles.erase(file)) --open_files;
}

std::size_t MemoryFileInterface::Read(void* buffer, std::size_t size, FileHandle file)
{
    Open_& f = handles.at(file);
    // Reads stop at the end: at position 150 of 200 bytes, asking for 100 returns 50.
    std::size_t n = std::min(size, f.data->size() - f.position);
    std::memcpy(buffer, f.data->data() + f.position, n);
    f.position += n;
    return n;
}

bool MemoryFileInterface::Seek(FileHandle file, long offset, int origin)
{
    Open_& f = handles.at(file);
    long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<long>(f.position) : static_cast<long>(f.data->size());
    long target = base + offset;
    // The end itself is a valid target, and a refused seek leaves the position alone.
    if (target < 0 || target > static_cast<long>(f.data->size())) return false;
    f.position = static_cast<std::size_t>(target);
    return true;
}

std::size_t MemoryFileInterface::Tell(FileHandle file)
{
    return handles.at(file).position;
}
