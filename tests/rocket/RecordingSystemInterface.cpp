/*
 * Keeps each log message in arrival order and answers questions about them by scanning the list.
 */
#include "RecordingSystemInterface.h"

using namespace Rocket::Core;

bool RecordingSystemInterface::LogMessage(Log::Type type, const String& message)
{
    messages.push_back({type, message});
    return true;
}

bool RecordingSystemInterface::Logged(Log::Type type, const std::vector<const char*>& fragments) const
{
    for (const Message& m : messages) {
        if (m.type != type) continue;
        bool all = true;
        // Fragments may appear in any order or overlap; an empty list matches the first message of
        // the type.
        for (const char* f : fragments) all = all && m.text.find(f) != std::string::npos;
        if (all) return true;
    }
    return false;
}

int RecordingSystemInterface::Count(Log::Type type) const
{
    int n = 0;
    for (const Message& m : messages) n += m.type == type;
    return n;
}
