// The whole program under the test's X display, with GNU Go and the tests'
// own sound device: started, driven with xdotool, read through its log and
// its window's pixels.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include <boost/process.hpp>
#include <gtest/gtest.h>

#include "PacedFifoReader.h"
#include "PngWriter.h"
#include "support/LogCapture.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace bp = boost::process;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string program = TAVLO_PROGRAM;

// xvfb-run's server resets when its last client leaves, and refuses
// connections meanwhile: hold one open for the whole test run.
Display* heldDisplay = XOpenDisplay(nullptr);

std::string run(const std::string& command)
{
    bp::ipstream out;
    bp::child child("/bin/sh", "-c", command, bp::std_out > out, bp::std_err > bp::null);
    std::string text, line;
    while (std::getline(out, line))
        text += line + "\n";
    child.wait();
    return text;
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 60s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// Where a vertex of the 19 x 19 board lies in the 1024 x 768 window under the
// starting camera (the grid runs from (211, 83) to (812, 684)).
std::pair<int, int> pixelOfVertex(const std::string& vertex)
{
    const int letter = vertex[0];
    const int col = letter - 'A' - (letter > 'I' ? 1 : 0);
    const int row = std::stoi(vertex.substr(1)) - 1;
    const double spacing = (812.0 - 211.0) / 18.0;
    return {static_cast<int>(211 + col * spacing + 0.5), static_cast<int>(684 - row * spacing + 0.5)};
}

struct Pixel {
    int r, g, b;
};

// The program with a scratch folder for its log and its sound capture.
class Program {
public:
    explicit Program(std::vector<std::string> args = {}, const std::string& workingDir = TAVLO_SOURCE_DIR,
                     const std::string& alsaConfig = testFile("sound/capture-device.conf"))
    {
        folder = fs::temp_directory_path() / ("tavlo-program-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(folder);
        const auto fifo = (folder / "capture.fifo").string();
        reader = std::make_unique<PacedFifoReader>(fifo, (folder / "capture.raw").string(), 44100.0 * 2 * 4, 120s);
        auto env = boost::this_process::environment();
        env["ALSA_CONFIG_PATH"] = alsaConfig;
        env["TAVLO_SOUND_CAPTURE"] = fifo;
        env["SDL_VIDEODRIVER"] = "x11";
        child = bp::child(program, bp::args(args), env, bp::start_dir(workingDir),
                          bp::std_out > (folder / "stdout.txt").string(), bp::std_err > (folder / "log.txt").string(),
                          bp::std_in < bp::null);
    }
    ~Program()
    {
        if (child.running())
            child.terminate();
        reader->finish();
        fs::remove_all(folder);
    }
    std::string log() const
    {
        std::ifstream in(folder / "log.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool waitForLog(const std::string& pattern, std::chrono::milliseconds limit = 60s) const
    {
        const std::regex wanted(pattern);
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (std::regex_search(log(), wanted))
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // The program's window, once it is shown.
    std::string window()
    {
        for (int i = 0; i < 300 && windowId.empty(); ++i) {
            std::istringstream ids(run("xdotool search --onlyvisible --name '^Tavlo$'"));
            ids >> windowId;
            if (windowId.empty())
                std::this_thread::sleep_for(100ms);
        }
        return windowId;
    }
    void click(int x, int y)
    {
        run("xdotool mousemove --window " + window() + " " + std::to_string(x) + " " + std::to_string(y) +
            " sleep 0.1 click 1");
    }
    void key(const std::string& name) { run("xdotool key --window " + window() + " " + name); }
    int waitForExit(std::chrono::milliseconds limit = 20s)
    {
        // Polled: child::wait_for may sleep out its whole limit here.
        const auto end = std::chrono::steady_clock::now() + limit;
        std::error_code error;
        while (child.running(error)) {
            if (std::chrono::steady_clock::now() > end) {
                child.terminate(error);
                return -1000;
            }
            std::this_thread::sleep_for(20ms);
        }
        return child.exit_code();
    }
    // The mean colour of the square of side 2 * radius + 1 around (x, y).
    Pixel meanPixel(int x, int y, int radius)
    {
        Display* display = XOpenDisplay(nullptr);
        Pixel result{-1, -1, -1};
        if (display == nullptr)
            return result;
        const Window id = std::stoul(window());
        const int side = 2 * radius + 1;
        if (XImage* image = XGetImage(display, id, x - radius, y - radius, side, side, AllPlanes, ZPixmap)) {
            long r = 0, g = 0, b = 0;
            for (int j = 0; j < side; ++j)
                for (int i = 0; i < side; ++i) {
                    const unsigned long value = XGetPixel(image, i, j);
                    r += (value >> 16) & 0xff;
                    g += (value >> 8) & 0xff;
                    b += value & 0xff;
                }
            const long n = static_cast<long>(side) * side;
            result = {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
            XDestroyImage(image);
        }
        XCloseDisplay(display);
        return result;
    }
    // Whether the sound device has received anything but silence so far.
    bool heardSound() const
    {
        std::ifstream in(folder / "capture.raw", std::ios::binary);
        std::int32_t sample = 0;
        while (in.read(reinterpret_cast<char*>(&sample), sizeof sample))
            if (sample != 0)
                return true;
        return false;
    }
    // Saves the window as a PNG where a person can look at it.
    void screenshot(const std::string& path)
    {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return;
        XWindowAttributes attributes;
        const Window id = std::stoul(window());
        XGetWindowAttributes(display, id, &attributes);
        if (XImage* image = XGetImage(display, id, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)) {
            std::vector<std::uint8_t> rgb;
            rgb.reserve(static_cast<size_t>(attributes.width) * attributes.height * 3);
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long value = XGetPixel(image, x, y);
                    rgb.push_back(static_cast<std::uint8_t>((value >> 16) & 0xff));
                    rgb.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
                    rgb.push_back(static_cast<std::uint8_t>(value & 0xff));
                }
            writePng(path, attributes.width, attributes.height, rgb);
            XDestroyImage(image);
        }
        XCloseDisplay(display);
    }

    fs::path folder;

private:
    static inline int counter = 0;
    std::unique_ptr<PacedFifoReader> reader;
    bp::child child;
    std::string windowId;
};

} // namespace

TEST(Program, PlaysAgainstGnuGoAndQuitsWithEscape)
{
    Program tavlo({"-v", "debug"});
    ASSERT_FALSE(tavlo.window().empty()) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog("FPS: ")) << tavlo.log();
    EXPECT_TRUE(tavlo.log().find("[debug] Load") != std::string::npos); // -v debug shows the debug lines

    // The centre of the window is the board's centre point: the first click
    // shows the stone, the second plays it; GNU Go answers.
    tavlo.click(512, 384);
    std::this_thread::sleep_for(300ms);
    tavlo.click(512, 384);
    ASSERT_TRUE(tavlo.waitForLog(R"(MOVE to B K10, valid = true)")) << tavlo.log();
    ASSERT_TRUE(tavlo.waitForLog(R"(MOVE to W [A-HJ-T][0-9]+, valid = true)")) << tavlo.log();
    std::this_thread::sleep_for(1500ms); // the next once-a-second frame shows it all

    // A black stone at the centre (its highlight included), wood half-way to
    // a diagonal neighbour.
    const Pixel centre = tavlo.meanPixel(512, 384, 7);
    const Pixel wood = tavlo.meanPixel(512 + 17, 384 + 17, 2);
    EXPECT_GT(wood.r, wood.b + 40) << "no wood beside it: " << wood.r << "," << wood.g << "," << wood.b;
    EXPECT_LT(centre.r + centre.g + centre.b, 400) << "no black stone at the centre: " << centre.r << ","
                                                   << centre.g << "," << centre.b;
    EXPECT_LT(centre.r + centre.g + centre.b + 150, wood.r + wood.g + wood.b);

    // Two more moves on points still free, for a picture of a game under way.
    int played = 1;
    for (const char* vertex : {"Q16", "D16", "Q4", "D4", "R10"}) {
        if (played == 3)
            break;
        if (tavlo.log().find(std::string("MOVE to W ") + vertex + ",") != std::string::npos)
            continue;
        const auto [x, y] = pixelOfVertex(vertex);
        tavlo.click(x, y);
        std::this_thread::sleep_for(300ms);
        tavlo.click(x, y);
        ASSERT_TRUE(tavlo.waitForLog(std::string("MOVE to B ") + vertex + ", valid = true")) << tavlo.log();
        ++played;
        const std::regex reply("MOVE to W [A-HJ-T][0-9]+, valid = true");
        const auto replies = [&] {
            const std::string log = tavlo.log();
            return std::distance(std::sregex_iterator(log.begin(), log.end(), reply), std::sregex_iterator());
        };
        ASSERT_TRUE(waitUntil([&] { return replies() == played; })) << tavlo.log();
    }
    std::this_thread::sleep_for(1500ms);
    tavlo.screenshot(std::string(TAVLO_BINARY_DIR) + "/program-first-moves.png");
    EXPECT_TRUE(tavlo.heardSound()) << "no stone sound reached the sound device";

    tavlo.key("Escape");
    EXPECT_EQ(tavlo.waitForExit(), 0);
}

TEST(Program, TwoPassesEndTheGameWithTheScore)
{
    Program tavlo({"-v", "debug"});
    ASSERT_FALSE(tavlo.window().empty());
    ASSERT_TRUE(tavlo.waitForLog("FPS: "));
    tavlo.key("q"); // a 9 x 9 game
    ASSERT_TRUE(tavlo.waitForLog(R"(gnugo << boardsize 9)"));
    // The human takes White too: the next player after the engines.
    for (int i = 0; i < 3 && tavlo.log().find("newRole = [black = true, whsite = true]") == std::string::npos; ++i) {
        tavlo.key("l");
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_NE(tavlo.log().find("newRole = [black = true, whsite = true]"), std::string::npos) << tavlo.log();
    tavlo.key("p"); // starts the game thread on the empty board
    ASSERT_TRUE(tavlo.waitForLog("LOCK human genmove"));
    tavlo.key("Right");
    ASSERT_TRUE(tavlo.waitForLog(R"(MOVE to B PASS, valid = true)"));
    tavlo.key("Right");
    ASSERT_TRUE(tavlo.waitForLog(R"(MOVE to W PASS, valid = true)"));
    ASSERT_TRUE(tavlo.waitForLog(R"(Main Over! Reason 1)"));
    ASSERT_TRUE(tavlo.waitForLog(R"(final_status_list black_territory)"));
    std::this_thread::sleep_for(1500ms);
    tavlo.screenshot(std::string(TAVLO_BINARY_DIR) + "/program-scored.png");
    tavlo.key("Escape");
    EXPECT_EQ(tavlo.waitForExit(), 0);
}

TEST(Program, MissingTopDocumentTearsDownAndEndsWithZero)
{
    // Run from an empty folder: no document, no engines.
    const auto empty = fs::temp_directory_path() / ("tavlo-empty-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    Program tavlo({"-v", "debug"}, empty.string());
    EXPECT_EQ(tavlo.waitForExit(), 0);
    const std::string log = tavlo.log();
    for (const char* line : {"Before context destroy", "Before Rocket shutdown", "Before Window Close"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    fs::remove_all(empty);
}

TEST(Program, NoRefereeEndsWithAMessageAndAFailure)
{
    const auto folder = fs::temp_directory_path() / ("tavlo-noreferee-" + std::to_string(::getpid()));
    fs::create_directories(folder / "config" / "engines.enabled");
    fs::create_directory_symlink(fs::path(TAVLO_SOURCE_DIR) / "data", folder / "data");
    std::ofstream(folder / "config" / "engines.enabled" / "gnugo") << "/usr/games\ngnugo\n--mode gtp\nGNU Go\n0\n";
    Program tavlo({}, folder.string());
    EXPECT_NE(tavlo.waitForExit(), 0);
    EXPECT_NE(tavlo.log().find("is marked as referee"), std::string::npos) << tavlo.log();
    fs::remove_all(folder);
}

TEST(Program, ButtonsRunTheirCommands)
{
    // Where the toolbar's buttons stand in a 1024 x 768 window.
    constexpr int toolbarY = 736, new9X = 163, handicapX = 391, nextWhiteX = 681, quitX = 923;
    Program tavlo({"-v", "debug"});
    ASSERT_FALSE(tavlo.window().empty());
    ASSERT_TRUE(tavlo.waitForLog("FPS: "));

    tavlo.click(new9X, toolbarY);
    ASSERT_TRUE(tavlo.waitForLog("gnugo << boardsize 9")) << tavlo.log();
    tavlo.click(handicapX, toolbarY); // one stone: recorded, komi 0.5, nothing placed
    ASSERT_TRUE(tavlo.waitForLog("setting komi 0.5"));
    tavlo.click(handicapX, toolbarY);
    ASSERT_TRUE(tavlo.waitForLog("gnugo << fixed_handicap 2"));
    tavlo.click(nextWhiteX, toolbarY); // White from the referee to the next player
    ASSERT_TRUE(tavlo.waitForLog("Replaying history|newRole = \\[black = true, whsite = true\\]"));
    tavlo.click(quitX, toolbarY);
    EXPECT_EQ(tavlo.waitForExit(), 0);
}

TEST(Program, NoSoundOutputEndsWithAMessageAndAFailure)
{
    Program tavlo({}, TAVLO_SOURCE_DIR, testFile("sound/unopenable-device.conf"));
    EXPECT_NE(tavlo.waitForExit(), 0);
    EXPECT_NE(tavlo.log().find("Unable to open stream for output"), std::string::npos) << tavlo.log();
    EXPECT_NE(tavlo.log().find("cannot go on"), std::string::npos) << tavlo.log();
}
