#pragma once

#include <filesystem>
#include <string>

// The tests' fake GTP engine: FAKE_ENGINE_PATH is defined by the targets that
// build beside it.
inline const std::string fakeEngine = FAKE_ENGINE_PATH;
inline const std::string fakeName = std::filesystem::path(fakeEngine).filename().string();
inline const std::string fakeDir = std::filesystem::path(fakeEngine).parent_path().string();

// The five lines of an engines-folder file that starts the fake engine.
inline std::string fakeEngineDescription(const std::string& name, int flag, const std::string& options = "")
{
    return fakeDir + "\n" + fakeName + "\n" + options + "\n" + name + "\n" + std::to_string(flag) + "\n";
}
