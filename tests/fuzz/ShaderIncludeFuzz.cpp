// Feeds arbitrary shader files to the include reader: the input up to its first
// NUL byte is the top file, the rest the file it may include as "inc.glsl". The
// result must respect the reader's bounds, and placing a compiler log must stay
// inside the text.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "game/Logger.h"
#include "view/ShaderSource.h"

namespace {

std::filesystem::path folder;

void writeFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    consoleLogger()->set_level(spdlog::level::off);
    folder = std::filesystem::temp_directory_path() / ("tavlo-include-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t topSize = nul ? static_cast<std::size_t>(nul - data) : size;
    writeFile("top.glsl", data, topSize);
    if (nul)
        writeFile("inc.glsl", nul + 1, size - topSize - 1);
    else
        std::filesystem::remove(folder / "inc.glsl");

    const std::string text = readShaderFile((folder / "top.glsl").string());
    if (text.size() > shaderTextLimit)
        __builtin_trap();
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.size(); ++lines) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos || end - at > shaderLineLimit)
            __builtin_trap(); // every line kept is whole and within the bound
        at = end + 1;
    }

    ShaderLineMap map;
    map.append("top.glsl", text);
    if (map.lineCount() != lines)
        __builtin_trap();
    // The input also serves as a compiler log to place.
    const std::string log(reinterpret_cast<const char*>(data), size);
    if (placeCompileLog(log, map).empty() != log.empty())
        __builtin_trap();
    return 0;
}
