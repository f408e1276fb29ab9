// A small GTP engine for tests: answers every command with a reply shaped by
// its options, so the client's framing and the program's handling of broken
// engines can be tried on replies and failures a real engine never gives.
// Framing:
//   --crlf              end reply lines with CR LF
//   --extra-empty       print one more empty line after every reply (scripted too)
//   --leading-blank     put two spaces before the '='
//   --fragments         write each reply a byte at a time
//   --script FILE       lines "command<TAB>reply", reply with \n escapes; the
//                       reply's text is written as is and must end the framing
//   --ids               put the command's number after the '=' or '?': "=3 D4"
//   --banner TEXT       write the line TEXT once at start, before any reply
//   --chatter TEXT      write the line TEXT before every reply
//   --long-on WORD N    to commands that start with WORD, add a blank and N
//                       bytes of 'x' to the reply's first line
// Slow and silent:
//   --delay-ms N        wait N ms before each reply
//   --slow-first-ms N   wait N ms before the first reply only
//   --think-ms N        wait N ms before answering "genmove" only
//   --silent            read commands, never answer
//   --hang-on WORD      on a command that starts with WORD, stop reading and
//                       answering for good (quit included)
//   --hang-after N      answer N commands, then hang as above
//   --ignore-term       ignore SIGTERM, so only SIGKILL ends it
// Processes:
//   --wrapped           run as a wrapper script that does not exec would: the
//                       engine is a child process, this one waits for it
//   --helper            start a child process that sleeps for good (one of
//                       an engine's helpers)
// Dying:
//   --exit-at-start     exit before reading anything
//   --exit-on WORD      exit without an answer on a command that starts with WORD
//   --crash-on WORD     kill itself with SIGKILL on such a command
//   --cut-off           answer the first command with "= partial" and exit
// Nonsense:
//   --fail              answer "? unknown command"
//   --junk              answer every command with a line that is not GTP
//   --junk-on WORD      likewise, only commands that start with WORD
//   --moves V1,V2,...   answer "genmove" with these words in turn (vertices,
//                       "pass", anything), then "= pass"
//   --refuse-vertex V   answer "? illegal move" to every "play" of vertex V
//                       (may be given more than once)
// Commands it knows itself: "quit" (answers and exits), "whoami" (the path of
// this executable), "cwd" (its working directory), "args" (its arguments),
// "pid" (its process id), "helper" (its helper's process id), "fds" (its open
// descriptors), "stones" (how many moves stand on its own board: vertices it
// was told with "play" or answered to "genmove" with --moves, less those
// taken back with "undo"; "boardsize" and "clear_board" empty it).
// Any other command is echoed: "= <command>".
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string selfPath()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : "?";
}

[[noreturn]] void hangForever()
{
    for (;;)
        ::pause();
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return !prefix.empty() && text.rfind(prefix, 0) == 0;
}

// A letter, then digits: a move an engine would put on its board.
bool vertexLike(const std::string& word)
{
    return word.size() >= 2 && std::isalpha(static_cast<unsigned char>(word[0])) &&
           word.find_first_not_of("0123456789", 1) == std::string::npos;
}

