// The real PortAudio stream, played into an ALSA device of the tests' own: the
// default PCM writes to a FIFO that a paced reader drains into a capture file.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "PacedFifoReader.h"
#include "SoundTestFiles.h"
#include "support/ScratchFolder.h"
#include "support/LogCapture.h"
#include "view/sound/SoundPlayer.h"

using namespace std::chrono_literals;

namespace {

constexpr double realTimeBytesPerSecond = 44100.0 * 2 * 4;
constexpr std::int32_t top = 2147483647;
constexpr std::int32_t bottom = -2147483647 - 1;

// The samples a mono 16-bit file adds at volume 1: the decoded value (s × 65536) halved.
std::vector<std::int32_t> heardAtVolumeOne(const std::string& path)
{
    std::vector<std::int32_t> heard;
    for (std::int16_t s : readPcm16(path).samples)
        heard.push_back(s * 32768);
    return heard;
}

std::size_t firstNonZero(const std::vector<std::int32_t>& samples, std::size_t from = 0)
{
    while (from < samples.size() && samples[from] == 0)
        ++from;
    return from;
}

// Where each sound starts in the capture and what it adds there.
struct Placed {
    const std::vector<std::int32_t>* samples;
    std::size_t offset;
};

// The first frame where the capture differs from the placed sounds summed and
// saturated (silence everywhere else), or the capture's length if none does.
std::size_t firstMismatch(const std::vector<std::int32_t>& capture, const std::vector<Placed>& sounds)
{
    for (std::size_t i = 0; i < capture.size(); ++i) {
        std::int64_t sum = 0;
        for (const auto& p : sounds)
            if (i >= p.offset && i - p.offset < p.samples->size())
                sum += (*p.samples)[i - p.offset];
        const std::int64_t expected = std::clamp<std::int64_t>(sum, bottom, top);
        if (capture[i] != expected)
            return i;
    }
    return capture.size();
}

// A mono 32-bit test sound of loud samples with random signs, so that two of
// them overlapping saturate often and fit together at one offset only.
std::vector<std::int32_t> loudNoise(std::size_t frames, std::uint32_t seed)
{
    std::vector<std::int32_t> samples;
    for (std::size_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::int32_t size = 1200000000 + static_cast<std::int32_t>(seed >> 3) % 900000000;
        samples.push_back((seed & 0x10000u) ? size : -size);
    }
    return samples;
}

class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::signal(SIGPIPE, SIG_IGN); // a reader that gave up must fail the write, not end the test
        setenv("ALSA_CONFIG_PATH", testFile("sound/capture-device.conf").c_str(), 1);
        setenv("TAVLO_SOUND_CAPTURE", folder.file("capture.fifo").c_str(), 1);
        reader = std::make_unique<PacedFifoReader>(folder.file("capture.fifo"), folder.file("capture.raw"),
                                                   realTimeBytesPerSecond, 30s);
        player = std::make_unique<SoundPlayer>();
    }

    // Waits (bounded) until nothing plays, lets some silence follow it out,
    // closes the output and returns the left channel of the capture, having
    // checked that the right one is the same.
    std::vector<std::int32_t> capture()
    {
        waitUntilQuiet();
        std::this_thread::sleep_for(200ms);
        player.reset();
        EXPECT_TRUE(reader->finish()) << "the capture reader timed out";
        std::ifstream in(folder.file("capture.raw"), std::ios::binary);
        std::vector<std::int32_t> stereo;
        std::int32_t s;
        while (in.read(reinterpret_cast<char*>(&s), sizeof s))
            stereo.push_back(s);
        EXPECT_EQ(stereo.size() % 2, 0u);
        std::vector<std::int32_t> left;
        for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
            EXPECT_EQ(stereo[i], stereo[i + 1]) << "frame " << i / 2;
            if (stereo[i] != stereo[i + 1])
                break;
            left.push_back(stereo[i]);
        }
        return left;
    }

    void waitUntilQuiet()
    {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (player->playingCount() > 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(5ms);
        ASSERT_EQ(player->playingCount(), 0) << "still playing after 10 s";
    }

    ScratchFolder folder{"sound"};
    std::unique_ptr<PacedFifoReader> reader; // outlives the player, which writes to it
    std::unique_ptr<SoundPlayer> player;
};

} // namespace

