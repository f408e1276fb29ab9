#pragma once

#include <vector>

#include <Rocket/Core/String.h>

namespace Rocket::Core {

// Whole-file reads through the current file interface.
class FileReader {
public:
    // False when there is no file interface or the file cannot be opened or read.
    static bool ReadAll(const String& path, std::vector<unsigned char>& bytes);
    static bool ReadText(const String& path, String& text);
    // path resolved against the file it was written in (document or style sheet).
    static String Resolve(const String& base, const String& path);
};

}  // namespace Rocket::Core
