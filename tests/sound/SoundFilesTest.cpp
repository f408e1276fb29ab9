/*
 * Checks the two shipped sounds, stone.wav and collision.wav, by reading them as 16-bit samples.
 * One test runs the generator program into a scratch folder and compares its files with the
 * shipped ones sample by sample; the other holds the shipped ones to bounds on length and peak.
 * The shipped files are opened by relative path, so the working directory must contain data/sound.
 */
#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "SoundTestFiles.h"
#include "support/ScratchFolder.h"

// The committed sounds are what the generator makes, in the format the program plays.
TEST(SoundFiles, AreTheGeneratorsOutput)
{
    ScratchFolder folder{"sound"};
    const std::string command = std::string(TAVLO_SOUND_GENERATOR) + " " + folder.file("");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const std::string name : {"stone.wav", "collision.wav"}) {
        SCOPED_TRACE(name);
        const Pcm16 committed = readPcm16("data/sound/" + name);
        const Pcm16 generated = readPcm16(folder.file(name));
        EXPECT_EQ(committed.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_EQ(committed.sampleRate, 44100);
        EXPECT_EQ(committed.channels, 1);
        // Must end the test on a difference: std::mismatch below gets no end for the generated
        // samples and would read past them if they were fewer.
        ASSERT_EQ(committed.samples.size(), generated.samples.size());
        const auto differ =
            std::mismatch(committed.samples.begin(), committed.samples.end(), generated.samples.begin());
        EXPECT_EQ(differ.first, committed.samples.end())
            << "regenerate with the target sounds; first difference at sample "
            << differ.first - committed.samples.begin();
    }
}

// Short, loud enough to hear, never clipped, and ending in silence (no click when cut).
TEST(SoundFiles, AreShortUnclippedAndEndInSilence)
{
    const struct {
        std::string name;
        int lowestPeak, highestPeak;
        std::size_t longest;
    } cases[] = {
        {"stone.wav", 28000, 29500, 44100 / 2},
        {"collision.wav", 16000, 21000, 44100 / 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pcm16 pcm = readPcm16("data/sound/" + c.name);
        // An empty file would leave minmax_element with end iterators to dereference and back()
        // without a last sample.
        ASSERT_FALSE(pcm.samples.empty());
        EXPECT_LE(pcm.samples.size(), c.longest);
        const auto [low, high] = std::minmax_element(pcm.samples.begin(), pcm.samples.end());
        // Negated as an int, a low of -32768 gives a peak of 32768, which 16 bits cannot hold.
        const int peak = std::max(-static_cast<int>(*low), static_cast<int>(*high));
        EXPECT_GE(peak, c.lowestPeak);
        EXPECT_LE(peak, c.highestPeak);
        EXPECT_EQ(pcm.samples.back(), 0);
    }
}