TEST_F(SoundDevice, StoneSoundIsHeardExactlyOnBothChannels)
{
    player->play("data/sound/stone.wav", 1.0);
    const std::vector<std::int32_t> stone = heardAtVolumeOne("data/sound/stone.wav");
    const std::vector<std::int32_t> heard = capture();

    const std::size_t start = firstNonZero(heard);
    ASSERT_LT(start, heard.size()) << "nothing was heard";
    ASSERT_GE(start, firstNonZero(stone));
    const std::size_t offset = start - firstNonZero(stone);
    ASSERT_GE(heard.size(), offset + stone.size()) << "the capture ends inside the sound";
    EXPECT_EQ(firstMismatch(heard, {{&stone, offset}}), heard.size());
}

TEST_F(SoundDevice, OverlappingSoundsAddAndSaturate)
{
    const std::vector<std::int32_t> first = loudNoise(44100 / 2, 1), second = loudNoise(44100 / 4, 2);
    writeWav32(folder.file("first.wav"), first);
    writeWav32(folder.file("second.wav"), second);
    player->preload({folder.file("first.wav"), folder.file("second.wav")});
    // At volume 2 a sound adds its own samples, so sums beyond the 32-bit range are common.
    player->play(folder.file("first.wav"), 2.0);
    player->play(folder.file("second.wav"), 2.0);
    const std::vector<std::int32_t> heard = capture();

    const std::size_t a = firstNonZero(heard);
    ASSERT_LT(a, heard.size()) << "nothing was heard";
    // The second sound started no earlier than the first and, being quick to
    // follow, while the first was still playing: find where it fits.
    std::size_t b = a;
    while (b < a + first.size() && firstMismatch(heard, {{&first, a}, {&second, b}}) != heard.size())
        ++b;
    ASSERT_LT(b, a + first.size()) << "the capture is not the two sounds added and saturated";
    int saturated = 0;
    for (std::size_t i = b; i < std::min(a + first.size(), b + second.size()); ++i)
        saturated += heard[i] == top || heard[i] == bottom;
    EXPECT_GT(saturated, 1000);
}

TEST_F(SoundDevice, SilenceBetweenSounds)
{
    const std::vector<std::int32_t> brush = heardAtVolumeOne("data/sound/collision.wav");
    player->play("data/sound/collision.wav", 1.0);
    waitUntilQuiet();
    std::this_thread::sleep_for(100ms);
    player->play("data/sound/collision.wav", 1.0);
    const std::vector<std::int32_t> heard = capture();

    const std::size_t lead = firstNonZero(brush);
    const std::size_t firstStart = firstNonZero(heard);
    ASSERT_LT(firstStart, heard.size()) << "nothing was heard";
    const std::size_t secondStart = firstNonZero(heard, firstStart - lead + brush.size());
    ASSERT_LT(secondStart, heard.size()) << "the second sound was not heard";
    const std::size_t one = firstStart - lead, two = secondStart - lead;
    EXPECT_GT(two, one + brush.size()) << "no silence between the sounds";
    EXPECT_EQ(firstMismatch(heard, {{&brush, one}, {&brush, two}}), heard.size());
}

