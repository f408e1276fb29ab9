#include "gtp/GtpClient.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <sstream>

#include <poll.h>

#include <boost/process/args.hpp>
#include <boost/process/env.hpp>
#include <boost/process/io.hpp>
#include <boost/process/search_path.hpp>

#include "game/Logger.h"

namespace bp = boost::process;

namespace {

// A write to an engine that has died must fail the stream, not end the program.
void ignoreBrokenPipes()
{
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

std::vector<std::string> splitWords(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

void trimRight(std::string& line)
{
    const auto end = line.find_last_not_of(" \n\r\t");
    line.erase(end == std::string::npos ? 0 : end + 1);
}

} // namespace

GtpClient::GtpClient(const std::string& exe, const std::string& args, const std::string& dir)
    : logger(consoleLogger()), exe(exe)
{
    ignoreBrokenPipes();
    logger->info("Starting GTP client [{}/{}]", dir, exe);

    // The PATH comes first, so an engine of the same name there wins.
    auto searchList = boost::this_process::path();
    searchList.emplace_back(dir);
    const auto found = bp::search_path(exe, searchList);
    if (found.empty())
        throw bp::process_error(std::make_error_code(std::errc::no_such_file_or_directory),
                                "cannot find engine '" + exe + "' on PATH or in '" + dir + "'");

    logger->info("running child");
    // Standard error goes to the null device rather than staying closed: a
    // closed descriptor 2 could be reused by a file the engine opens.
    engineProcess = bp::child(found, bp::args(splitWords(args)), bp::std_out > engineOut, bp::std_in < engineIn,
                              bp::std_err > bp::null);
}

GtpClient::~GtpClient()
{
    std::error_code ignored;
    if (engineProcess.valid() && engineProcess.running(ignored))
        engineProcess.terminate(ignored);
}

GtpClient::LineRead GtpClient::readLine(std::string& line, std::chrono::steady_clock::time_point deadline)
{
    line.clear();
    auto* buffer = engineOut.rdbuf();
    const int fd = engineOut.pipe().native_source();
    for (;;) {
        // Wait only when nothing is buffered, so a fragmentary reply is
        // assembled without blocking past the deadline.
        if (buffer->in_avail() <= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return LineRead::TimedOut;
            pollfd wanted{fd, POLLIN, 0};
            const int ready = ::poll(&wanted, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready == 0)
                return LineRead::TimedOut;
        }
        const int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            engineOut.setstate(std::ios::eofbit | std::ios::failbit);
            return line.empty() ? LineRead::End : LineRead::Line;
        }
        if (c == '\n')
            return LineRead::Line;
        line.push_back(static_cast<char>(c));
    }
}

GtpClient::Reply GtpClient::issueCommand(const std::string& command)
{
    logger->info("{1} << {0}", command, exe);
    engineIn << command << '\n';
    engineIn.flush();
    // Nobody reads the other end any more: drop what could not be written,
    // so the stream's destructor does not try to write it again.
    if (!engineIn && engineIn.pipe().is_open())
        engineIn.pipe().close();
    logger->info("getting response...");

    Reply reply;
    if (ended || !engineOut)
        return reply;

    const auto deadline = std::chrono::steady_clock::now() + replyTimeout;
    auto level = spdlog::level::info;
    std::string line;
    for (;;) {
        const auto read = readLine(line, deadline);
        if (read == LineRead::TimedOut) {
            logger->error("{} gave no complete reply to '{}' within {} s; stopping the engine", exe, command,
                          std::chrono::duration_cast<std::chrono::seconds>(replyTimeout).count());
            std::error_code ignored;
            engineProcess.terminate(ignored);
            ended = true;
            return {};
        }
        if (read == LineRead::End) {
            ended = true;
            break;
        }
        trimRight(line);
        if (reply.empty())
            level = (!line.empty() && line.front() == '=') ? spdlog::level::info : spdlog::level::err;
        logger->log(level, "{1} >> {0}", line, exe);
        if (line.empty())
            break;
        reply.push_back(line);
        if (!engineOut) {
            ended = true;
            break;
        }
    }
    return reply;
}
