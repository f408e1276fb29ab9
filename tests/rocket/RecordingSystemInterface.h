#pragma once

#include <vector>

#include <Rocket/Core.h>

// A clock the test sets, and every log message kept.
class RecordingSystemInterface : public Rocket::Core::SystemInterface {
public:
    struct Message {
        Rocket::Core::Log::Type type;
        Rocket::Core::String text;
    };
    float GetElapsedTime() override { return time; }
    bool LogMessage(Rocket::Core::Log::Type type, const Rocket::Core::String& message) override;
    // Whether some message of the type contains every fragment.
    bool Logged(Rocket::Core::Log::Type type, const std::vector<const char*>& fragments) const;
    int Count(Rocket::Core::Log::Type type) const;

    float time = 0;
    std::vector<Message> messages;
};
