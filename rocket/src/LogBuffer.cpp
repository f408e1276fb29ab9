/*
 * Keeps the newest eight messages in one shared queue, dropping the oldest, and counts additions
 * and clears alike so readers can detect a change.
 */
#include "LogBuffer.h"

namespace Rocket::Core {

namespace {
std::deque<LogBuffer::Entry> entries;
unsigned version = 0;
}  // namespace

void LogBuffer::Add(Log::Type type, const String& text)
{
    entries.push_back({type, text});
    while (entries.size() > capacity) entries.pop_front();
    ++version;
}

const std::deque<LogBuffer::Entry>& LogBuffer::Entries()
{
    return entries;
}

unsigned LogBuffer::Version()
{
    return version;
}

void LogBuffer::Clear()
{
    entries.clear();
    ++version;
}

}  // namespace Rocket::Core
