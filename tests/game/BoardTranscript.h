#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "support/LogCapture.h"

// A recorded GTP session: each command line followed by its reply lines up to
// the empty line that ends the reply; lines starting "# " between exchanges
// are notes. Reply lines lose their trailing white space, as the engine pipe
// hands them over.
struct GtpExchange {
    std::string command;
    std::vector<std::string> reply;
};

inline std::vector<GtpExchange> readTranscript(const std::string& relative)
{
    std::ifstream in(testFile(relative));
    std::vector<GtpExchange> exchanges;
    std::string line;
    bool inReply = false;
    while (std::getline(in, line)) {
        if (inReply) {
            if (line.empty()) {
                inReply = false;
                continue;
            }
            line.erase(line.find_last_not_of(" \t\r") + 1);
            exchanges.back().reply.push_back(line);
        } else if (!line.empty() && line.rfind("# ", 0) != 0) {
            exchanges.push_back({line, {}});
            inReply = true;
        }
    }
    return exchanges;
}

// The replies to one command, in order.
inline std::vector<std::vector<std::string>> repliesTo(const std::vector<GtpExchange>& exchanges,
                                                       const std::string& command)
{
    std::vector<std::vector<std::string>> replies;
    for (const auto& e : exchanges)
        if (e.command == command)
            replies.push_back(e.reply);
    return replies;
}
