#include "shell/board_session.h"
#include "shell/board_session_testing.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "save/board_player_file.h"
#include "save/board_race_file.h"
#include "save/board_values.h"
#include "save/downloaded_ghost.h"
#include "save/ghost_file.h"
#include "shell/board_answers.h"
#include "shell/board_transport.h"
#include "shell/page_origin.h"
#include "state/board_state.h"
#include "state/game_state.h"
#include "state/message_log.h"

namespace
{
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// After a failure the board is tried again after firstRetry, then after twice as long each time
// up to mostRetry, until it answers.
const Milliseconds defaultFirstRetry = std::chrono::seconds(5);
const Milliseconds defaultMostRetry = std::chrono::seconds(60);
Milliseconds firstRetry = defaultFirstRetry;
Milliseconds mostRetry = defaultMostRetry;
// A circuit's standing is read when it is chosen, and again no sooner than this.
constexpr auto standingInterval = std::chrono::minutes(1);
// Text a player typed, as a message may quote it.
constexpr size_t longestQuote = 60;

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

// Waits after failures, doubling, and none once the board answers.
struct Backoff
{
    Clock::time_point after{};
    Milliseconds delay{0};

    bool Due(Clock::time_point now) const
    {
        return now >= after;
    }
    void Failed(Clock::time_point now)
    {
        delay = delay.count() == 0 ? firstRetry : std::min(delay * 2, mostRetry);
        after = now + delay;
    }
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

Session session;

bool KeepsFiles()
{
    return game.saveEnabled;
}

std::string Quoted(const std::string &text)
{
    std::string shown;
    for (const char c : text.substr(0, longestQuote))
    {
        shown += (c >= ' ' && c <= '~') ? c : '?';
    }
    return shown;
}

// Once a run of failures: the log shows that the board is in trouble without a line a try.
void Trouble(const std::string &line)
{
    if (!session.troubleSaid)
    {
        PushMessage(line);
    }
    session.troubleSaid = true;
}

// Sends a request to the board in use, at the path of its API.
void Send(Request request, const std::string &method, const std::string &path, std::string body = {},
          bool withToken = false, const std::string &address = board.address)
{
    BoardRequest sent;
    sent.id = session.nextId++;
    sent.method = method;
    sent.url = address + path;
    sent.body = std::move(body);
    if (withToken && session.identity)
    {
        sent.token = session.identity->token;
    }
    session.requests.emplace(sent.id, std::move(request));
    SendBoardRequest(std::move(sent));
}

std::string QueryText(const std::string &text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~')
        {
            encoded += c;
        }
        else
        {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 15];
        }
    }
    return encoded;
}

void ShowChosen()
{
    const auto kept = session.standings.find(board.chosenCircuit);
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

// Makes the address the board in use (none when empty), with the player's identity there.
void UseBoard(const std::string &address)
{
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
        if (read != BoardPlayersRead::Read)
        {
            PushMessage("board-player not read: " + reason);
        }
        for (const BoardIdentity &identity : identities)
        {
            if (identity.address == address)
            {
                session.identity = identity;
            }
        }
        const std::vector<std::string> waiting = WaitingBoardRaces();
        session.waiting.assign(waiting.begin(), waiting.end());
    }
    if (session.identity)
    {
        board.playerName = session.identity->name;
    }
    else
    {
        session.nameToSign = commandLineName;
    }
}

void DropIdentity()
{
    std::string reason;
    if (KeepsFiles() && !DropBoardIdentity(board.address, reason))
    {
        PushMessage("board-player not changed: " + reason);
    }
    session.identity.reset();
    board.playerName.clear();
    PushMessage("board did not know the player: name asked again");
}

// The race was answered (ranked or refused): it waits no more, unless another took its place.
void RaceDone(const std::string &circuitId, const std::string &ghostText)
{
    const bool anotherWaits = KeepsFiles() && RemoveBoardRace(circuitId, ghostText);
    if (!anotherWaits)
    {
        std::erase(session.waiting, circuitId);
    }
}

