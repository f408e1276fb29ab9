#include "game/DataFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace {

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Length of the UTF-8 sequence that starts at text[at], or 0 when none does
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t utf8Length(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

} // namespace

DataFile readDataFile(const std::string& path, std::size_t limit)
{
    DataFile file;
    // Non-blocking, so that a FIFO without a writer cannot hold the open; no
    // controlling terminal from a tty path.
    const Descriptor in{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (in.fd < 0) {
        const int error = errno;
        file.status = error == ENOENT || error == ENOTDIR ? DataFile::Status::Missing : DataFile::Status::Unreadable;
        file.reason = std::strerror(error);
        return file;
    }
    struct stat info {};
    if (::fstat(in.fd, &info) != 0) {
        file.status = DataFile::Status::Unreadable;
        file.reason = std::strerror(errno);
        return file;
    }
    if (!S_ISREG(info.st_mode)) {
        file.status = DataFile::Status::NotRegular;
        file.reason = fmt::format("it is {}", kindOf(info.st_mode));
        return file;
    }
    const auto tooLarge = [&] {
        file.status = DataFile::Status::TooLarge;
        file.reason = fmt::format("it is larger than {} bytes", limit);
        file.bytes.clear();
        file.bytes.shrink_to_fit();
        return file;
    };
    if (info.st_size > 0 && static_cast<unsigned long long>(info.st_size) > limit)
        return tooLarge();
    // The size from fstat is only a hint: the file may grow while it is read
    // (or report 0, as some kernel files do), so the bound holds per read.
    file.bytes.resize(info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : std::min<std::size_t>(limit, 4096));
    std::size_t used = 0;
    for (;;) {
        if (used == file.bytes.size()) {
            if (used > limit)
                return tooLarge();
            // One byte past the bound is enough to tell that the file passes it.
            file.bytes.resize(std::min(limit + 1, std::max<std::size_t>(used * 2, 4096)));
        }
        const ssize_t got = ::read(in.fd, file.bytes.data() + used, file.bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            file.status = DataFile::Status::Unreadable;
            file.reason = std::strerror(errno);
            file.bytes.clear();
            return file;
        }
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    if (used > limit)
        return tooLarge();
    file.bytes.resize(used);
    file.status = DataFile::Status::Ok;
    return file;
}

std::string textFault(const std::string& text)
{
    int line = 1;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '\0')
            return fmt::format("it holds a NUL byte at line {}", line);
        if (text[at] == '\n')
            ++line;
        const std::size_t length = utf8Length(text, at);
        if (length == 0)
            return fmt::format("it is not UTF-8 text at line {}", line);
        at += length;
    }
    return {};
}
