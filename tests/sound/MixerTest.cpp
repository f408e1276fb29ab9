/*
 * Drives a Mixer by hand, with no audio device, and checks the exact samples it gives and how many
 * sounds it still holds. Each test queues sounds with commands, then pulls buffers of chosen
 * lengths, so a sound's end can fall inside a buffer, at its edge or beyond it. A sound is heard
 * at half its sample value times its volume, so a value of 100 at volume 1 is expected as 50.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestFiles.h"
#include "support/ScratchFolder.h"
#include "view/sound/Mixer.h"
#include "view/sound/Sound.h"

namespace {

// Mono sounds whose every sample is the same value, played by a mixer without a
// stream, in buffers the test chooses.
class MixerWithoutOutput : public ::testing::Test {
protected:
    const Sound* constant(std::size_t frames, std::int32_t value)
    {
        const std::string path = folder.file("sound" + std::to_string(sounds.size()) + ".wav");
        writeWav32(path, std::vector<std::int32_t>(frames, value));
        // The fixture owns the sound and the mixer gets a bare pointer. Holding it through a
        // unique_ptr keeps that pointer valid when the vector grows.
        sounds.push_back(std::make_unique<Sound>(path));
        return sounds.back().get();
    }
    // One buffer of frames from the mixer, as its left channel.
    std::vector<std::int32_t> mixLeft(std::size_t frames)
    {
        // Filled with -1 and not 0, so a frame the mixer fails to write cannot pass for silence.
        std::vector<std::int32_t> stereo(2 * frames, -1);
        mixer.mix(stereo);
        std::vector<std::int32_t> left;
        for (std::size_t i = 0; i < frames; ++i) {
            // The sounds are mono, so both channels must match; checking it here lets the tests
            // compare the left one alone.
            EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "frame " << i;
            left.push_back(stereo[2 * i]);
        }
        return left;
    }
    static std::vector<std::int32_t> run(std::size_t frames, std::int32_t value) { return std::vector(frames, value); }
    static std::vector<std::int32_t> join(std::vector<std::int32_t> a, const std::vector<std::int32_t>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    ScratchFolder folder{"sound"};
    std::vector<std::unique_ptr<Sound>> sounds;
    // Declared last and so destroyed first, while the sounds it may still point to exist.
    Mixer mixer{Mixer::NoOutput{}};
};

} // namespace

// 1000 frames are three buffers of 256 and 232 more, so the fourth ends with 24 silent frames and
// the sound leaves during it.
TEST_F(MixerWithoutOutput, SoundSpanningBuffersIsHeardInEachAndLeavesAfterItsLast)
{
    mixer.command(MixerCommand::Play, constant(1000, 100), 1.0, false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mixLeft(256), run(256, 50)) << "buffer " << i;
        EXPECT_EQ(mixer.playingCount(), 1);
    }
    EXPECT_EQ(mixLeft(256), join(run(232, 50), run(24, 0)));
    EXPECT_EQ(mixer.playingCount(), 0);
}

// 512 frames fill two buffers exactly. The mixer notices the end only when it next asks for a
// frame and finds none, so the sound still counts as playing after the second.
TEST_F(MixerWithoutOutput, SoundEndingAtABufferEdgeLeavesInTheNextSilentBuffer)
{
    mixer.command(MixerCommand::Play, constant(512, 100), 1.0, false);
    EXPECT_EQ(mixLeft(256), run(256, 50));
    EXPECT_EQ(mixLeft(256), run(256, 50));
    EXPECT_EQ(mixer.playingCount(), 1);
    EXPECT_EQ(mixLeft(256), run(256, 0));
    EXPECT_EQ(mixer.playingCount(), 0);
}

// The first adds 1000 / 2 = 500, the second 600 × 0.5 / 2 = 150, together 650 for the two frames
// they share.
TEST_F(MixerWithoutOutput, SoundsStartedTogetherAreHeardTogetherEachAtHalf)
{
    mixer.command(MixerCommand::Play, constant(4, 1000), 1.0, false);
    mixer.command(MixerCommand::Play, constant(2, 600), 0.5, false);
    EXPECT_EQ(mixLeft(4), (std::vector<std::int32_t>{650, 650, 500, 500}));
    EXPECT_EQ(mixer.playingCount(), 1); // the shorter one ended inside the buffer
    EXPECT_EQ(mixLeft(4), run(4, 0));
    EXPECT_EQ(mixer.playingCount(), 0);
}

TEST_F(MixerWithoutOutput, OverlappingLoudSoundsSaturate)
{
    // At volume 2 each sound adds ±2e9; sums of ±4e9 would wrap around to the other sign.
    mixer.command(MixerCommand::Play, constant(2, 2000000000), 2.0, false);
    mixer.command(MixerCommand::Play, constant(1, 2000000000), 2.0, false);
    EXPECT_EQ(mixLeft(2), (std::vector<std::int32_t>{2147483647, 2000000000}));
    // The earlier two-frame sound ended right at the buffer edge and is still held here, but it
    // has no frames left to add.
    mixer.command(MixerCommand::Play, constant(2, -2000000000), 2.0, false);
    mixer.command(MixerCommand::Play, constant(1, -2000000000), 2.0, false);
    EXPECT_EQ(mixLeft(2), (std::vector<std::int32_t>{-2147483647 - 1, -2000000000}));
}

// Volume 0 still uses up frames: 256 in the first buffer and the last 44 in the second, where the
// sound ends.
TEST_F(MixerWithoutOutput, SilentSoundKeepsItsPlaceUntilItEnds)
{
    mixer.command(MixerCommand::Play, constant(300, 1000), 0.0, false);
    EXPECT_EQ(mixLeft(256), run(256, 0));
    EXPECT_EQ(mixer.playingCount(), 1);
    EXPECT_EQ(mixLeft(256), run(256, 0));
    EXPECT_EQ(mixer.playingCount(), 0);
}

// The sounds add 5, 50 and 500. Frame 0 has all three, 555, and frame 1 the last two, 550. The
// 1000s end after four frames and leave 50 alone, until that sound ends after six. Dropping the
// first entry must neither skip nor restart those behind it.
TEST_F(MixerWithoutOutput, FinishedSoundLeavesTheOthersPlaying)
{
    mixer.command(MixerCommand::Play, constant(1, 10), 1.0, false);
    mixer.command(MixerCommand::Play, constant(6, 100), 1.0, false);
    mixer.command(MixerCommand::Play, constant(4, 1000), 1.0, false);
    EXPECT_EQ(mixLeft(2), (std::vector<std::int32_t>{555, 550}));
    EXPECT_EQ(mixer.playingCount(), 2);
    EXPECT_EQ(mixLeft(3), (std::vector<std::int32_t>{550, 550, 50}));
    EXPECT_EQ(mixer.playingCount(), 1);
    EXPECT_EQ(mixLeft(3), (std::vector<std::int32_t>{50, 0, 0}));
    EXPECT_EQ(mixer.playingCount(), 0);
}

// One sound is looping and would never end by itself. Both are dropped at once, before another
// buffer is mixed, and the command takes no sound.
TEST_F(MixerWithoutOutput, StopAllDropsEverySound)
{
    mixer.command(MixerCommand::Play, constant(100, 1000), 1.0, false);
    mixer.command(MixerCommand::Play, constant(100, 1000), 1.0, true);
    mixLeft(10);
    mixer.command(MixerCommand::StopAll, nullptr, 0.0, false);
    EXPECT_EQ(mixer.playingCount(), 0);
    EXPECT_EQ(mixLeft(10), run(10, 0));
}

// A real sound is passed along, so if the command were taken for Play the count would be 2 and the
// frames 1000.
TEST_F(MixerWithoutOutput, UnknownCommandDoesNothing)
{
    mixer.command(MixerCommand::Play, constant(100, 1000), 1.0, false);
    mixer.command(static_cast<MixerCommand>(7), constant(100, 1000), 1.0, false);
    EXPECT_EQ(mixer.playingCount(), 1);
    EXPECT_EQ(mixLeft(4), run(4, 500));
}

// The sound must neither advance nor count as ended: all three of its frames are still heard
// afterwards.
TEST_F(MixerWithoutOutput, EmptyBufferChangesNothing)
{
    mixer.command(MixerCommand::Play, constant(3, 1000), 1.0, false);
    mixer.mix({});
    EXPECT_EQ(mixer.playingCount(), 1);
    EXPECT_EQ(mixLeft(3), run(3, 500));
}
