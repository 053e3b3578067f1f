#pragma once

#include <cstdint>
#include <string>
#include <vector>

// HTTP to the board of times, never on the frame's time: requests are handed over and their
// answers taken later, in any order. On the desktop a thread of its own does the talking; in the
// page, the browser's fetch.

struct BoardRequest
{
    uint64_t id = 0;    // the caller's, given back with the answer
    std::string method; // GET, POST or PUT
    std::string url;    // the whole address, of the http or https scheme
    std::string body;   // sent as it is, for POST and PUT
    std::string token;  // sent as a bearer token when not empty; never logged
};

struct BoardAnswer
{
    uint64_t id = 0;
    int status = 0; // the HTTP status; 0 when no answer came (unreachable, too slow, too large)
    std::string body;
    std::string failure; // why no answer came, for the message log; never holds the token
};

// The largest answer taken: a ghost of an hour's frames with room to spare.
constexpr size_t maxBoardAnswerBytes = size_t{8} << 20;

// Starts the talking on first use; nothing is opened before.
void SendBoardRequest(BoardRequest request);
// The answers come so far; never waits.
std::vector<BoardAnswer> TakeBoardAnswers();
// Ends the talking at shutdown: requests under way are given a moment, then abandoned.
void StopBoardTransport();
