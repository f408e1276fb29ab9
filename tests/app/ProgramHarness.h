// The whole program under the test's X display, with GNU Go and the tests'
// own sound device: started, driven with xdotool, read through its log and
// its window's pixels. Shared by the program test files; each file holds its
// own cases.
#pragma once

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
#include "support/ScratchFolder.h"
#include "support/WaitUntil.h"
#include "support/WindowPng.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace bp = boost::process;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace program_harness {

inline const std::string program = TAVLO_PROGRAM;

// xvfb-run's server resets when its last client leaves, and refuses
// connections meanwhile: hold one open for the whole test run.
inline Display* heldDisplay = XOpenDisplay(nullptr);

inline std::string run(const std::string& command)
{
    bp::ipstream out;
    bp::child child("/bin/sh", "-c", command, bp::std_out > out, bp::std_err > bp::null);
    std::string text, line;
    while (std::getline(out, line))
        text += line + "\n";
    child.wait();
    return text;
}

// A log line that gives White to a player: one for each side change of White.
inline const std::string whiteGiven = R"(Player\[[0-9]+\] newType = [^\n]*whsite = true\])";

// Where a vertex of the 19 x 19 board lies in the 1024 x 768 window under the
// starting camera (the grid runs from (211, 83) to (812, 684)).

inline std::pair<int, int> pixelOfVertex(const std::string& vertex)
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
    // How many times the log matches pattern.
    long logMatches(const std::string& pattern) const
    {
        const std::string text = log();
        const std::regex wanted(pattern);
        return std::distance(std::sregex_iterator(text.begin(), text.end(), wanted), std::sregex_iterator());
    }
    // Where the log ends now: a mark for waitForStill.
    size_t logMark() const { return log().size(); }
    // Waits until two frame rates of 0.0 in a row are logged past mark: the
    // frames for whatever changed before the first of them are on screen.
    // (A frame drawn after the first is counted in the second.)
    bool waitForStill(size_t mark, std::chrono::milliseconds limit = 60s) const
    {
        return waitUntil(
            [&] {
                const std::string text = log();
                bool lastIdle = false;
                for (size_t at = text.find("FPS: ", mark); at != std::string::npos; at = text.find("FPS: ", at + 1)) {
                    const bool idle = text.compare(at, 9, "FPS: 0.0\n") == 0;
                    if (idle && lastIdle)
                        return true;
                    lastIdle = idle;
                }
                return false;
            },
            limit, 50ms);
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
    // Plays the point under (x, y): the first click shows the preview stone,
    // the second plays it.
    void playAt(int x, int y)
    {
        click(x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        click(x, y);
    }
    void key(const std::string& name) { run("xdotool key --window " + window() + " " + name); }
    // Start-up is done: board clicks count from here on (earlier ones are dropped).
    bool waitForReady(std::chrono::milliseconds limit = 60s) const
    {
        return waitForLog("The engines are ready", limit);
    }
    // What a window manager's close button sends.
    void requestClose()
    {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = std::stoul(window());
        close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, close.xclient.window, False, NoEventMask, &close);
        XCloseDisplay(display);
    }
    // Closes the "Shell Error" boxes it shows on the way, as a user would.
    int waitForExit(std::chrono::milliseconds limit = 20s)
    {
        // Polled: child::wait_for may sleep out its whole limit here.
        const auto end = std::chrono::steady_clock::now() + limit;
        std::error_code error;
        for (int pass = 0; child.running(error); ++pass) {
            if (std::chrono::steady_clock::now() > end) {
                child.terminate(error);
                return -1000;
            }
            if (pass % 10 == 9)
                closeErrorBox();
            std::this_thread::sleep_for(20ms);
        }
        return child.exit_code();
    }
    // Presses Return on an open "Shell Error" box; whether there was one.
    bool closeErrorBox()
    {
        std::istringstream info(run("xwininfo -name 'Shell Error' 2>/dev/null"));
        for (std::string word; info >> word;)
            if (word == "id:" && info >> word) {
                run("xdotool key --window " + word + " Return");
                ++errorBoxes;
                return true;
            }
        return false;
    }
    int errorBoxesClosed() const { return errorBoxes; }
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
    void screenshot(const std::string& path) { saveWindowPng(std::stoul(window()), path); }

private:
    // First: it goes after the program and the reader that write into it.
    ScratchFolder scratch{"program"};
    const fs::path folder = scratch.path();
    std::unique_ptr<PacedFifoReader> reader;
    bp::child child;
    std::string windowId;
    int errorBoxes = 0;
};

} // namespace program_harness

using namespace program_harness;
