#pragma once

#include <cstddef>
#include <string>

// What reading one data file gave: its bytes, or why it has none.
struct DataFile {
    enum class Status {
        Ok,
        Missing,    // no such file (or a path through something that is no folder)
        NotRegular, // a folder, a FIFO, a device or a socket: never opened for reading
        TooLarge,   // more bytes than the caller's bound
        Unreadable, // permission, an I/O error
    };
    Status status = Status::Missing;
    std::string bytes;
    // Why it was refused, to follow the path in a log line: "it is a FIFO",
    // "it is larger than 262144 bytes", "No such file or directory".
    std::string reason;

    explicit operator bool() const { return status == Status::Ok; }
};

// Reads the whole file at path when it is a regular file of at most limit
// bytes. The open never blocks (a FIFO or a device is refused, not waited
// for), and no more than limit + 1 bytes are ever read, however long the file
// or however fast it grows. Logs nothing; any thread.
DataFile readDataFile(const std::string& path, std::size_t limit);

// Why text is not usable as a text file, or empty when it is: a NUL byte, or
// bytes that are not UTF-8 ("it holds a NUL byte at line 3", "it is not UTF-8
// text at line 7"). Linear in the text.
std::string textFault(const std::string& text);
