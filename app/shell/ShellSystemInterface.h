#pragma once

#include <memory>
#include <optional>

#include <spdlog/logger.h>
#include <Rocket/Core/SystemInterface.h>

// Gives the GUI library the program's clock and writes its log messages to the
// logger "console". UI thread only.
class ShellSystemInterface : public Rocket::Core::SystemInterface {
public:
    ShellSystemInterface();
    ~ShellSystemInterface() override;

    // Shell::Seconds.
    float GetElapsedTime() override;
    // Writes message as plain text at the level of its type; always true.
    bool LogMessage(Rocket::Core::Log::Type type, const Rocket::Core::String& message) override;

    // The logger level for a library log type; none for types that are not written.
    static std::optional<spdlog::level::level_enum> LevelFor(int type);

private:
    std::shared_ptr<spdlog::logger> logger;
};