// A race tried again later goes behind the others, so one race the board fails on holds up none.
void RaceFailed(const std::string &circuitId)
{
    session.raceWait.Failed(Clock::now());
    if (std::find(session.waiting.begin(), session.waiting.end(), circuitId) != session.waiting.end())
    {
        std::erase(session.waiting, circuitId);
        session.waiting.push_back(circuitId);
    }
}

void WantGhosts(const std::string &circuitId, const BoardStanding &standing)
{
    const auto want = [&](GhostOf whose, const BoardRacer &racer)
    {
        if (racer.rank >= 1 && IsBoardName(racer.name))
        {
            session.ghostsWanted.push_back({circuitId, whose, racer.rank, racer.name, racer.time});
        }
    };
    want(GhostOf::Record, standing.record);
    want(GhostOf::Above, standing.above);
}

void TakeStanding(const std::string &circuitId, const BoardStanding &standing)
{
    KeptStanding &kept = session.standings[circuitId];
    kept.standing = standing;
    // A ghost path is kept only while it is of the racer the board names now.
    kept.recordGhostPath.clear();
    kept.aboveGhostPath.clear();
    WantGhosts(circuitId, standing);
    if (circuitId == session.lastRaceCircuit && board.lastRaceAnswered)
    {
        board.lastRaceRanked = std::max(standing.ranked, board.lastRaceRank);
        if (standing.player.rank > 0)
        {
            board.lastRaceRank = standing.player.rank;
        }
    }
    if (circuitId == board.chosenCircuit)
    {
        ShowChosen();
    }
}

void KeepGhostPath(const GhostWanted &ghost, const std::string &path)
{
    KeptStanding &kept = session.standings[ghost.circuitId];
    (ghost.whose == GhostOf::Record ? kept.recordGhostPath : kept.aboveGhostPath) = path;
    if (ghost.circuitId == board.chosenCircuit)
    {
        ShowChosen();
    }
}

void TakeSignUp(const BoardAnswer &answer)
{
    session.signUpSent = false;
    const std::optional<SignedUp> signedUp =
        answer.status == 201 ? ReadSignUpAnswer(answer.body) : std::optional<SignedUp>();
    if (signedUp)
    {
        session.identity =
            BoardIdentity{board.address, signedUp->player, session.nameToSign, signedUp->token};
        std::string reason;
        if (KeepsFiles() && !KeepBoardIdentity(*session.identity, reason))
        {
            PushMessage("board-player not kept: " + reason);
        }
        board.playerName = session.nameToSign;
        board.nameRefusal.clear();
        session.nameToSign.clear();
        session.signUpWait.Answered();
        // The standings read so far were of no one.
        for (auto &[id, kept] : session.standings)
        {
            kept.stale = true;
        }
        return;
    }
    if (answer.status == 409 || (answer.status >= 400 && answer.status < 500 && answer.status != 429))
    {
        board.nameRefusal = answer.status == 409 ? "NAME TAKEN" : "NAME REFUSED";
        if (answer.status != 409)
        {
            PushMessage("board refused the name: " + BoardReason(answer.body));
        }
        session.nameToSign.clear();
        session.signUpWait.Answered();
        return;
    }
    if (answer.status != 0)
    {
        Trouble("board failed to sign up: " + BoardReason(answer.body));
    }
    session.signUpWait.Failed(Clock::now());
}

void TakeCircuit(const Request &request, const BoardAnswer &answer)
{
    session.raceSent = false;
    if (answer.status == 200)
    {
        session.registered.insert(request.circuitId);
        session.registeredForRace = true;
        return;
    }
    if (answer.status >= 400 && answer.status < 500 && answer.status != 429)
    {
        PushMessage("board refused the circuit: " + BoardReason(answer.body));
        RaceDone(request.circuitId, request.ghostText);
        return;
    }
    if (answer.status != 0)
    {
        Trouble("board failed on the circuit: " + BoardReason(answer.body));
    }
    RaceFailed(request.circuitId);
}

