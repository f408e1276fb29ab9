#pragma once

#include <Rocket/Core/Log.h>
#include <Rocket/Core/Types.h>

namespace Rocket::Core {

// Time and logging for the library.
class SystemInterface {
public:
    SystemInterface() = default;
    virtual ~SystemInterface();

    // Seconds since some fixed start; must not decrease.
    virtual float GetElapsedTime() = 0;
    // Receives every Log::Message; the default writes to standard error. Returns whether to go on.
    virtual bool LogMessage(Log::Type type, const String& message);
    // Resolves path against the document at document_path; the default joins them
    // unless path is absolute.
    virtual void JoinPath(String& translated_path, const String& document_path, const String& path);

    virtual void Release();
};

}  // namespace Rocket::Core
