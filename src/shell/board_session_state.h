#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "save/board_player_file.h"
#include "shell/board_transport.h"
#include "state/board_state.h"

// What the files of the board's session share (shell/board_session.h is theirs to the rest of the
// game): its one record, the requests under way, and the steps both the sending and the taking
// of answers make.
namespace BoardSessionParts
{
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

enum class Kind
{
    Probe,
    SignUp,
    Circuit,
    Race,
    Standing,
    Ghost,
};

enum class GhostOf
{
    Record,
    Above,
};

// A ghost of the board's to keep among the ghosts: the race at a rank, of a racer and a time.
struct GhostWanted
{
    std::string circuitId;
    GhostOf whose = GhostOf::Record;
    int32_t rank = 0;
    std::string name;
    int32_t time = 0;
};

// What a request was for, to act on its answer.
struct Request
{
    Kind kind = Kind::Probe;
    std::string circuitId;
    std::string ghostText; // of the race, for Circuit and Race
    GhostWanted ghost;     // for Ghost
};

// Waits after failures: the first retry delay, doubling up to the most, and none once the board
// answers.
struct Backoff
{
    Clock::time_point after{};
    Milliseconds delay{0};

    bool Due(Clock::time_point now) const
    {
        return now >= after;
    }
    void Failed(Clock::time_point now);
    void Answered()
    {
        delay = Milliseconds{0};
        after = {};
    }
};

struct KeptStanding
{
    BoardStanding standing;
    std::optional<Clock::time_point> readAt;
    // The board has changed since (the player's race was ranked): read again at once.
    bool stale = false;
    std::string recordGhostPath;
    std::string aboveGhostPath;
};

// Everything the session keeps of the board in use; UseBoard starts it afresh for another.
struct Session
{
    bool started = false;
    std::string commandLineName;
    std::optional<BoardIdentity> identity;
    // The name to sign up with, given on the title or the command line.
    std::string nameToSign;
    bool signUpSent = false;
    Backoff signUpWait;
    // The circuits whose race waits in the player's folder, the next to send first.
    std::deque<std::string> waiting;
    // The circuits registered on the board in this run.
    std::set<std::string> registered;
    // A registration or a race is under way.
    bool raceSent = false;
    // The circuit of the race under way was registered for it: a 404 now is the board's fault.
    bool registeredForRace = false;
    Backoff raceWait;
    std::string lastRaceCircuit;
    std::map<std::string, KeptStanding> standings;
    std::string chosenSeen;
    bool standingSent = false;
    std::deque<GhostWanted> ghostsWanted;
    bool ghostSent = false;
    // One line of the message log for each run of failures, not one for each try.
    bool troubleSaid = false;
    uint64_t nextId = 1;
    std::map<uint64_t, Request> requests;
};

extern Session session;

// Whether the game keeps files: without them the session writes none and sends no race.
bool KeepsFiles();
// A line of the message log, once for a run of failures rather than once a try.
void Trouble(const std::string &line);
// Sends a request to the board at the address (the one in use unless given), at the path of its
// API; its answer is taken for `request`.
void Send(Request request, const std::string &method, const std::string &path, std::string body = {},
          bool withToken = false, const std::string &address = board.address);
// The chosen circuit's standing and ghosts as the session keeps them, into `board`.
void ShowChosen();
void ForgetRaceShown();
// Makes the address the board in use (none when empty), with the player's identity there.
void UseBoard(const std::string &address);
// The ghost of the board's kept at the path: shown once its circuit is chosen.
void KeepGhostPath(const GhostWanted &ghost, const std::string &path);
// Acts on the board's answer to a request of the session's.
void TakeAnswer(const BoardAnswer &answer);
} // namespace BoardSessionParts