void TakeRace(const Request &request, const BoardAnswer &answer)
{
    session.raceSent = false;
    const bool registeredForIt = session.registeredForRace;
    session.registeredForRace = false;
    const std::optional<RaceRanked> ranked =
        answer.status == 200 ? ReadRaceAnswer(answer.body) : std::nullopt;
    if (ranked)
    {
        session.raceWait.Answered();
        RaceDone(request.circuitId, request.ghostText);
        if (request.circuitId == session.lastRaceCircuit)
        {
            board.lastRaceAnswered = true;
            board.lastRaceTime = ranked->time;
            board.lastRaceRank = ranked->rank;
            board.lastRaceRanked =
                std::max(ranked->rank, session.standings[request.circuitId].standing.ranked);
        }
        session.standings[request.circuitId].stale = true;
        return;
    }
    switch (answer.status)
    {
        case 200:
            Trouble("board's answer to a race not understood");
            break;
        case 401:
            DropIdentity();
            return;
        case 404:
            // The board lost the circuit, or never had it: registered again, then sent again.
            if (!registeredForIt)
            {
                session.registered.erase(request.circuitId);
                return;
            }
            Trouble("board lost the circuit " + request.circuitId);
            break;
        case 429:
            break;
        case 0:
            break;
        default:
            if (answer.status >= 400 && answer.status < 500)
            {
                PushMessage("board refused the race: " + BoardReason(answer.body));
                RaceDone(request.circuitId, request.ghostText);
                return;
            }
            Trouble("board failed on a race: " + BoardReason(answer.body));
            break;
    }
    RaceFailed(request.circuitId);
}

void TakeStandingAnswer(const Request &request, const BoardAnswer &answer)
{
    session.standingSent = false;
    if (answer.status == 404)
    {
        BoardStanding none;
        none.answered = true;
        TakeStanding(request.circuitId, none);
        return;
    }
    const std::optional<BoardStanding> standing =
        answer.status == 200 ? ReadStandingAnswer(answer.body) : std::optional<BoardStanding>();
    if (standing)
    {
        TakeStanding(request.circuitId, *standing);
    }
    // Otherwise read again once the minute is over.
}

void TakeGhost(const Request &request, const BoardAnswer &answer)
{
    session.ghostSent = false;
    if (answer.status != 200 || !KeepsFiles())
    {
        return;
    }
    const GhostWanted &ghost = request.ghost;
    const std::string path = DownloadedGhostPath(ghost.circuitId, ghost.name);
    std::string reason;
    switch (KeepDownloadedGhost(path, ghost.circuitId, answer.body, ghost.time, reason))
    {
        case DownloadKept::Kept:
            KeepGhostPath(ghost, path);
            break;
        case DownloadKept::Refused:
            PushMessage("ghost " + path + " from the board refused: " + reason);
            break;
        case DownloadKept::Failed:
            PushMessage("ghost " + path + " " + reason);
            break;
        case DownloadKept::OtherTime:
            // The ranks moved since the standing was read; the next reading finds the new one.
            break;
    }
}

void TakeAnswer(const BoardAnswer &answer)
{
    const auto found = session.requests.find(answer.id);
    if (found == session.requests.end())
    {
        // A request to a board no longer in use.
        return;
    }
    const Request request = std::move(found->second);
    session.requests.erase(found);
    if (answer.status == 0)
    {
        Trouble("board unreachable: " + answer.failure);
    }
    else if (answer.status < 500 && answer.status != 429)
    {
        session.troubleSaid = false;
    }
    switch (request.kind)
    {
        case Kind::Probe:
            if (answer.status == 200 && IsCircuitList(answer.body))
            {
                UseBoard(BoardAddress(PageOrigin()));
            }
            break;
        case Kind::SignUp:
            TakeSignUp(answer);
            break;
        case Kind::Circuit:
            TakeCircuit(request, answer);
            break;
        case Kind::Race:
            TakeRace(request, answer);
            break;
        case Kind::Standing:
            TakeStandingAnswer(request, answer);
            break;
        case Kind::Ghost:
            TakeGhost(request, answer);
            break;
    }
}

