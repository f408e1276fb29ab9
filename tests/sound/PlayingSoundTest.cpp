/*
 * Checks how one playing sound is added to a stereo buffer: the arithmetic, the limits, the end
 * and the loop. Each test writes samples to a WAV file, loads it as a Sound and lets a
 * PlayingSound mix it into buffers. The buffer is both input and output, since the sound is added
 * to what it already holds, while the return value tells whether the sound has finished.
 */
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "SoundTestFiles.h"
#include "support/ScratchFolder.h"
#include "view/sound/PlayingSound.h"
#include "view/sound/Sound.h"

namespace {

constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();

// Both buffers are interleaved left and right, so they hold two values for each frame, and a mono
// sample shows up twice in them.
struct MixCase {
    const char* what;
    int channels;
    std::vector<std::int32_t> samples;
    double volume;
    bool loop;
    std::vector<std::int32_t> before; // the stereo buffer as earlier sounds left it
    std::vector<std::int32_t> after;
    bool finished;
};

} // namespace

// Each sample adds value × volume / 2, with the fraction cut off: 7 gives 3 and -7 gives -3, and
// 1000 at 0.25 gives 125. A sound that just fills the buffer is not finished, one that falls short
// is. Looping over no samples must report the end, since no frame would ever come to fill the
// buffer.
TEST(PlayingSound, MixesOneBuffer)
{
    // clang-format off
    const MixCase cases[] = {
        {"mono halves, both channels, truncates toward zero", 1, {1000, -1000, 7, -7}, 1.0, false,
         {0, 0, 0, 0, 0, 0, 0, 0},             {500, 500, -500, -500, 3, 3, -3, -3}, false},
        {"stereo keeps its channels",          2, {100, -200, 300, -400}, 1.0, false,
         {0, 0, 0, 0},                         {50, -100, 150, -200},                false},
        {"adds to what is mixed",              1, {100, 200}, 1.0, false,
         {1, 2, -3, -4},                       {51, 52, 97, 96},                     false},
        {"volume scales",                      1, {1000, 1000}, 0.25, false,
         {0, 0, 0, 0},                         {125, 125, 125, 125},                 false},
        {"volume 0 is silent but plays on",    1, {1000, 2000}, 0.0, false,
         {0, 0, 0, 0},                         {0, 0, 0, 0},                         false},
        {"saturates at the top",               1, {1000, top}, 2.0, false,
         {top - 10, 0, top, top},              {top, 1000, top, top},                false},
        {"saturates at the bottom",            1, {-1000, bottom}, 2.0, false,
         {bottom + 10, 0, -1, bottom},         {bottom, -1000, bottom, bottom},      false},
        {"a short sound pads with silence",    1, {10, 20}, 1.0, false,
         {0, 0, 0, 0, 0, 0, 0, 0},             {5, 5, 10, 10, 0, 0, 0, 0},           true},
        {"a looping sound wraps",              1, {10, 20, 30}, 1.0, true,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},       {5, 5, 10, 10, 15, 15, 5, 5, 10, 10}, false},
        {"an empty looping sound ends",        1, {}, 1.0, true,
         {0, 0},                               {0, 0},                               true},
    };
    // clang-format on
    ScratchFolder folder{"sound"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.file("case.wav");
        // Every round writes the same file again; the Sound of the round before is already
        // destroyed by then.
        writeWav32(path, c.samples, c.channels);
        const Sound sound(path);
        PlayingSound playing{&sound, 0, c.loop, c.volume};
        // A copy, because mixInto changes the buffer in place and the table is constant.
        std::vector<std::int32_t> buffer = c.before;
        EXPECT_EQ(playing.mixInto(buffer), c.finished);
        EXPECT_EQ(buffer, c.after);
    }
}

// Both frames fit the first buffer exactly, so it returns false. Only the second call finds
// nothing left; it returns true and leaves its buffer untouched.
TEST(PlayingSound, EndingAtABufferEdgeFinishesInTheNextBuffer)
{
    ScratchFolder folder{"sound"};
    writeWav32(folder.file("two.wav"), {10, 20});
    const Sound sound(folder.file("two.wav"));
    PlayingSound playing{&sound, 0, false, 1.0};

    std::vector<std::int32_t> first(4, 0), second(4, 0);
    EXPECT_FALSE(playing.mixInto(first));
    EXPECT_EQ(first, (std::vector<std::int32_t>{5, 5, 10, 10}));
    EXPECT_TRUE(playing.mixInto(second));
    EXPECT_EQ(second, (std::vector<std::int32_t>(4, 0)));
}

TEST(PlayingSound, LoopingKeepsItsPlaceAcrossBuffers)
{
    ScratchFolder folder{"sound"};
    writeWav32(folder.file("three.wav"), {2, 4, 6});
    const Sound sound(folder.file("three.wav"));
    PlayingSound playing{&sound, 0, true, 1.0};
    // Buffers of two frames over 2 4 6 | 2 4 6: the third holds frames 4 and 5.
    std::vector<std::int32_t> buffer;
    for (int i = 0; i < 3; ++i) {
        // Cleared each time, or the samples of the earlier buffers would add up. The three rounds
        // take 2 4, then 6 2, then 4 6, and the last is halved to 2 and 3.
        buffer.assign(4, 0);
        EXPECT_FALSE(playing.mixInto(buffer));
    }
    EXPECT_EQ(buffer, (std::vector<std::int32_t>{2, 2, 3, 3}));
    // After its last frame the position rests at 3, the length of the sound; it goes back to the
    // start only when another frame is needed.
    EXPECT_EQ(playing.position, 3u);
}
