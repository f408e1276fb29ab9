// A small GTP engine for tests: answers every command with a reply shaped by
// its options, so the client's framing can be tried on replies a real engine
// never gives.
//   --crlf            end reply lines with CR LF
//   --extra-empty     print one more empty line after every reply
//   --leading-blank   put two spaces before the '='
//   --fail            answer "? unknown command"
//   --delay-ms N      wait N ms before each reply
//   --silent          read commands, never answer
//   --cut-off         answer the first command with "= partial" and exit
//   --fragments       write each reply a byte at a time
//   --exit-on WORD    exit without an answer on a command that starts with WORD
//   --hang-on WORD    never answer a command that starts with WORD, nor any after it
//   --script FILE     lines "command<TAB>reply", reply with \n escapes; the
//                     reply's text is written as is and must end the framing
// Commands it knows itself: "quit" (answers and exits), "whoami" (the path of
// this executable), "cwd" (its working directory), "args" (its arguments).
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <limits.h>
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

} // namespace

int main(int argc, char** argv)
{
    bool crlf = false, extraEmpty = false, leadingBlank = false, fail = false, silent = false, cutOff = false,
         fragments = false;
    int delayMs = 0;
    std::string exitOn, hangOn;
    bool hung = false;
    std::map<std::string, std::string> script;
    std::string allArgs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        allArgs += (i > 1 ? "|" : "") + arg;
        if (arg == "--crlf") crlf = true;
        else if (arg == "--extra-empty") extraEmpty = true;
        else if (arg == "--leading-blank") leadingBlank = true;
        else if (arg == "--fail") fail = true;
        else if (arg == "--silent") silent = true;
        else if (arg == "--cut-off") cutOff = true;
        else if (arg == "--fragments") fragments = true;
        else if (arg == "--exit-on" && i + 1 < argc) exitOn = argv[++i], allArgs += "|" + exitOn;
        else if (arg == "--hang-on" && i + 1 < argc) hangOn = argv[++i], allArgs += "|" + hangOn;
        else if (arg == "--delay-ms" && i + 1 < argc) delayMs = std::stoi(argv[++i]), allArgs += "|" + std::string(argv[i]);
        else if (arg == "--script" && i + 1 < argc) {
            std::ifstream file(argv[++i]);
            allArgs += "|" + std::string(argv[i]);
            for (std::string line; std::getline(file, line);) {
                const auto tab = line.find('\t');
                if (tab != std::string::npos)
                    script[line.substr(0, tab)] = unescape(line.substr(tab + 1));
            }
        }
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

    for (std::string command; std::getline(std::cin, command);) {
        if (silent)
            continue;
        if (!exitOn.empty() && command.rfind(exitOn, 0) == 0)
            return 0;
        hung = hung || (!hangOn.empty() && command.rfind(hangOn, 0) == 0);
        if (hung)
            continue;
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (cutOff) {
            send("= partial");
            return 0;
        }
        if (auto it = script.find(command); it != script.end()) {
            send(it->second);
            continue;
        }
        std::string payload;
        if (command == "whoami") payload = selfPath();
        else if (command == "cwd") {
            char buffer[PATH_MAX];
            payload = getcwd(buffer, sizeof buffer) ? buffer : "?";
        } else if (command == "args") payload = allArgs;
        else payload = command;

        std::string reply = (leadingBlank ? "  " : "") + std::string(fail ? "? unknown command" : "= " + payload) + eol + eol;
        if (extraEmpty)
            reply += eol;
        send(reply);
        if (command == "quit")
            return 0;
    }
    return 0;
}