void EnterAddress(const std::string &text)
{
    const std::string address = BoardAddress(text);
    if (!text.empty() && address.empty())
    {
        PushMessage("not a board's address (http:// or https://): " + Quoted(text));
        return;
    }
    std::string reason;
    if (KeepsFiles() && !KeepBoardAddress(address, reason))
    {
        PushMessage("board not kept: " + reason);
    }
    if (address != board.address || !board.active)
    {
        UseBoard(address);
    }
}

void EnterName(const std::string &text)
{
    if (session.identity)
    {
        return;
    }
    const std::string name = BoardPlayerName(text);
    if (name.empty())
    {
        board.nameRefusal = "NAME REFUSED";
        return;
    }
    session.nameToSign = name;
    board.nameRefusal.clear();
    session.signUpWait.Answered();
}

void SendNextRace()
{
    while (!session.waiting.empty())
    {
        const std::string circuitId = session.waiting.front();
        BoardRace race;
        std::string reason;
        switch (ReadBoardRaceFile(circuitId, race, reason))
        {
            case BoardRaceRead::Missing:
                session.waiting.pop_front();
                continue;
            case BoardRaceRead::Refused:
                PushMessage("board race " + circuitId + " not sent: " + reason);
                session.waiting.pop_front();
                continue;
            case BoardRaceRead::Loaded:
                break;
        }
        Request request;
        request.circuitId = circuitId;
        request.ghostText = race.ghostText;
        session.raceSent = true;
        if (!session.registered.contains(circuitId))
        {
            request.kind = Kind::Circuit;
            const std::string query = race.circuitName.empty() ? "" : "?name=" + QueryText(race.circuitName);
            Send(std::move(request), "PUT", "/api/circuits/" + circuitId + query, std::move(race.layoutText));
            return;
        }
        request.kind = Kind::Race;
        Send(std::move(request), "POST", "/api/circuits/" + circuitId + "/races", std::move(race.ghostText),
             true);
        return;
    }
}

bool StandingDue(const std::string &circuitId, Clock::time_point now)
{
    const auto kept = session.standings.find(circuitId);
    return kept == session.standings.end() || !kept->second.readAt || kept->second.stale ||
           now - *kept->second.readAt >= standingInterval;
}

void SendStanding(const std::string &circuitId, Clock::time_point now)
{
    KeptStanding &kept = session.standings[circuitId];
    kept.readAt = now;
    kept.stale = false;
    session.standingSent = true;
    Request request;
    request.kind = Kind::Standing;
    request.circuitId = circuitId;
    const std::string player = session.identity ? "?player=" + std::to_string(session.identity->player) : "";
    Send(std::move(request), "GET", "/api/circuits/" + circuitId + "/standing" + player);
}

// The next ghost to download; one already kept of that racer and time is not downloaded again.
void SendNextGhost()
{
    while (!session.ghostsWanted.empty())
    {
        const GhostWanted ghost = session.ghostsWanted.front();
        session.ghostsWanted.pop_front();
        if (!KeepsFiles())
        {
            continue;
        }
        const std::string path = DownloadedGhostPath(ghost.circuitId, ghost.name);
        Ghost kept;
        std::string reason;
        if (ReadGhostFile(path, ghost.circuitId, kept, reason) == GhostRead::Loaded &&
            kept.time == ghost.time)
        {
            KeepGhostPath(ghost, path);
            continue;
        }
        session.ghostSent = true;
        Request request;
        request.kind = Kind::Ghost;
        request.circuitId = ghost.circuitId;
        request.ghost = ghost;
        Send(std::move(request), "GET",
             "/api/circuits/" + ghost.circuitId + "/races/" + std::to_string(ghost.rank));
        return;
    }
}