std::string openDescriptors()
{
    std::vector<int> fds;
    if (DIR* dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (const dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
                fds.push_back(std::atoi(entry->d_name));
        closedir(dir);
    }
    std::sort(fds.begin(), fds.end());
    std::string text;
    for (int fd : fds)
        text += (text.empty() ? "" : " ") + std::to_string(fd);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    bool crlf = false, extraEmpty = false, leadingBlank = false, fail = false, silent = false, cutOff = false,
         fragments = false, junk = false, exitAtStart = false, ids = false, wrapped = false, helper = false;
    int delayMs = 0, slowFirstMs = 0, thinkMs = 0, hangAfter = -1;
    std::size_t longBytes = 0;
    std::string exitOn, crashOn, hangOn, junkOn, banner, chatter, longOn;
    std::vector<std::string> moves;
    std::set<std::string> refused;
    std::map<std::string, std::string> script;
    std::string allArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        allArgs += (i > 1 ? "|" : "") + arg;
        // The option's value, also recorded for "args".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                return {};
            allArgs += "|" + std::string(argv[i + 1]);
            return argv[++i];
        };
        if (arg == "--crlf")
            crlf = true;
        else if (arg == "--extra-empty")
            extraEmpty = true;
        else if (arg == "--leading-blank")
            leadingBlank = true;
        else if (arg == "--fail")
            fail = true;
        else if (arg == "--silent")
            silent = true;
        else if (arg == "--cut-off")
            cutOff = true;
        else if (arg == "--fragments")
            fragments = true;
        else if (arg == "--junk")
            junk = true;
        else if (arg == "--exit-at-start")
            exitAtStart = true;
        else if (arg == "--ids")
            ids = true;
        else if (arg == "--wrapped")
            wrapped = true;
        else if (arg == "--helper")
            helper = true;
        else if (arg == "--banner")
            banner = value();
        else if (arg == "--chatter")
            chatter = value();
        else if (arg == "--long-on") {
            longOn = value();
            longBytes = std::stoul(value());
        } else if (arg == "--ignore-term")
            std::signal(SIGTERM, SIG_IGN);
        else if (arg == "--exit-on")
            exitOn = value();
        else if (arg == "--crash-on")
            crashOn = value();
        else if (arg == "--hang-on")
            hangOn = value();
        else if (arg == "--junk-on")
            junkOn = value();
        else if (arg == "--hang-after")
            hangAfter = std::stoi(value());
        else if (arg == "--delay-ms")
            delayMs = std::stoi(value());
        else if (arg == "--slow-first-ms")
            slowFirstMs = std::stoi(value());
        else if (arg == "--think-ms")
            thinkMs = std::stoi(value());
        else if (arg == "--refuse-vertex")
            refused.insert(value());
        else if (arg == "--moves") {
            std::istringstream list(value());
            for (std::string move; std::getline(list, move, ',');)
                moves.push_back(move);
        } else if (arg == "--script") {
            std::ifstream file(value());
            for (std::string line; std::getline(file, line);) {
                const auto tab = line.find('\t');
                if (tab != std::string::npos)
                    script[line.substr(0, tab)] = unescape(line.substr(tab + 1));
            }
        }
    }
    if (exitAtStart)
        return 0;
    if (wrapped) {
        // As a shell runs a script's last command without exec: the engine is
        // the child, with the same standard streams.
        const pid_t child = ::fork();
        if (child > 0) {
            int status = 0;
            ::waitpid(child, &status, 0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        }
    }
    pid_t helperPid = -1;
    if (helper && (helperPid = ::fork()) == 0) {
        ::close(0);
        ::close(1);
        hangForever();
    }

    const std::string eol = crlf ? "\r\n" : "\n";
    auto send = [&](const std::string& text) {
        if (fragments) {
            for (char c : text) {
                std::fwrite(&c, 1, 1, stdout);
                std::fflush(stdout);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        } else {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        }
    };

    size_t nextMove = 0;
    int answered = 0;
    std::vector<std::string> stones;
    if (!banner.empty())
        send(banner + eol);
    for (std::string command; std::getline(std::cin, command);) {
        if (silent)
            continue;
        if (startsWith(command, hangOn) || answered == hangAfter)
            hangForever();
        if (startsWith(command, exitOn))
            return 0;
        if (startsWith(command, crashOn))
            ::raise(SIGKILL);
        if (answered == 0 && slowFirstMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(slowFirstMs));
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (thinkMs > 0 && startsWith(command, "genmove"))
            std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
        ++answered;
        if (cutOff) {
            send("= partial");
            return 0;
        }
        if (!chatter.empty())
            send(chatter + eol);
        if (auto it = script.find(command); it != script.end()) {
            send(it->second + (extraEmpty ? eol : ""));
            continue;
        }
        if (junk || startsWith(command, junkOn)) {
            send("~~ no protocol here ~~" + eol + eol);
            continue;
        }
        std::istringstream words(command);
        std::string verb, colour, vertex;
        words >> verb >> colour >> vertex;
        std::string payload = command;
        bool failure = fail;
        if (verb == "play" && refused.count(vertex)) {
            payload = "illegal move";
            failure = true;
        } else if (verb == "play") {
            if (vertexLike(vertex))
                stones.push_back(vertex);
        } else if (verb == "undo") {
            if (!stones.empty())
                stones.pop_back();
        } else if (verb == "boardsize" || verb == "clear_board") {
            stones.clear();
        } else if (command == "stones")
            payload = std::to_string(stones.size());
        else if (command == "helper")
            payload = std::to_string(helperPid);
        else if (command == "fds")
            payload = openDescriptors();
        else if (command == "whoami")
            payload = selfPath();
        else if (command == "cwd") {
            char buffer[PATH_MAX];
            payload = getcwd(buffer, sizeof buffer) ? buffer : "?";
        } else if (command == "args")
            payload = allArgs;
        else if (command == "pid")
            payload = std::to_string(::getpid());
        else if (verb == "genmove" && !moves.empty()) {
            payload = nextMove < moves.size() ? moves[nextMove++] : "pass";
            std::istringstream reply(payload);
            std::string word;
            if (reply >> word && vertexLike(word))
                stones.push_back(word);
        }
        if (startsWith(command, longOn))
            payload += " " + std::string(longBytes, 'x');

        const std::string id = ids ? std::to_string(answered) : "";
        std::string reply =
            (leadingBlank ? "  " : "") +
            (failure ? "?" + id + " " + std::string(fail ? "unknown command" : payload) : "=" + id + " " + payload) +
            eol + eol;
        if (extraEmpty)
            reply += eol;
        send(reply);
        if (command == "quit")
            return 0;
    }
    return 0;
}