TEST_F(SoundDevice, StreamRestsInSilenceAndStartsAgainForTheNextSound)
{
    const std::vector<std::int32_t> stone = heardAtVolumeOne("data/sound/stone.wav");
    player->play("data/sound/stone.wav", 1.0);
    waitUntilQuiet();
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (player->mixer().streamActive() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(player->mixer().streamActive()) << "the stream still runs with nothing to play";
    player->play("data/sound/stone.wav", 1.0);
    EXPECT_TRUE(player->mixer().streamActive());
    const std::vector<std::int32_t> heard = capture();

    const std::size_t lead = firstNonZero(stone);
    const std::size_t firstStart = firstNonZero(heard);
    ASSERT_LT(firstStart, heard.size()) << "nothing was heard";
    const std::size_t secondStart = firstNonZero(heard, firstStart - lead + stone.size());
    ASSERT_LT(secondStart, heard.size()) << "the sound after the rest was not heard";
    EXPECT_EQ(firstMismatch(heard, {{&stone, firstStart - lead}, {&stone, secondStart - lead}}), heard.size());
}

TEST_F(SoundDevice, StopAllStopsAtOnce)
{
    // Five seconds of a sound that is never silent, cut short after a fifth of a second.
    std::vector<std::int32_t> longSound;
    for (int i = 0; i < 5 * 44100; ++i)
        longSound.push_back(2000 + 2 * (i % 10000));
    writeWav32(folder.file("long.wav"), longSound);
    player->play(folder.file("long.wav"), 1.0);
    std::this_thread::sleep_for(200ms);
    player->mixer().command(MixerCommand::StopAll, nullptr, 0.0, false);
    EXPECT_EQ(player->playingCount(), 0);
    player->play("data/sound/stone.wav", 1.0);
    const std::vector<std::int32_t> heard = capture();

    std::vector<std::int32_t> halved;
    for (std::int32_t s : longSound)
        halved.push_back(s / 2);
    const std::size_t start = firstNonZero(heard);
    ASSERT_LT(start, heard.size()) << "nothing was heard";
    std::size_t cut = start;
    while (cut < heard.size() && cut - start < halved.size() && heard[cut] == halved[cut - start])
        ++cut;
    EXPECT_LT(cut - start, halved.size()) << "the long sound played to its end";
    EXPECT_GT(cut - start, 0u);
    // After the cut: silence, then the stone sound alone.
    std::vector<std::int32_t> afterCut(heard.begin() + static_cast<std::ptrdiff_t>(cut), heard.end());
    const std::vector<std::int32_t> stone = heardAtVolumeOne("data/sound/stone.wav");
    const std::size_t stoneStart = firstNonZero(afterCut);
    ASSERT_LT(stoneStart, afterCut.size()) << "the stone sound was not heard";
    ASSERT_GE(stoneStart, firstNonZero(stone));
    EXPECT_EQ(firstMismatch(afterCut, {{&stone, stoneStart - firstNonZero(stone)}}), afterCut.size());
}

namespace {

struct ProgramRun {
    int exitStatus = -1;
    std::vector<std::string> lines;
};

// Runs the start-up program with an ALSA configuration of the tests' own; bounded by a time-out.
ProgramRun runStartUp(const std::string& alsaConfig, const std::string& captureFifo)
{
    const std::string command = "ALSA_CONFIG_PATH='" + alsaConfig + "' TAVLO_SOUND_CAPTURE='" + captureFifo +
                                "' timeout 30 '" + TAVLO_SOUND_OUTPUT_FAILURE + "' 2>&1";
    ProgramRun run;
    std::FILE* out = popen(command.c_str(), "r");
    if (!out)
        return run;
    char line[1024];
    while (std::fgets(line, sizeof line, out))
        run.lines.emplace_back(line);
    const int status = pclose(out);
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace

TEST(SoundOutput, ProgramEndsWithTheMessageWhenTheOutputCannotBeOpened)
{
    const ProgramRun run = runStartUp(testFile("sound/unopenable-device.conf"), "/dev/null");
    EXPECT_EQ(run.exitStatus, EXIT_FAILURE);
    // The log line and the program's last word, and nothing from ALSA or JACK.
    ASSERT_EQ(run.lines.size(), 2u);
    for (const auto& line : run.lines)
        EXPECT_NE(line.find("Unable to open stream for output. Portaudio error code: -"), std::string::npos) << line;
    EXPECT_EQ(run.lines[1].rfind("Tavlo cannot run without sound output: ", 0), 0u) << run.lines[1];
}

TEST(SoundOutput, ProgramStartsSilentlyWhenTheOutputOpens)
{
    std::signal(SIGPIPE, SIG_IGN);
    ScratchFolder folder{"sound"};
    PacedFifoReader reader(folder.file("capture.fifo"), folder.file("capture.raw"), realTimeBytesPerSecond, 30s);
    const ProgramRun run = runStartUp(testFile("sound/capture-device.conf"), folder.file("capture.fifo"));
    EXPECT_EQ(run.exitStatus, EXIT_SUCCESS);
    EXPECT_TRUE(run.lines.empty()) << run.lines.front();
    EXPECT_TRUE(reader.finish());
}