void SendDue()
{
    const Clock::time_point now = Clock::now();
    if (!session.identity && !session.nameToSign.empty() && !session.signUpSent &&
        session.signUpWait.Due(now))
    {
        session.signUpSent = true;
        Request request;
        request.kind = Kind::SignUp;
        Send(std::move(request), "POST", "/api/players", "{\"name\":\"" + session.nameToSign + "\"}");
    }
    if (session.identity && !session.raceSent && session.raceWait.Due(now))
    {
        SendNextRace();
    }
    if (!session.standingSent && IsCircuitIdText(board.chosenCircuit) &&
        StandingDue(board.chosenCircuit, now))
    {
        SendStanding(board.chosenCircuit, now);
    }
    if (!session.ghostSent)
    {
        SendNextGhost();
    }
}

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

void StartBoardSession(const std::string &commandLineAddress, const std::string &commandLineName)
{
    session = Session{};
    session.started = true;
    session.commandLineName = BoardPlayerName(commandLineName);
    std::string address = BoardAddress(commandLineAddress);
    if (address.empty() && KeepsFiles())
    {
        std::string reason;
        address = ReadBoardAddressFile(reason);
        if (!reason.empty())
        {
            PushMessage("board not read: " + reason);
        }
    }
    UseBoard(address);
    // A page served by a board uses it, once it answers as one.
    const std::string origin = BoardAddress(PageOrigin());
    if (!board.active && !origin.empty())
    {
        Request request;
        request.kind = Kind::Probe;
        Send(std::move(request), "GET", "/api/circuits", {}, false, origin);
    }
}

void PumpBoardSession()
{
    if (!session.started)
    {
        return;
    }
    for (const BoardAnswer &answer : TakeBoardAnswers())
    {
        TakeAnswer(answer);
    }
    if (board.enteredAddress)
    {
        const std::string address = *board.enteredAddress;
        board.enteredAddress.reset();
        EnterAddress(address);
    }
    if (!board.active)
    {
        board.enteredName.reset();
        return;
    }
    if (board.enteredName)
    {
        const std::string name = *board.enteredName;
        board.enteredName.reset();
        EnterName(name);
    }
    if (board.chosenCircuit != session.chosenSeen)
    {
        session.chosenSeen = board.chosenCircuit;
        ShowChosen();
    }
    SendDue();
    // The title asks for a name while a race waits for one and none is on its way.
    board.nameWanted =
        !session.identity && session.nameToSign.empty() && !session.signUpSent && !session.waiting.empty();
}

void SendFinishedRace(const Ghost &race, const std::string &circuitName, const std::string &layoutText)
{
    if (!session.started || !board.active || !KeepsFiles())
    {
        return;
    }
    ForgetRaceShown();
    session.lastRaceCircuit = race.circuitId;
    BoardRace waiting;
    waiting.circuitId = race.circuitId;
    waiting.circuitName = BoardCircuitName(circuitName);
    waiting.layoutText = layoutText;
    waiting.ghostText = GhostText(race);
    waiting.time = race.time;
    std::string reason;
    if (WriteBoardRaceIfFaster(waiting, reason) == BoardRaceWrite::Failed)
    {
        PushMessage("board race not kept: " + reason);
        return;
    }
    board.lastRaceSent = true;
    if (std::find(session.waiting.begin(), session.waiting.end(), race.circuitId) == session.waiting.end())
    {
        session.waiting.push_back(race.circuitId);
    }
    // A race just finished is tried at once, however long the last failure set the wait.
    session.raceWait.after = {};
}

void StopBoardSession()
{
    if (!session.started)
    {
        return;
    }
    StopBoardTransport();
    session = Session{};
}
