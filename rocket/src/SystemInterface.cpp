/*
 * Default system services: log lines go to stderr, and relative paths are resolved against the
 * folder of the document that names them.
 */
#include <Rocket/Core/SystemInterface.h>

#include <cstdio>

namespace Rocket::Core {

SystemInterface::~SystemInterface() = default;

bool SystemInterface::LogMessage(Log::Type type, const String& message)
{
    // Indexed by Log::Type, so the order must match that enum.
    static const char* const names[] = {"", "error", "assert", "warning", "info", "debug"};
    const char* name = type >= 0 && type < Log::LT_MAX ? names[type] : "";
    std::fprintf(stderr, "%s%s%s\n", name, *name ? ": " : "", message.c_str());
    return true;
}

void SystemInterface::JoinPath(String& translated_path, const String& document_path, const String& path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\' || (path.size() > 1 && path[1] == ':')) {
        translated_path = path;
        return;
    }
    std::size_t slash = document_path.find_last_of("/\\");
    // "gui/a.rml" with "b.rcss" gives "gui/b.rcss"; without a slash, path stays as it is.
    translated_path = slash == std::string::npos ? path : String(document_path.substr(0, slash + 1) + path);
}

void SystemInterface::Release() {}

}  // namespace Rocket::Core
