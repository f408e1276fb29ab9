/*
 * Formats a printf-style message, records it in LogBuffer, then passes it to the system interface,
 * or to stderr when there is none.
 */
#include <Rocket/Core/Log.h>

#include <cstdarg>
#include <cstdio>

#include <Rocket/Core/Core.h>
#include <Rocket/Core/SystemInterface.h>

#include "LogBuffer.h"

namespace Rocket::Core {

void Log::Message(Type type, const char* format, ...)
{
    // Longer text is cut to 1023 characters plus the terminator.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    String text(buffer);
    LogBuffer::Add(type, text);
    if (SystemInterface* system = GetSystemInterface()) {
        system->LogMessage(type, text);
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
}

}  // namespace Rocket::Core
