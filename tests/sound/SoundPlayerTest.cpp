/*
 * Tests how SoundPlayer loads, keeps and plays files, using a mixer without an output. Playback
 * advances when a test calls mixStereo, so the mixed values and playing counts can be compared
 * exactly. File reads are observed through the frame count line that each one logs.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestFiles.h"
#include "support/ScratchFolder.h"
#include "support/LogCapture.h"
#include "view/sound/SoundPlayer.h"

namespace {

class SoundPlayerWithoutOutput : public ::testing::Test {
protected:
    SoundPlayerWithoutOutput()
    {
        writeWav32(folder.file("a.wav"), {100, 200});
        writeWav32(folder.file("b.wav"), {-100});
    }
    std::vector<std::int32_t> mixStereo(std::size_t frames)
    {
        // Two values per frame, left then right; the size of this buffer sets how many frames are
        // mixed.
        std::vector<std::int32_t> stereo(2 * frames);
        player.mixer().mix(stereo);
        return stereo;
    }

    ScratchFolder folder{"sound"};
    SoundPlayer player{Mixer::NoOutput{}};
};

} // namespace

TEST_F(SoundPlayerWithoutOutput, ReadsEachFileOnceAndKeepsIt)
{
    LogCapture log;
    const Sound* first = player.getSound(folder.file("a.wav"));
    const Sound* again = player.getSound(folder.file("a.wav"));
    // The same pointer and, below, a single log line show that the second request caused no second
    // read.
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->frames(), 2u);
    EXPECT_EQ(log.count("sound " + folder.file("a.wav") + " frame count 2"), 1);
}

TEST_F(SoundPlayerWithoutOutput, PreloadsInListOrder)
{
    LogCapture log;
    player.preload({folder.file("b.wav"), folder.file("a.wav")});
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "sound " + folder.file("b.wav") + " frame count 1");
    EXPECT_EQ(lines[1].text, "sound " + folder.file("a.wav") + " frame count 2");
    // The file was loaded by preload, so the count must stay at two lines.
    player.getSound(folder.file("a.wav"));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(SoundPlayerWithoutOutput, PlayingANameNeverLoadedLoadsItFirst)
{
    LogCapture log;
    player.play(folder.file("a.wav"), 1.0);
    EXPECT_EQ(log.count("sound " + folder.file("a.wav") + " frame count 2"), 1);
    EXPECT_EQ(player.playingCount(), 1);
    // Volume 1 halves a sample, and a mono sample goes to both channels: 100 becomes 50, 50 and
    // 200 becomes 100, 100.
    EXPECT_EQ(mixStereo(2), (std::vector<std::int32_t>{50, 50, 100, 100}));
}

TEST_F(SoundPlayerWithoutOutput, RefusedFilePlaysSilenceAndEndsInTheFirstBuffer)
{
    player.play(folder.file("missing.wav"), 1.0);
    // A sound without frames still counts as playing until a mix finds it finished.
    EXPECT_EQ(player.playingCount(), 1);
    EXPECT_EQ(mixStereo(4), std::vector<std::int32_t>(8, 0));
    EXPECT_EQ(player.playingCount(), 0);
}
