/*
 * Tests decoding of WAV files into 32-bit samples, and what is logged on the way. A playable file,
 * even an empty one, gives one frame count line at warning level. A refused file gives an error
 * line with the reason first, then a frame count of 0, and leaves a Sound without samples instead
 * of throwing.
 */
#include <cstdint>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestFiles.h"
#include "TempFolder.h"
#include "support/LogCapture.h"
#include "view/sound/Sound.h"

TEST(Sound, DecodesMonoAndStereoExactly)
{
    const struct {
        int channels;
        std::vector<std::int32_t> samples;
        // Samples divided by channels: four stereo values make two frames.
        std::size_t frames;
    } cases[] = {
        {1, {0, 1, -1, 2147483647, -2147483647 - 1, 123456789}, 6},
        {2, {1, -1, 70000, -70000},                               2},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.file("sound.wav");
        writeWav32(path, c.samples, c.channels);
        // Made anew for each case, since every case reuses the same path and expects exactly one
        // line.
        LogCapture log;
        const Sound sound(path);
        EXPECT_EQ(sound.channels(), c.channels);
        EXPECT_EQ(sound.frames(), c.frames);
        EXPECT_EQ(std::vector<std::int32_t>(sound.samples().begin(), sound.samples().end()), c.samples);
        EXPECT_EQ(log.count("sound " + path + " frame count " + std::to_string(c.frames), spdlog::level::warn), 1);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST(Sound, Decodes16BitFilesAtFull32BitScale)
{
    const std::string path = "data/sound/stone.wav";
    const Pcm16 pcm = readPcm16(path);
    const Sound sound(path);
    ASSERT_EQ(sound.frames(), pcm.samples.size());
    // A 16-bit sample moves to the top half of the 32-bit range: 1 becomes 65536 and -32768
    // becomes the lowest 32-bit value, so the product always fits.
    for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        ASSERT_EQ(sound.samples()[i], pcm.samples[i] * 65536) << "sample " << i;
}

TEST(Sound, EmptyFileIsNotRefused)
{
    TempFolder folder;
    const std::string path = folder.file("empty.wav");
    writeWav32(path, {});
    LogCapture log;
    const Sound sound(path);
    EXPECT_EQ(sound.frames(), 0u);
    EXPECT_EQ(log.count("sound " + path + " frame count 0", spdlog::level::warn), 1);
    // The single line is what tells an empty file from a refused one, as both have 0 frames.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(Sound, UnplayableFilesAreRefusedWithOneErrorLine)
{
    TempFolder folder;
    writeWav32(folder.file("48k.wav"), {1, 2, 3}, 1, 48000);
    // Three values over three channels make one whole frame, so only the channel count is wrong.
    writeWav32(folder.file("3ch.wav"), {1, 2, 3}, 3);
    std::ofstream(folder.file("text.wav")) << "not a sound\n";
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {"48k.wav",     "its sample rate is 48000 Hz, not 44100 Hz"},
        {"3ch.wav",     "it has 3 channels; only mono and stereo play"},
        {"text.wav",    "it cannot be read: "},
        {"missing.wav", "it cannot be read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.file(c.file);
        LogCapture log;
        const Sound sound(path);
        EXPECT_EQ(sound.frames(), 0u);
        EXPECT_TRUE(sound.samples().empty());
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].level, spdlog::level::err);
        // rfind from position 0 matches only at the start, so the line may go on after the reason
        // with the library's own error text.
        EXPECT_EQ(lines[0].text.rfind("sound " + path + " refused: " + c.reason, 0), 0u) << lines[0].text;
        EXPECT_EQ(lines[1].text, "sound " + path + " frame count 0");
    }
}
