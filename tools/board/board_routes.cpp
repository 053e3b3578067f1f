/*
 * Connects the board's HTTP routes to its store, request limit and kept pages. SetBoardRoutes
 * makes one Board that the route handlers share, and BeforeRouting sees a request first, to set
 * the CORS headers, count it against its address and answer preflights. The route functions check
 * their input, refuse what is wrong with a JSON reason, and otherwise answer from the store. A
 * race takes the longest path: AddRace finds the player by token, drives the race again on the
 * circuit's layout, stores the result and drops the circuit's kept pages. Exceptions from the
 * handlers become 503 or 500 answers in one place.
 */
#include "board/board_routes.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "board/board_pages.h"
#include "board/board_tokens.h"
#include "board/json_answers.h"
#include "board/player_names.h"
#include "board/race_fingerprint.h"
#include "board/request_limits.h"
#include "board/web_files.h"
#include "race/circuit_layout.h"
#include "race/race_redrive.h"

namespace
{
const char *const jsonType = "application/json";
constexpr size_t boardThreads = 128;
// Group 1 is the circuit's id, which the handlers read as matches[1]; another group put before it
// would shift that, and the rank in matches[2]. The id cannot hold a slash, so the suffixes added
// to the pattern stay apart from it.
const std::string circuitPattern = "/api/circuits/([A-Za-z0-9_-]{1,128})";

void Answer(httplib::Response &response, int status, const std::string &json)
{
    response.status = status;
    response.set_content(json, jsonType);
}

// Returns nothing, so a route can refuse and leave in one statement, "return Refuse(...)".
void Refuse(httplib::Response &response, int status, const std::string &reason)
{
    Answer(response, status, ErrorAnswer(reason));
}

// Gives UTC in whole seconds with fixed-width fields, so these texts sort in the order of their
// times. AddRace hands the store such texts as the bounds of an hour.
std::string DateOf(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    // The handlers run on many threads, and gmtime would share one buffer between them; gmtime_r
    // fills this call's own.
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The whole text must be a number that fits 64 bits: "12a", an empty text and an overflow all
// fail. A minus sign is read, so callers check the range themselves.
bool ReadCount(const std::string &text, int64_t &number)
{
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return !text.empty() && error == std::errc() && stop == end;
}

// The board's state shared by its routes: the store, the limits, and the layouts of the circuits
// read once from their text.
struct Board
{
    // Both are references to the caller's objects, which must outlive the server's handlers.
    BoardStore &store;
    const BoardOptions &options;
    RequestLimits limits;
    BoardPages pages;
    std::mutex layoutsMutex;
    // Entries are never replaced or removed. They cannot grow stale, since AddCircuit takes a
    // layout only under the id computed from that layout.
    std::map<std::string, std::shared_ptr<const CircuitLayout>> layouts;

    Board(BoardStore &store, const BoardOptions &options)
        : store(store), options(options), limits(options.requestsPerMinute)
    {
    }

    // Gives the circuit's layout, or nullptr when the store has no such circuit or its text cannot
    // be read. A miss is not remembered, so a circuit registered later is found on the next call.
    std::shared_ptr<const CircuitLayout> Layout(const std::string &id)
    {
        {
            const std::lock_guard<std::mutex> lock(layoutsMutex);
            const auto found = layouts.find(id);
            if (found != layouts.end())
            {
                return found->second;
            }
        }
        // Read and parsed without the lock, so a slow store does not hold up requests for layouts
        // already in the map.
        const std::optional<std::string> text = store.FindCircuit(id);
        auto layout = std::make_shared<CircuitLayout>();
        std::string reason;
        if (!text || !ReadCircuitLayout(*text, *layout, reason))
        {
            return nullptr;
        }
        const std::lock_guard<std::mutex> lock(layoutsMutex);
        // Two threads may have parsed the same circuit at once; emplace keeps the entry already
        // there, and both get that one.
        return layouts.emplace(id, std::move(layout)).first->second;
    }
};

void AddPlayer(Board &board, const httplib::Request &request, httplib::Response &response)
{
    // With exceptions turned off, a malformed body gives a discarded value, which the next check
    // turns into a 400 rather than a server failure.
    const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object() || !body.contains("name") || !body["name"].is_string())
    {
        return Refuse(response, 400, "the body is not a JSON object with a name");
    }
    std::string reason;
    const std::string name = BoardName(body["name"].get<std::string>(), reason);
    if (name.empty())
    {
        return Refuse(response, 400, reason);
    }
    // The token itself goes out only in this answer, while the store is given its hash. AddRace
    // hashes the token it receives in the same way to find the player.
    const std::string token = NewPlayerToken();
    if (token.empty())
    {
        return Refuse(response, 503, "the board has no randomness for a token");
    }
    const std::optional<int64_t> player =
        board.store.AddPlayer(name, TokenHash(token), DateOf(std::chrono::system_clock::now()));
    if (!player)
    {
        return Refuse(response, 409, "the name " + name + " is taken");
    }
    Answer(response, 201, PlayerAnswer(*player, token));
}

// Registers a circuit under an id that the client must have computed from the layout. The parsed
// layout serves only for checking here: the body is stored as sent, and Board::Layout parses it
// again when needed.
void AddCircuit(Board &board, const httplib::Request &request, httplib::Response &response)
{
    const std::string id = request.matches[1];
    CircuitLayout layout;
    std::string reason;
    if (!ReadCircuitLayout(request.body, layout, reason))
    {
        return Refuse(response, 400, "not a circuit's layout: " + reason);
    }
    // Computing the id again keeps a client from registering one circuit's layout under another's
    // id, which would have races driven on the wrong circuit.
    const std::string layoutId = CircuitLayoutId(layout);
    if (layoutId != id)
    {
        return Refuse(response, 400, "the layout is of the circuit " + layoutId + ", not " + id);
    }
    // The layout holds only what is raced; the circuit's title, as the game's title screen shows
    // it, comes with it in the query, and the first registration's stays.
    std::string name;
    // A title may be left out, and the store then gets an empty name; one that is given but comes
    // back empty from CircuitTitle is refused.
    if (request.has_param("name"))
    {
        name = CircuitTitle(request.get_param_value("name"), reason);
        if (name.empty())
        {
            return Refuse(response, 400, reason);
        }
    }
    board.store.AddCircuit(id, name, request.body, DateOf(std::chrono::system_clock::now()));
    Answer(response, 200, CircuitAnswer(id, name));
}

// Takes a recorded race from a player. The checks run before the re-drive, so a request without a
// known player, circuit or remaining allowance does not cost one.
void AddRace(Board &board, const httplib::Request &request, httplib::Response &response)
{
    const std::string id = request.matches[1];
    const std::string token = BearerToken(request.get_header_value("Authorization"));
    const std::optional<int64_t> player =
        token.empty() ? std::nullopt : board.store.FindPlayer(TokenHash(token));
    if (!player)
    {
        response.set_header("WWW-Authenticate", "Bearer");
        return Refuse(response, 401, token.empty() ? "no player's token" : "not a player's token");
    }
    const std::shared_ptr<const CircuitLayout> layout = board.Layout(id);
    if (!layout)
    {
        return Refuse(response, 404, "no circuit " + id + " on this board");
    }
    // A race this player has sent before is answered from the store, so a client that lost the
    // first answer can send it again without using up the hourly allowance or causing another
    // re-drive.
    const std::string ghostHash = RaceFingerprint(request.body);
    if (const std::optional<RaceStanding> same = board.store.SameRace(id, *player, ghostHash))
    {
        return Answer(response, 200, RaceAnswer(same->bestHundredths, *same));
    }
    // Taken once, so the window of the hourly count ends at the same moment the race is dated. The
    // window slides: it covers the sixty minutes before this request, not a clock hour.
    const auto now = std::chrono::system_clock::now();
    if (!board.store.CountRace(*player, DateOf(now - std::chrono::hours(1)), DateOf(now),
                               board.options.racesPerPlayer))
    {
        return Refuse(response, 429,
                      "a player may send " + std::to_string(board.options.racesPerPlayer) +
                          " races in an hour");
    }
    const RedriveVerdict verdict = RedriveRace(*layout, request.body);
    if (!verdict.accepted)
    {
        return Refuse(response, 422, verdict.reason);
    }
    // The time and the frames come from the re-drive's verdict, not from a claim by the client.
    // The ghost is the body as sent, which ShowGhost hands out again.
    DrivenRace race;
    race.circuitId = id;
    race.player = *player;
    race.timeHundredths = verdict.timeHundredths;
    race.raceFrames = verdict.raceFrames;
    race.ghostHash = ghostHash;
    race.ghost = request.body;
    race.date = DateOf(now);
    const RaceStanding standing = board.store.KeepRace(race);
    // Must come after KeepRace: pages dropped earlier could be made again from the board without
    // this race and then be kept.
    board.pages.Forget(id);
    if (standing.copied)
    {
        return Refuse(response, 422, "the race is on the board already as another player's");
    }
    Answer(response, 200, RaceAnswer(verdict.timeHundredths, standing));
}

// Answers a stretch of a circuit's ranking. A parameter left out keeps its default, so a plain
// request means from=0 and count=10.
void ShowBoard(Board &board, const httplib::Request &request, httplib::Response &response)
{
    const std::string id = request.matches[1];
    int64_t from = 0;
    int64_t count = 10;
    // The upper bound of 2^40, about 1.1 trillion, leaves ample room to add a count of up to 100
    // without overflowing 64 bits.
    if ((request.has_param("from") && !ReadCount(request.get_param_value("from"), from)) || from < 0 ||
        from > (int64_t{1} << 40))
    {
        return Refuse(response, 400, "from is a rank from 0");
    }
    if ((request.has_param("count") && !ReadCount(request.get_param_value("count"), count)) || count < 1 ||
        count > 100)
    {
        return Refuse(response, 400, "count is 1 to 100");
    }
    // Checked before Page is called, so requests for unknown circuits take no room among the kept
    // pages.
    if (!board.Layout(id))
    {
        return Refuse(response, 404, "no circuit " + id + " on this board");
    }
    // Page runs the function, if at all, before it returns, so capturing the locals by reference
    // is enough. The store is read only when no fresh page is kept.
    Answer(
        response, 200,
        board.pages.Page(id, from, count, [&] { return BoardAnswer(board.store.Board(id, from, count)); }));
}

void ShowGhost(Board &board, const httplib::Request &request, httplib::Response &response)
{
    const std::string id = request.matches[1];
    int64_t rank = 0;
    // The route lets through 1 to 12 digits, which fit 64 bits, but also "0", which is refused
    // here.
    if (!ReadCount(request.matches[2], rank) || rank < 1)
    {
        return Refuse(response, 400, "a rank is from 1");
    }
    const std::optional<std::string> ghost = board.store.Ghost(id, rank);
    if (!ghost)
    {
        return Refuse(response, 404, "no race at rank " + std::to_string(rank) + " of circuit " + id);
    }
    response.set_content(*ghost, "text/plain; charset=utf-8");
}

// Where the circuit's races stand for a player: the title screen shows the record, the player's
// rank and the race just above it, whose ghost the player may race.
void ShowStanding(Board &board, const httplib::Request &request, httplib::Response &response)
{
    const std::string id = request.matches[1];
    // Stays empty when the query names no player, and the store is then asked for the standing
    // without one.
    std::optional<int64_t> player;
    if (request.has_param("player"))
    {
        int64_t number = 0;
        if (!ReadCount(request.get_param_value("player"), number) || number < 1)
        {
            return Refuse(response, 400, "player is a player's id, from 1");
        }
        player = number;
    }
    if (!board.Layout(id))
    {
        return Refuse(response, 404, "no circuit " + id + " on this board");
    }
    Answer(response, 200, StandingAnswer(board.store.Standing(id, player)));
}

// Lets the pages of the origins given call the board from a browser; any other origin gets no
// such header, so browsers keep its pages from reading the answers.
bool AllowOrigin(const BoardOptions &options, const httplib::Request &request, httplib::Response &response)
{
    const std::string origin = request.get_header_value("Origin");
    for (const std::string &allowed : options.corsOrigins)
    {
        // The match is exact, scheme and port included. The header can name just one origin, so
        // the caller's own is sent back, and Vary tells caches that the answer differs by origin.
        if (!origin.empty() && origin == allowed)
        {
            response.set_header("Access-Control-Allow-Origin", origin);
            response.set_header("Vary", "Origin");
            return true;
        }
    }
    return false;
}

// Runs ahead of the routes for every request, files of the web folder included. Returning Handled
// ends the request here; Unhandled passes it on to the routes.
httplib::Server::HandlerResponse BeforeRouting(Board &board, const httplib::Request &request,
                                               httplib::Response &response)
{
    using Handled = httplib::Server::HandlerResponse;
    // Comes before the limit, so a 429 carries the CORS header too and a page of an allowed origin
    // can read the reason.
    const bool allowed = AllowOrigin(board.options, request, response);
    if (!board.limits.Allow(request.remote_addr, std::chrono::steady_clock::now()))
    {
        response.set_header("Retry-After", "60");
        Refuse(response, 429,
               "an address may make " + std::to_string(board.options.requestsPerMinute) +
                   " requests a minute");
        return Handled::Handled;
    }
    // Browsers send this preflight before a PUT or a request with an Authorization header. The
    // methods and headers listed must keep up with what the routes use, or browsers will block
    // those calls; they may reuse the answer for 600 seconds, ten minutes.
    if (request.method == "OPTIONS")
    {
        response.status = allowed ? 204 : 403;
        if (allowed)
        {
            response.set_header("Access-Control-Allow-Methods", "GET, POST, PUT");
            response.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
            response.set_header("Access-Control-Max-Age", "600");
        }
        return Handled::Handled;
    }
    return Handled::Unhandled;
}
} // namespace

