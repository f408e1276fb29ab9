/*
 * Loads whole files through the installed file interface and resolves relative paths against a
 * base file.
 */
#include "FileReader.h"

#include <Rocket/Core/Core.h>
#include <Rocket/Core/FileInterface.h>
#include <Rocket/Core/SystemInterface.h>

namespace Rocket::Core {

bool FileReader::ReadAll(const String& path, std::vector<unsigned char>& bytes)
{
    FileInterface* files = GetFileInterface();
    if (!files || path.empty()) return false;
    FileHandle handle = files->Open(path);
    if (!handle) return false;
    std::size_t length = files->Length(handle);
    // A length beyond any sane GUI file means a broken stream, not data.
    if (length > (std::size_t(1) << 30)) {
        files->Close(handle);
        return false;
    }
    bytes.resize(length);
    // An empty file succeeds without a read. A short read returns false, but bytes then holds the
    // part that arrived.
    std::size_t read = length ? files->Read(bytes.data(), length, handle) : 0;
    files->Close(handle);
    bytes.resize(read);
    return read == length;
}

bool FileReader::ReadText(const String& path, String& text)
{
    std::vector<unsigned char> bytes;
    // On failure text keeps its former value.
    if (!ReadAll(path, bytes)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

String FileReader::Resolve(const String& base, const String& path)
{
    String result;
    if (SystemInterface* system = GetSystemInterface()) {
        system->JoinPath(result, base, path);
    } else {
        // Without a system interface the base's file name is replaced: "ui/menus/main.rml" with
        // "logo.tga" gives "ui/menus/logo.tga". An absolute path, or a base without a slash,
        // leaves path unchanged.
        std::size_t slash = base.find_last_of("/\\");
        bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
        result = absolute || slash == std::string::npos ? path : String(base.substr(0, slash + 1) + path);
    }
    return result;
}

}  // namespace Rocket::Core
