/*
 * Tests how Sound turns a file into 32-bit samples and what it logs on the way. Each test writes
 * or picks a file, starts a LogCapture and only then constructs the Sound, because the loading and
 * its log lines happen in the constructor. A file that cannot be played does not throw: it leaves
 * a Sound with 0 frames and an error line. Damage that still leaves a readable header gives a
 * warning instead, and an intact file logs nothing above debug level.
 */
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestFiles.h"
#include "support/ScratchFolder.h"
#include "support/LogCapture.h"
#include "view/sound/Sound.h"

TEST(Sound, DecodesMonoAndStereoExactly)
{
    const struct {
        int channels;
        std::vector<std::int32_t> samples;
        // A frame holds one sample per channel, so the four stereo samples below make 2 frames
        // while the six mono ones make 6.
        std::size_t frames;
    } cases[] = {
        {1, {0, 1, -1, 2147483647, -2147483647 - 1, 123456789}, 6},
        {2, {1, -1, 70000, -70000}, 2},
    };
    ScratchFolder folder{"sound"};
    for (const auto& c : cases) {
        const std::string path = folder.file("sound.wav");
        writeWav32(path, c.samples, c.channels);
        // Created anew in each round, so the counts below cover this load alone, although the path
        // is the same for both cases.
        LogCapture log;
        const Sound sound(path);
        EXPECT_EQ(sound.channels(), c.channels);
        EXPECT_EQ(sound.frames(), c.frames);
        EXPECT_EQ(std::vector<std::int32_t>(sound.samples().begin(), sound.samples().end()), c.samples);
        EXPECT_EQ(log.count("sound " + path + " frame count " + std::to_string(c.frames), spdlog::level::debug), 1);
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST(Sound, Decodes16BitFilesAtFull32BitScale)
{
    const std::string path = "data/sound/stone.wav";
    const Pcm16 pcm = readPcm16(path);
    const Sound sound(path);
    ASSERT_EQ(sound.frames(), pcm.samples.size());
    // The factor moves a 16-bit value into the upper half of 32 bits: 1 becomes 65536 and -32768
    // becomes -2147483648, the lowest value that fits, so the product cannot overflow.
    for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        ASSERT_EQ(sound.samples()[i], pcm.samples[i] * 65536) << "sample " << i;
}

TEST(Sound, EmptyFileIsNotRefused)
{
    ScratchFolder folder{"sound"};
    const std::string path = folder.file("empty.wav");
    // Writes a valid header with no samples after it. A refused file has 0 frames too; what tells
    // them apart is that this one logs its frame count line and no error.
    writeWav32(path, {});
    LogCapture log;
    const Sound sound(path);
    EXPECT_EQ(sound.frames(), 0u);
    EXPECT_EQ(log.count("sound " + path + " frame count 0", spdlog::level::debug), 1);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(Sound, UnplayableFilesAreRefusedWithOneErrorLine)
{
    ScratchFolder folder{"sound"};
    writeWav32(folder.file("48k.wav"), {1, 2, 3}, 1, 48000);
    writeWav32(folder.file("3ch.wav"), {1, 2, 3}, 3);
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // Sound opens the file.
    std::ofstream(folder.file("text.wav")) << "not a sound\n";
    const struct {
        std::string file;
        std::string reason;
        // clang-format off
    } cases[] = {
        {"48k.wav",     "its sample rate is 48000 Hz, not 44100 Hz"},
        {"3ch.wav",     "it has 3 channels; only mono and stereo play"},
        {"text.wav",    "it cannot be read: "},
        {"missing.wav", "it cannot be read: "},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = folder.file(c.file);
        LogCapture log;
        const Sound sound(path);
        EXPECT_EQ(sound.frames(), 0u);
        EXPECT_TRUE(sound.samples().empty());
        const auto lines = log.lines();
        // A refusal logs its error first and then the usual frame count line, with 0 frames.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].level, spdlog::level::err);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It leaves open what follows "it cannot be read: ".
        EXPECT_EQ(lines[0].text.rfind("sound " + path + " refused: " + c.reason, 0), 0u) << lines[0].text;
        EXPECT_EQ(lines[1].text, "sound " + path + " frame count 0");
    }
}

TEST(Sound, ShippedFilesLoadWithoutAWarning)
{
    for (const std::string path : {"data/sound/stone.wav", "data/sound/collision.wav"}) {
        LogCapture log;
        const Sound sound(path);
        EXPECT_GT(sound.frames(), 0u) << path;
        for (const auto& line : log.lines())
            EXPECT_LT(line.level, spdlog::level::warn) << line.text;
    }
}

// Damaged copies of a shipped sound: each is one line naming the file, at the
// level given, and plays what is left of it.
TEST(Sound, DamagedFilesGiveOneLineNamingThem)
{
    std::ifstream shipped("data/sound/stone.wav", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    // Also catches a shipped file that failed to open, and makes sure that the half and the
    // 44-byte cuts below really are shorter than the whole.
    ASSERT_GT(whole.size(), 1000u);
    std::string noise(4096, '\0');
    // The bytes depend on the index alone, so each run tests the same noise. Index 0 gives a zero
    // byte, so the file cannot begin with the RIFF mark of a WAV file.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);

    const struct {
        const char* name;
        // In header.wav, 44 bytes are the length of a plain PCM WAV header: the format is readable
        // but no sample follows, hence "0 of" and no playing.
        std::string bytes;
        spdlog::level::level_enum level;
        std::string text; // after "sound <path> "
        bool plays;
        // clang-format off
    } cases[] = {
        {"empty.wav",  "",                           spdlog::level::err,  "refused: it cannot be read: ", false},
        {"cut.wav",    whole.substr(0, whole.size() / 2), spdlog::level::warn, "is cut short: ",          true},
        {"header.wav", whole.substr(0, 44),          spdlog::level::warn, "is cut short: 0 of ",          false},
        {"noise.wav",  noise,                        spdlog::level::err,  "refused: it cannot be read: ", false},
    };
    // clang-format on
    ScratchFolder folder{"sound"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        LogCapture log;
        const Sound sound(path);
        EXPECT_EQ(sound.frames() > 0, c.plays);
        int loud = 0;
        for (const auto& line : log.lines()) {
            // The frame count line is at debug level and does not count towards the one line
            // expected.
            if (line.level < spdlog::level::warn)
                continue;
            ++loud;
            EXPECT_EQ(line.level, c.level);
            EXPECT_EQ(line.text.rfind("sound " + path + " " + c.text, 0), 0u) << line.text;
        }
        EXPECT_EQ(loud, 1);
    }
}

// A streaming writer leaves the data size open; that is no cut file.
TEST(Sound, OpenDataSizeIsNotTakenForACut)
{
    std::ifstream shipped("data/sound/stone.wav", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const auto data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    // The four bytes after the "data" mark are the chunk's size. Setting all their bits gives
    // 4294967295, the value for an unknown length, far more than the bytes that follow.
    bytes.replace(data + 4, 4, "\xff\xff\xff\xff");
    ScratchFolder folder{"sound"};
    const std::string path = folder.file("open.wav");
    std::ofstream(path, std::ios::binary) << bytes;
    LogCapture log;
    const Sound sound(path);
    EXPECT_GT(sound.frames(), 0u);
    for (const auto& line : log.lines())
        EXPECT_LT(line.level, spdlog::level::warn) << line.text;
}
