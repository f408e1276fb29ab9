#include "PacedFifoReader.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A small pipe keeps what sits between the mixer and the capture short: 1024 stereo frames.
constexpr int pipeBytes = 8192;
constexpr auto tick = std::chrono::milliseconds(2);

} // namespace

PacedFifoReader::PacedFifoReader(std::string fifoPath, std::string capturePath, double bytesPerSecond,
                                 std::chrono::milliseconds timeLimit)
    : fifoPath(std::move(fifoPath)),
      capturePath(std::move(capturePath)),
      bytesPerSecond(bytesPerSecond),
      deadline(std::chrono::steady_clock::now() + timeLimit)
{
    if (mkfifo(this->fifoPath.c_str(), 0600) != 0)
        throw std::runtime_error("cannot create the FIFO " + this->fifoPath);
    // Non-blocking: open returns without a writer, and reads never wait for one.
    fifo = open(this->fifoPath.c_str(), O_RDONLY | O_NONBLOCK);
    if (fifo < 0)
        throw std::runtime_error("cannot open the FIFO " + this->fifoPath);
    fcntl(fifo, F_SETPIPE_SZ, pipeBytes);
    reader = std::thread([this] { run(); });
}

PacedFifoReader::~PacedFifoReader() { finish(); }

bool PacedFifoReader::finish()
{
    finishing = true;
    if (reader.joinable())
        reader.join();
    if (fifo >= 0) {
        close(fifo);
        fifo = -1;
    }
    return !timedOut;
}

void PacedFifoReader::run()
{
    std::FILE* capture = std::fopen(capturePath.c_str(), "wb");
    if (!capture) {
        timedOut = true;
        return;
    }
    char buffer[pipeBytes];
    bool started = false;
    std::chrono::steady_clock::time_point start;
    double consumed = 0.0;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            timedOut = true;
            break;
        }
        const bool draining = finishing;
        std::size_t allowed = sizeof buffer;
        if (started && !draining) {
            // Real-time credit since the first byte, plus one tick of slack.
            const double elapsed = std::chrono::duration<double>(now - start + tick).count();
            const double credit = elapsed * bytesPerSecond - consumed;
            allowed = credit <= 0.0 ? 0 : std::min(sizeof buffer, static_cast<std::size_t>(credit));
        }
        if (allowed > 0) {
            const ssize_t got = read(fifo, buffer, allowed);
            if (got > 0) {
                if (!started) {
                    started = true;
                    start = now;
                }
                std::fwrite(buffer, 1, static_cast<std::size_t>(got), capture);
                consumed += static_cast<double>(got);
                continue;
            }
            // 0: no writer has the FIFO open (PortAudio opens and closes the device
            // while it probes it); once finishing, the writer is gone for good.
            if (got == 0 && draining)
                break;
            if (got < 0 && errno != EAGAIN && errno != EINTR)
                break;
        }
        std::this_thread::sleep_for(tick);
    }
    std::fclose(capture);
}
