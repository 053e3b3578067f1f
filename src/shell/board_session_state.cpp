/*
 * Holds the session's one record and the steps shared by sending requests and taking their
 * answers. Send files each request under a fresh id and hands it to the transport; the answer is
 * later matched by that id. What the session learns is kept in `session`, and ShowChosen copies
 * the chosen circuit's part into `board` for the rest of the game. UseBoard starts both afresh, so
 * it must run before anything is sent to a new board.
 */
#include "shell/board_session_state.h"
#include "shell/board_session_state_testing.h"

#include <algorithm>

#include "save/board_race_file.h"
#include "state/game_state.h"
#include "state/message_log.h"

namespace
{
using BoardSessionParts::Milliseconds;

// After a failure the board is tried again after firstRetry, then after twice as long each time
// up to mostRetry, until it answers.
const Milliseconds defaultFirstRetry = std::chrono::seconds(5);
const Milliseconds defaultMostRetry = std::chrono::seconds(60);
// Variables rather than constants so that SetBoardRetryDelays can shorten them.
Milliseconds firstRetry = defaultFirstRetry;
Milliseconds mostRetry = defaultMostRetry;

void RestoreRetryDelays()
{
    firstRetry = defaultFirstRetry;
    mostRetry = defaultMostRetry;
}
} // namespace

SeamGuard SetBoardRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds most)
{
    firstRetry = first;
    mostRetry = most;
    return SeamGuard(RestoreRetryDelays);
}

namespace BoardSessionParts
{
Session session;

void Backoff::Failed(Clock::time_point now)
{
    // A zero delay marks the first failure since the last answer. With the default delays the
    // waits run 5, 10, 20, 40, 60, 60 seconds.
    delay = delay.count() == 0 ? firstRetry : std::min(delay * 2, mostRetry);
    after = now + delay;
}

bool KeepsFiles()
{
    return game.saveEnabled;
}

void Trouble(const std::string &line)
{
    if (!session.troubleSaid)
    {
        PushMessage(line);
    }
    session.troubleSaid = true;
}

void Send(Request request, const std::string &method, const std::string &path, std::string body,
          bool withToken, const std::string &address)
{
    BoardRequest sent;
    sent.id = session.nextId++;
    sent.method = method;
    sent.url = address + path;
    sent.body = std::move(body);
    // Without an identity the request still goes, just without a token.
    if (withToken && session.identity)
    {
        sent.token = session.identity->token;
    }
    // Filed before it is handed over, while `sent` still holds its id; the next line moves it
    // away.
    session.requests.emplace(sent.id, std::move(request));
    SendBoardRequest(std::move(sent));
}

void ShowChosen()
{
    const auto kept = session.standings.find(board.chosenCircuit);
    // Nothing kept for the circuit: the last circuit's standing and ghosts must not stay on show.
    if (kept == session.standings.end())
    {
        board.chosen = BoardStanding{};
        board.recordGhostPath.clear();
        board.aboveGhostPath.clear();
        return;
    }
    board.chosen = kept->second.standing;
    board.recordGhostPath = kept->second.recordGhostPath;
    board.aboveGhostPath = kept->second.aboveGhostPath;
}

void ForgetRaceShown()
{
    board.lastRaceSent = false;
    board.lastRaceAnswered = false;
    board.lastRaceTime = 0;
    board.lastRaceRank = 0;
    board.lastRaceRanked = 0;
}

void UseBoard(const std::string &address)
{
    // Copied out first, since the next line wipes the session that holds it.
    const std::string commandLineName = session.commandLineName;
    session = Session{};
    session.started = true;
    session.commandLineName = commandLineName;
    board.active = !address.empty();
    board.address = address;
    board.playerName.clear();
    board.nameWanted = false;
    board.nameRefusal.clear();
    board.enteredName.reset();
    ForgetRaceShown();
    // The standings are empty by now, so this clears the old board's standing and ghost paths.
    ShowChosen();
    if (!board.active)
    {
        board.ghostChoice = GhostChoice::PlayerBest;
        return;
    }
    if (KeepsFiles())
    {
        std::vector<BoardIdentity> identities;
        std::string reason;
        const BoardPlayersRead read = ReadBoardPlayerFile(identities, reason);
        // A failed read is only reported; any identities that were read are still searched.
        if (read != BoardPlayersRead::Read)
        {
            PushMessage("board-player not read: " + reason);
        }
        for (const BoardIdentity &identity : identities)
        {
            if (identity.address == address)
            {
                // The loop runs on after a match, so the last entry for the address wins.
                session.identity = identity;
            }
        }
        // Races left from earlier runs are queued again.
        const std::vector<std::string> waiting = WaitingBoardRaces();
        session.waiting.assign(waiting.begin(), waiting.end());
    }
    if (session.identity)
    {
        board.playerName = session.identity->name;
    }
    else
    {
        // May be empty, which leaves no name to sign up with yet.
        session.nameToSign = commandLineName;
    }
}
} // namespace BoardSessionParts
