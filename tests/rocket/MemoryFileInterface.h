#pragma once

#include <map>
#include <vector>

#include <Rocket/Core.h>

// Files held in memory under their paths; paths not added do not exist.
class MemoryFileInterface : public Rocket::Core::FileInterface {
public:
    void Add(const Rocket::Core::String& path, const std::string& contents);
    // Copies a real file in under the same path; false when it cannot be read.
    bool AddFromDisk(const Rocket::Core::String& path);

    Rocket::Core::FileHandle Open(const Rocket::Core::String& path) override;
    void Close(Rocket::Core::FileHandle file) override;
    std::size_t Read(void* buffer, std::size_t size, Rocket::Core::FileHandle file) override;
    bool Seek(Rocket::Core::FileHandle file, long offset, int origin) override;
    std::size_t Tell(Rocket::Core::FileHandle file) override;

    int open_files = 0;

private:
    struct Open_ {
        const std::string* data;
        std::size_t position;
    };
    std::map<Rocket::Core::String, std::string> files;
    std::map<Rocket::Core::FileHandle, Open_> handles;
    Rocket::Core::FileHandle next = 1;
};