void SetBoardRoutes(httplib::Server &server, BoardStore &store, const BoardOptions &options)
{
    // Each handler that uses the board holds a copy of this pointer, so the Board lives as long as
    // they do, past the end of this function.
    auto board = std::make_shared<Board>(store, options);
    // The error handler's text for status 413 names this limit in words, so the two must change
    // together.
    server.set_payload_max_length(largestBody);
    // A client too slow to send its request or read its answer, or idle between requests, is cut
    // off, so a few of them cannot hold all the board's threads.
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_timeout(5);
    // A client keeps its connection for as many requests as it makes within the time-outs: one
    // closed every hundred requests cost the board most of its reads under load.
    server.set_keep_alive_max_count(1000000);
    // An answer is written as its headers and then its body; without this the body waits for
    // the client's delayed acknowledgement, some 40 ms.
    server.set_tcp_nodelay(true);
    // A connection holds a thread while it is kept alive, idle or not: as many threads as the
    // connections of a busy board, or the rest wait for a kept one to time out.
    server.new_task_queue = [] { return new httplib::ThreadPool(boardThreads); };
    server.set_pre_routing_handler([board](const httplib::Request &request, httplib::Response &response)
                                   { return BeforeRouting(*board, request, response); });
    server.Post("/api/players", [board](const httplib::Request &request, httplib::Response &response)
                { AddPlayer(*board, request, response); });
    server.Put(circuitPattern, [board](const httplib::Request &request, httplib::Response &response)
               { AddCircuit(*board, request, response); });
    server.Post(circuitPattern + "/races",
                [board](const httplib::Request &request, httplib::Response &response)
                { AddRace(*board, request, response); });
    server.Get(circuitPattern + "/board",
               [board](const httplib::Request &request, httplib::Response &response)
               { ShowBoard(*board, request, response); });
    server.Get(circuitPattern + "/standing",
               [board](const httplib::Request &request, httplib::Response &response)
               { ShowStanding(*board, request, response); });
    server.Get(circuitPattern + "/races/([0-9]{1,12})",
               [board](const httplib::Request &request, httplib::Response &response)
               { ShowGhost(*board, request, response); });
    server.Get("/api/circuits", [board](const httplib::Request &, httplib::Response &response)
               { Answer(response, 200, CircuitsAnswer(board->store.Circuits())); });
    // The lookahead leaves out paths under /api/, so a mistyped API path is never looked up as a
    // file. With no web folder set, FindWebFile is not called.
    server.Get("/(?!api/).*",
               [board](const httplib::Request &request, httplib::Response &response)
               {
                   const WebFile file = board->options.webFolder.empty()
                                            ? WebFile{}
                                            : FindWebFile(board->options.webFolder, request.path);
                   if (file.status != 200)
                   {
                       return Refuse(response, 404, "nothing here");
                   }
                   response.set_content(file.contents, file.type.c_str());
               });
    server.set_error_handler(
        [](const httplib::Request &, httplib::Response &response)
        {
            // This handler also sees the errors the routes answered themselves; their bodies are
            // not empty, so the reasons they gave are kept. The texts below serve errors raised by
            // the server library, such as an unmatched path.
            if (response.body.empty())
            {
                Refuse(response, response.status,
                       response.status == 413   ? "a body is at most 4 MiB"
                       : response.status == 404 ? "nothing here"
                                                : "a bad request");
            }
        });
    server.set_exception_handler(
        [](const httplib::Request &request, httplib::Response &response, std::exception_ptr failure)
        {
            // The failure arrives as a pointer, and throwing it again lets the catch clauses sort
            // it by type. They are tried in order, so the particular one stands before
            // std::exception. The details go to the log, while the client gets a general reason.
            try
            {
                std::rethrow_exception(failure);
            }
            catch (const StoreUnavailable &unavailable)
            {
                std::fprintf(stderr, "zorvants-board: %s %s: %s\n", request.method.c_str(),
                             request.path.c_str(), unavailable.what());
                Refuse(response, 503, "the board's database is out of reach; try again shortly");
                response.set_header("Retry-After", "5");
            }
            catch (const std::exception &error)
            {
                std::fprintf(stderr, "zorvants-board: %s %s: %s\n", request.method.c_str(),
                             request.path.c_str(), error.what());
                Refuse(response, 500, "the board failed");
            }
        });
    // The log names no header and no body, where a token travels.
    server.set_logger(
        [](const httplib::Request &request, const httplib::Response &response)
        {
            // The path comes without its query, so titles and player ids sent as parameters stay
            // out of the log as well.
            std::fprintf(stderr, "%s %s %s %d\n", request.remote_addr.c_str(), request.method.c_str(),
                         request.path.c_str(), response.status);
        });
}
