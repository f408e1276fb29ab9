#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// Drains a FIFO into a file at the rate a sound card would play: the writer
// (ALSA's file plugin) blocks while the small pipe is full, which paces
// PortAudio's callback as a real device does. The FIFO is created and opened
// for reading before any writer comes, so the writer's open never blocks.
class PacedFifoReader {
public:
    // Starts draining at once; gives up after timeLimit however far it got.
    PacedFifoReader(std::string fifoPath, std::string capturePath, double bytesPerSecond,
                    std::chrono::milliseconds timeLimit);
    // Calls finish().
    ~PacedFifoReader();
    PacedFifoReader(const PacedFifoReader&) = delete;
    PacedFifoReader& operator=(const PacedFifoReader&) = delete;

    // Once the writer has closed: drains what is left without pacing, stops and
    // joins. Returns false when the time limit ended the reading first.
    bool finish();

private:
    void run();

    std::string fifoPath;
    std::string capturePath;
    double bytesPerSecond;
    std::chrono::steady_clock::time_point deadline;
    int fifo = -1;
    std::atomic<bool> finishing{false};
    std::atomic<bool> timedOut{false};
    std::thread reader;
};
