/*
 * Writes tiny TGA files into a scratch folder and checks that the render interface refuses each
 * one with the exact error text, or with none. Each bad file has a single defect, so the message
 * shows which check stopped it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <Rocket/Core/Core.h>

#include "app/shell/ShellFileInterface.h"
#include "app/shell/ShellRenderInterfaceOpenGL.h"
#include "app/shell/ShellSystemInterface.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Texture files that are refused before anything reaches OpenGL, read through the
// library's file interface; the library's log reaches the logger "console".
class LoadTexture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Rocket::Core::SetFileInterface(&files);
        Rocket::Core::SetSystemInterface(&system);
    }
    // The library was given pointers to members of this fixture, so they are taken back before
    // those members are destroyed.
    void TearDown() override
    {
        Rocket::Core::SetSystemInterface(nullptr);
        Rocket::Core::SetFileInterface(nullptr);
    }

    // An 18-byte header of the given type and depth for a 2 × 2 image, then extra bytes.
    std::string file(const char* name, std::uint8_t type, std::uint8_t bits, std::size_t extra)
    {
        // Everything not set below stays zero, including the high bytes of the width at 12 and the
        // height at 14, which are stored low byte first.
        std::vector<char> bytes(18 + extra, 0);
        bytes[2] = static_cast<char>(type);
        bytes[12] = 2;
        bytes[14] = 2;
        bytes[16] = static_cast<char>(bits);
        const fs::path path = folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is used.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    bool load(const std::string& path)
    {
        Rocket::Core::TextureHandle handle = 0;
        Rocket::Core::Vector2i dimensions;
        return render.LoadTexture(handle, dimensions, path);
    }

    // Must stay above folder, since members are initialised in the order of declaration.
    ScratchFolder scratch{"tga"};
    fs::path folder = scratch.path();
    ShellFileInterface files{""};
    ShellSystemInterface system;
    ShellRenderInterfaceOpenGL render;
    LogCapture log;
};

TEST_F(LoadTexture, MissingAndHeaderOnlyFilesFailWithoutAMessage)
{
    EXPECT_FALSE(load((folder / "absent.tga").string()));
    EXPECT_FALSE(load(file("header.tga", 2, 32, 0)));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LoadTexture, RunLengthEncodedIsRefusedWithTheFirstText)
{
    // The 16 extra bytes are as many as 2 × 2 pixels of 4 bytes need, so only the type can be the
    // reason.
    const std::string path = file("rle.tga", 10, 32, 16);
    EXPECT_FALSE(load(path));
    EXPECT_EQ(log.count("TGA " + path + ": Only 24/32bit uncompressed TGAs are supported.", spdlog::level::err), 1);
}

TEST_F(LoadTexture, SixteenBitIsRefusedWithTheSecondText)
{
    // Again the size fits, 2 × 2 × 2 = 8, which leaves the depth as the reason.
    const std::string path = file("16.tga", 2, 16, 8);
    EXPECT_FALSE(load(path));
    EXPECT_EQ(log.count("TGA " + path + ": Only 24 and 32bit textures are supported", spdlog::level::err), 1);
}

TEST_F(LoadTexture, ATruncatedFileIsRefusedNamingTheFile)
{
    const std::string path = file("short.tga", 2, 32, 15); // 2 × 2 × 4 needs 16
    EXPECT_FALSE(load(path));
    // 18 + 15 = 33 bytes are there and 18 + 16 = 34 are needed.
    EXPECT_EQ(log.count("TGA " + path + ": file is truncated (33 bytes, its header needs 34)", spdlog::level::err), 1);
}

} // namespace
