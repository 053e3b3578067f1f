// The session's answers from the board: each kind of request's, acted on.
#include "shell/board_session_state.h"

#include <algorithm>

#include "save/board_race_file.h"
#include "save/board_values.h"
#include "save/downloaded_ghost.h"
#include "shell/board_answers.h"
#include "shell/page_origin.h"
#include "state/message_log.h"

namespace BoardSessionParts
{
namespace
{
// Runs when a race is answered with 401. The race itself is left in session.waiting with no retry
// delay, so it can go again under the next identity.
void DropIdentity()
{
    std::string reason;
    // A file that can't be changed is only reported; the identity in memory is dropped either way.
    if (KeepsFiles() && !DropBoardIdentity(board.address, reason))
    {
        PushMessage("board-player not changed: " + reason);
    }
    session.identity.reset();
    board.playerName.clear();
    // A name from the command line is tried again at once; without one the title asks.
    session.nameToSign = session.commandLineName;
    PushMessage("board did not know the player: name asked again");
}

// The race was answered (ranked or refused): it waits no more, unless another took its place.
void RaceDone(const std::string &circuitId, const std::string &ghostText)
{
    // The ghost text tells the answered race from a newer one kept for the same circuit meanwhile;
    // if there is one, the circuit stays in the queue. Without files nothing can have taken its
    // place, so the circuit leaves the queue.
    const bool anotherWaits = KeepsFiles() && RemoveBoardRace(circuitId, ghostText);
    if (!anotherWaits)
    {
        std::erase(session.waiting, circuitId);
    }
}

// A race tried again later goes behind the others, so one race the board fails on holds up none.
void RaceFailed(const std::string &circuitId)
{
    // The wait is shared by all races, not held for the one that failed.
    session.raceWait.Failed(Clock::now());
    // A circuit no longer in the queue is not put back. With A, B, C waiting, a failure of A
    // leaves B, C, A.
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
        // A rank below 1 means there is no racer to fetch a ghost of. The name is checked here
        // because TakeGhost later builds a file path from it.
        if (racer.rank >= 1 && IsBoardName(racer.name))
        {
            // The time goes along so that TakeGhost can tell whether the ghost that arrives is
            // still of this race.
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
    // Until the race is answered there is no rank to correct, and a standing read earlier would
    // not count it.
    if (circuitId == session.lastRaceCircuit && board.lastRaceAnswered)
    {
        // The standing may have been counted before the race was, so the total is kept from
        // falling below the rank held so far: 7 ranked with a race rank of 8 gives 8.
        board.lastRaceRanked = std::max(standing.ranked, board.lastRaceRank);
        // A standing without the player (rank 0) leaves the rank the race's own answer gave.
        if (standing.player.rank > 0)
        {
            board.lastRaceRank = standing.player.rank;
        }
    }
    // `board` holds copies, so a change to the kept standing shows only once it is copied again.
    if (circuitId == board.chosenCircuit)
    {
        ShowChosen();
    }
}

// Ends in one of three ways: signed up, name refused (the name is dropped), or failed (the name
// stays and is tried again after the wait). A 201 whose body can't be read counts as failed.
void TakeSignUp(const BoardAnswer &answer)
{
    session.signUpSent = false;
    const std::optional<SignedUp> signedUp =
        answer.status == 201 ? ReadSignUpAnswer(answer.body) : std::optional<SignedUp>();
    if (signedUp)
    {
        // The name is taken from nameToSign, so this must come before it is cleared below.
        session.identity =
            BoardIdentity{board.address, signedUp->player, session.nameToSign, signedUp->token};
        std::string reason;
        // When the file can't be written the identity still serves for this session.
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
    // 429 asks for patience and says nothing about the name, so it falls through to the retry, as
    // 5xx does.
    if (answer.status == 409 || (answer.status >= 400 && answer.status < 500 && answer.status != 429))
    {
        board.nameRefusal = answer.status == 409 ? "NAME TAKEN" : "NAME REFUSED";
        if (answer.status != 409)
        {
            PushMessage("board refused the name: " + BoardReason(answer.body));
        }
        // With the name gone it isn't sent again, and the wait is reset so that the next name need
        // not sit out an old delay.
        session.nameToSign.clear();
        session.signUpWait.Answered();
        return;
    }
    // Status 0 was already reported by TakeAnswer.
    if (answer.status != 0)
    {
        Trouble("board failed to sign up: " + BoardReason(answer.body));
    }
    session.signUpWait.Failed(Clock::now());
}

void TakeCircuit(const Request &request, const BoardAnswer &answer)
{
    // Registrations and races share this flag, so it is cleared here as in TakeRace.
    session.raceSent = false;
    if (answer.status == 200)
    {
        session.registered.insert(request.circuitId);
        // The race is still in the queue and goes next; this tells TakeRace that a 404 to it can't
        // be cured by registering again.
        session.registeredForRace = true;
        return;
    }
    if (answer.status >= 400 && answer.status < 500 && answer.status != 429)
    {
        PushMessage("board refused the circuit: " + BoardReason(answer.body));
        // A race can't be ranked on a circuit the board refuses, so it is given up with it.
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
    // Read and cleared whatever the answer, so that one registration vouches for one race answer
    // only.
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
            // The kept count may predate this race: rank 5 with 4 counted before gives 5. Where no
            // standing is kept yet, the lookup makes an empty one and the rank stands alone.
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
            // Returns without RaceFailed: the fault lies with the identity, so the race keeps its
            // place and no delay starts.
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
        // Too many requests: nothing is logged, the race just waits and goes to the back.
        case 429:
            break;
        case 0:
            break;
        default:
            // Any other 4xx is final, as sending the same race again would be refused again.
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
    // 404 is taken as an answer, not a failure: the circuit gets an empty standing marked
    // answered, which replaces the one kept before.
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
    // A ghost is of use only as a file, so without files the answer is dropped. A failed download
    // is not asked for again here.
    if (answer.status != 200 || !KeepsFiles())
    {
        return;
    }
    const GhostWanted &ghost = request.ghost;
    const std::string path = DownloadedGhostPath(ghost.circuitId, ghost.name);
    std::string reason;
    // The time wanted is compared with the ghost's own, which is how a changed rank comes back as
    // OtherTime.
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
} // namespace

void KeepGhostPath(const GhostWanted &ghost, const std::string &path)
{
    KeptStanding &kept = session.standings[ghost.circuitId];
    (ghost.whose == GhostOf::Record ? kept.recordGhostPath : kept.aboveGhostPath) = path;
    if (ghost.circuitId == board.chosenCircuit)
    {
        ShowChosen();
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
    // Moved out of the map before anything acts on it: UseBoard, reached from a probe, replaces
    // the whole session, and a reference into the map would dangle.
    const Request request = std::move(found->second);
    session.requests.erase(found);
    if (answer.status == 0)
    {
        Trouble("board unreachable: " + answer.failure);
    }
    else if (answer.status < 500 && answer.status != 429)
    {
        // The board is working again, so the next failure may be logged. 5xx and 429 keep the run
        // of failures going.
        session.troubleSaid = false;
    }
    switch (request.kind)
    {
        case Kind::Probe:
            // The page's own server may answer 200 with something else entirely, so only a body
            // that reads as a circuit list makes it the board.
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
} // namespace BoardSessionParts
