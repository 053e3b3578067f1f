/*
 * Runs the game's side of a board of times as a state machine stepped once a frame.
 * StartBoardSession must come first; PumpBoardSession then takes answers, applies what the title
 * left in `board`, and lets SendDue start requests. Progress lives in the shared `session`, where
 * a flag for each kind of request keeps a second one from starting while the first is out. A
 * finished race goes to a file and a queue of circuit ids, from which a later pump sends it.
 */
#include "shell/board_session.h"

#include <algorithm>

#include "save/board_race_file.h"
#include "save/board_values.h"
#include "save/downloaded_ghost.h"
#include "save/ghost_file.h"
#include "shell/board_session_state.h"
#include "shell/page_origin.h"
#include "state/board_state.h"
#include "state/message_log.h"

using namespace BoardSessionParts;

namespace
{
// A circuit's standing is read when it is chosen, and again no sooner than this.
constexpr auto standingInterval = std::chrono::minutes(1);
// Text a player typed, as a message may quote it.
constexpr size_t longestQuote = 60;

// Cuts by bytes and replaces what is not printable ASCII, so a long or odd text still makes a
// short message.
std::string Quoted(const std::string &text)
{
    std::string shown;
    for (const char c : text.substr(0, longestQuote))
    {
        shown += (c >= ' ' && c <= '~') ? c : '?';
    }
    return shown;
}

// Percent-encodes by byte, leaving only letters, digits and - _ . ~ as they are: a space becomes
// %20, and É in UTF-8 becomes %C3%89.
std::string QueryText(const std::string &text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text)
    {
        // Unsigned, so that both halves index `digits` within 0 to 15; a negative char would not.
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

void EnterAddress(const std::string &text)
{
    const std::string address = BoardAddress(text);
    // Only a text that was typed and yields no address is refused. An empty one goes on, and is
    // kept and used as no board.
    if (!text.empty() && address.empty())
    {
        PushMessage("not a board's address (http or https): " + Quoted(text));
        return;
    }
    std::string reason;
    if (KeepsFiles() && !KeepBoardAddress(address, reason))
    {
        PushMessage("board not kept: " + reason);
    }
    // Confirming the address of a board already in use leaves the session running as it is.
    if (address != board.address || !board.active)
    {
        UseBoard(address);
    }
}

void EnterName(const std::string &text)
{
    // A player who already has an identity on this board is not signed up again.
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
    // Only noted here; SendDue sends it, in the same pump if the wait allows.
    session.nameToSign = name;
    board.nameRefusal.clear();
    session.signUpWait.Answered();
}

// Sends at most one request, for the first waiting circuit whose file can be read. An unregistered
// circuit has its layout sent first, and its race has to wait for a later call. The circuit stays
// at the front of the queue while its request is out; only missing or refused files are dropped
// here.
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
                // `continue` here goes on with the while loop, to the next circuit, whereas
                // `break` under Loaded only leaves the switch.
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
        // A copy, as race.ghostText itself may be moved into the body below.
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
    // Due when never read, marked stale, or read a minute ago or more. The order matters: `readAt`
    // may be dereferenced only after the test that it is set.
    return kept == session.standings.end() || !kept->second.readAt || kept->second.stale ||
           now - *kept->second.readAt >= standingInterval;
}

void SendStanding(const std::string &circuitId, Clock::time_point now)
{
    KeptStanding &kept = session.standings[circuitId];
    // Stamped when the request leaves, not when it is answered, so a slow answer does not shorten
    // or stretch the interval.
    kept.readAt = now;
    kept.stale = false;
    session.standingSent = true;
    Request request;
    request.kind = Kind::Standing;
    request.circuitId = circuitId;
    // Without an identity the standing is asked for with no player named.
    const std::string player = session.identity ? "?player=" + std::to_string(session.identity->player) : "";
    Send(std::move(request), "GET", "/api/circuits/" + circuitId + "/standing" + player);
}

// The next ghost to download; one already kept of that racer and time is not downloaded again.
void SendNextGhost()
{
    while (!session.ghostsWanted.empty())
    {
        // Copied, because pop_front destroys the element.
        const GhostWanted ghost = session.ghostsWanted.front();
        session.ghostsWanted.pop_front();
        // With nowhere to keep files the wanted ghosts are discarded one by one, until the queue
        // is empty.
        if (!KeepsFiles())
        {
            continue;
        }
        const std::string path = DownloadedGhostPath(ghost.circuitId, ghost.name);
        Ghost kept;
        std::string reason;
        // The file must load for this circuit and hold the same time. A racer's ghost with another
        // time is downloaded anew.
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

// The four kinds are tested apart, so a sign-up and a standing can leave in the same frame. Races
// need an identity, while standings and ghosts do not.
void SendDue()
{
    const Clock::time_point now = Clock::now();
    if (!session.identity && !session.nameToSign.empty() && !session.signUpSent &&
        session.signUpWait.Due(now))
    {
        session.signUpSent = true;
        Request request;
        request.kind = Kind::SignUp;
        // The name goes into the JSON without escapes, so nameToSign must hold nothing but a name
        // in the board's form.
        Send(std::move(request), "POST", "/api/players", "{\"name\":\"" + session.nameToSign + "\"}");
    }
    if (session.identity && !session.raceSent && session.raceWait.Due(now))
    {
        SendNextRace();
    }
    // The id becomes part of the request's path as it stands, so a chosen text that is no circuit
    // id asks for nothing.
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
} // namespace

void StartBoardSession(const std::string &commandLineAddress, const std::string &commandLineName)
{
    // Starts from a blank session, so nothing from an earlier run carries over.
    session = Session{};
    session.started = true;
    session.commandLineName = BoardPlayerName(commandLineName);
    std::string address = BoardAddress(commandLineAddress);
    // The remembered address is read only when the command line gives no usable one. An address
    // from the command line is not written to the folder here.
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
    // The origin is passed along with the request, since no board is active yet. Sending the probe
    // does not itself make the origin the board.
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
    // Answers come first, so that the steps below and SendDue work on the session as the answers
    // leave it.
    for (const BoardAnswer &answer : TakeBoardAnswers())
    {
        TakeAnswer(answer);
    }
    if (board.enteredAddress)
    {
        // Copied before the reset, which destroys the text. The reset makes each entry act once.
        const std::string address = *board.enteredAddress;
        board.enteredAddress.reset();
        EnterAddress(address);
    }
    // Tested after the address, as that may just have started or ended a board. A name entered
    // without one is dropped, so it cannot sign up on a board chosen later.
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
    // Acts only on a change of circuit, not on each frame that it stays chosen.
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

// Sends nothing itself: it leaves the race in a file and its circuit in the queue for
// SendNextRace. The race thus survives a missing identity or a lost connection.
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
    // Only a failure ends here. A race that was not faster than the waiting one goes on too, and
    // the file keeps the faster.
    if (WriteBoardRaceIfFaster(waiting, reason) == BoardRaceWrite::Failed)
    {
        PushMessage("board race not kept: " + reason);
        return;
    }
    board.lastRaceSent = true;
    // A circuit is queued once, however often it is raced: SendNextRace reads the file when it
    // sends, and so finds the best race by then.
    if (std::find(session.waiting.begin(), session.waiting.end(), race.circuitId) == session.waiting.end())
    {
        session.waiting.push_back(race.circuitId);
    }
    // A race just finished is tried at once, however long the last failure set the wait.
    session.raceWait.after = {};
}

// Calling this twice, or before a start, does nothing. The transport stops before the session is
// cleared; `started` is then false, and PumpBoardSession and SendFinishedRace return at once.
void StopBoardSession()
{
    if (!session.started)
    {
        return;
    }
    StopBoardTransport();
    session = Session{};
}
