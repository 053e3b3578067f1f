/*
 * Runs a real board process and checks the status, body and headers of its answers over HTTP. The
 * fixture starts a board in its own scratch folder, registers two circuits and signs up ACE, so
 * its tests begin with a valid token and no races. Tests that need other command-line options or a
 * raw socket start a board themselves. Order matters throughout: a circuit is registered and a
 * player signed up before a race can be ranked, and the limit tests count their requests one by
 * one.
 */
#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include "board/board_process.h"
#include "support/scratch_folder.h"
#include "support/text_file.h"
#include "support/web_address.h"

namespace
{
// Gives null when the request got no answer, and a discarded value when the body is not JSON,
// since the last argument turns parse exceptions off. Neither is an object, so contains() and
// is_object() are false on them and the check fails instead of throwing.
nlohmann::json Json(const httplib::Result &answer)
{
    return answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json();
}

// A board with two shipped circuits on it and one player.
class BoardApi : public testing::Test
{
protected:
    // Brings each test to the same state: board listening, both circuits registered, ACE signed
    // up, no race sent. A failed ASSERT in here makes GoogleTest skip the test body, so no test
    // runs without a client or token.
    void SetUp() override
    {
        ASSERT_TRUE(board.Listening()) << board.Log();
        client = board.Client();
        first = ShippedCircuit("map1.tmx");
        second = ShippedCircuit("circuits/figure8.tmx");
        ASSERT_FALSE(first.id.empty());
        ASSERT_FALSE(second.id.empty());
        for (const TestCircuit *circuit : {&first, &second})
        {
            // The address tells the two circuits apart. Only the first gets a name,
            // percent-encoded, which the board later lists as "LONG HAUL"; the second is
            // registered without the parameter.
            const std::string name = circuit == &first ? "?name=Long%20Haul" : "";
            const httplib::Result put =
                client->Put("/api/circuits/" + circuit->id + name, circuit->layoutText, "text/plain");
            ASSERT_TRUE(put);
            ASSERT_EQ(put->status, 200) << put->body;
        }
        token = SignUp(*client, "ACE");
        ASSERT_FALSE(token.empty());
    }

    // Takes the token itself as its last argument, not a player's name, so a test can send one
    // ghost as several players. The result may hold no answer; check that before reading its
    // status.
    httplib::Result SendRace(const std::string &circuitId, const std::string &ghost, const std::string &as)
    {
        return client->Post("/api/circuits/" + circuitId + "/races", {{"Authorization", "Bearer " + as}},
                            ghost, "text/plain");
    }

    // Must stay above board: members are constructed in the order declared and board takes
    // folder.path. They are destroyed in reverse, so the process object goes before its folder
    // does.
    ScratchFolder folder{"board_api"};
    BoardProcess board{folder.path};
    std::unique_ptr<httplib::Client> client;
    TestCircuit first;
    TestCircuit second;
    std::string token;
};

// Sends each row to the same board and expects the row's status with a JSON object that has a
// string under "error". The rows share the fixture's state, so none may change it: the first
// circuit's board has to be empty at the end.
TEST_F(BoardApi, RefusesBadRequestsWithTheReasonAsJson)
{
    const std::string races = "/api/circuits/" + first.id + "/races";
    struct Case
    {
        const char *what;
        std::string method;
        std::string path;
        std::string body;
        httplib::Headers headers;
        int status;
    };
    // Built inside the test because the rows use ids and a token that exist only after SetUp. The
    // row of brackets is 4 << 20 = 4194304 bytes, the largest body still read, so it has to fail
    // as JSON with 400 and not on its size with 413. Names of 2 and 11 characters are refused,
    // while the 3 of ACE passed in SetUp; "ace" gives 409 because ACE is already taken.
    const std::vector<Case> cases = {
        {"not JSON", "POST", "/api/players", "{\"name\": ", {}, 400},
        {"JSON nested as deep as the body allows",
         "POST",
         "/api/players",
         std::string(4u << 20, '['),
         {},
         400},
        {"JSON but no object", "POST", "/api/players", "[\"ACE\"]", {}, 400},
        {"a name that is a number", "POST", "/api/players", "{\"name\": 123}", {}, 400},
        {"a name too short", "POST", "/api/players", "{\"name\": \"AB\"}", {}, 400},
        {"a name too long", "POST", "/api/players", "{\"name\": \"ABCDEFGHIJK\"}", {}, 400},
        {"a name with a space", "POST", "/api/players", "{\"name\": \"A CE\"}", {}, 400},
        {"a name with a sign of the font", "POST", "/api/players", "{\"name\": \"<ACE>\"}", {}, 400},
        {"a name with a letter the font lacks",
         "POST",
         "/api/players",
         "{\"name\": \"\xc3\x89LAN\"}",
         {},
         400},
        {"a name with markup", "POST", "/api/players", "{\"name\": \"<b>ACE</b>\"}", {}, 400},
        {"a name taken, in other case", "POST", "/api/players", "{\"name\": \"ace\"}", {}, 409},
        {"a race without a token", "POST", races, RaceOf(first), {}, 401},
        {"a race with a wrong token", "POST", races, RaceOf(first), {{"Authorization", "Bearer 0123"}}, 401},
        {"a race with another scheme",
         "POST",
         races,
         RaceOf(first),
         {{"Authorization", "Basic " + token}},
         401},
        {"a race of an unknown circuit",
         "POST",
         "/api/circuits/00ff/races",
         RaceOf(first),
         {{"Authorization", "Bearer " + token}},
         404},
        {"not a ghost", "POST", races, "hello", {{"Authorization", "Bearer " + token}}, 422},
        {"a layout of another id", "PUT", "/api/circuits/" + second.id, first.layoutText, {}, 400},
        {"a circuit's name with markup",
         "PUT",
         "/api/circuits/" + second.id + "?name=%3Cb%3E",
         second.layoutText,
         {},
         400},
        {"a circuit's name too long",
         "PUT",
         "/api/circuits/" + second.id + "?name=" + std::string(25, 'A'),
         second.layoutText,
         {},
         400},
        {"not a layout", "PUT", "/api/circuits/" + first.id, "hello", {}, 400},
        {"the board of an unknown circuit", "GET", "/api/circuits/00ff/board", "", {}, 404},
        {"a count over 100", "GET", "/api/circuits/" + first.id + "/board?count=101", "", {}, 400},
        {"a count of 0", "GET", "/api/circuits/" + first.id + "/board?count=0", "", {}, 400},
        {"a count not a number", "GET", "/api/circuits/" + first.id + "/board?count=1e3", "", {}, 400},
        {"a negative from", "GET", "/api/circuits/" + first.id + "/board?from=-1", "", {}, 400},
        {"a rank with no race", "GET", "/api/circuits/" + first.id + "/races/1", "", {}, 404},
        {"a rank of 0", "GET", "/api/circuits/" + first.id + "/races/0", "", {}, 400},
        {"an unknown path of the API", "GET", "/api/nothing", "", {}, 404},
        {"a page without --web", "GET", "/index.html", "", {}, 404},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        httplib::Result answer = c.method == "GET" ? client->Get(c.path, c.headers)
                                 : c.method == "PUT"
                                     ? client->Put(c.path, c.headers, c.body, "text/plain")
                                     : client->Post(c.path, c.headers, c.body, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << answer->body;
        const nlohmann::json body = Json(answer);
        ASSERT_TRUE(body.is_object()) << answer->body;
        EXPECT_TRUE(body.contains("error") && body["error"].is_string()) << answer->body;
    }
    // None of them reached the board.
    const nlohmann::json entries = Json(client->Get("/api/circuits/" + first.id + "/board"));
    EXPECT_EQ(entries, nlohmann::json({{"entries", nlohmann::json::array()}}));
}

TEST_F(BoardApi, RefusesABodyOverFourMebibytes)
{
    // One byte over the limit: 4194304 + 1 = 4194305. The content is no valid JSON either, so a
    // 413 shows that the size decides before the content does.
    const httplib::Result answer =
        client->Post("/api/players", std::string((4u << 20) + 1, '{'), "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
    EXPECT_TRUE(Json(answer).contains("error"));
    // A body of at most the limit is read (and here refused for what it holds).
    const httplib::Result within =
        client->Post("/api/players", std::string(4u << 20, ' '), "application/json");
    ASSERT_TRUE(within);
    EXPECT_EQ(within->status, 400);
}

TEST_F(BoardApi, GivesTokensThatAreRandomAndKeptOnlyAsHashes)
{
    // Hides the fixture's circuit of the same name; in this test second is a token. The name is
    // sent in lower case and expected back as B0B.
    const std::string second = SignUp(*client, "b0b");
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, token);
    EXPECT_GE(token.size(), 32u); // 128 bits as hexadecimal digits at the least
    // The token sends races; nothing else the board keeps or says holds it.
    const httplib::Result race = SendRace(first.id, RaceOf(first), second);
    ASSERT_TRUE(race);
    EXPECT_EQ(race->status, 200) << race->body;
    EXPECT_EQ(Json(client->Get("/api/circuits/" + first.id + "/board"))["entries"][0]["name"], "B0B");
    // Stopped before its files are read, so they no longer change during the search and whatever
    // the board writes on its way out is searched too.
    ASSERT_EQ(board.Stop(), 0);
    for (const char *file : {"board.sqlite", "board.sqlite-wal", "board.log", "board.out"})
    {
        const std::string contents = ReadWholeFile(folder.path / file);
        for (const std::string &secret : {token, second})
        {
            EXPECT_EQ(contents.find(secret), std::string::npos) << file;
        }
    }
    // The counter-check: the player's name is found in the database file, so the search for the
    // tokens did look at real contents and did not pass on an empty string.
    EXPECT_NE(ReadWholeFile(folder.path / "board.sqlite").find("B0B"), std::string::npos);
}

TEST_F(BoardApi, RanksARaceItReDroveAndKeepsItOnce)
{
    const std::string ghost = RaceOf(first);
    ASSERT_FALSE(ghost.empty());
    const httplib::Result answer = SendRace(first.id, ghost, token);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    const nlohmann::json race = Json(answer);
    ASSERT_TRUE(race["time"].is_number_integer()) << answer->body;
    EXPECT_GT(race["time"].get<int>(), 0);
    EXPECT_EQ(race["rank"], 1);
    // The same race again changes nothing.
    const httplib::Result again = SendRace(first.id, ghost, token);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(Json(again)["rank"], 1);
    const nlohmann::json board = Json(client->Get("/api/circuits/" + first.id + "/board?from=0&count=100"));
    ASSERT_EQ(board["entries"].size(), 1u) << board.dump();
    EXPECT_EQ(board["entries"][0]["rank"], 1);
    EXPECT_EQ(board["entries"][0]["name"], "ACE");
    EXPECT_EQ(board["entries"][0]["time"], race["time"]);
    EXPECT_TRUE(board["entries"][0]["date"].is_string());
    // Its ghost is the race as sent, and the circuit's record is it.
    const httplib::Result kept = client->Get("/api/circuits/" + first.id + "/races/1");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->body, ghost);
    // Without this flag the test would pass when the list is empty or lacks the first circuit, as
    // the loop would then check nothing about it.
    bool listed = false;
    const nlohmann::json circuits = Json(client->Get("/api/circuits"));
    for (const nlohmann::json &circuit : circuits["circuits"])
    {
        if (circuit["id"] == first.id)
        {
            listed = true;
            EXPECT_EQ(circuit["name"], "LONG HAUL");
            EXPECT_EQ(circuit["record"], race["time"]);
            EXPECT_EQ(circuit["holder"], "ACE");
        }
        else
        {
            EXPECT_TRUE(circuit["record"].is_null());
        }
    }
    EXPECT_TRUE(listed);
    // A circuit registered again with its own layout stays as it was.
    const httplib::Result put = client->Put("/api/circuits/" + first.id, first.layoutText, "text/plain");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 200);
    EXPECT_EQ(Json(client->Get("/api/circuits/" + first.id + "/board"))["entries"].size(), 1u);
}

// The standing the title shows: how many players are ranked, the record, the player's own best
// and the race just above it, for the first and the middle of three ranked players, for one who
// sent nothing (the race above is the last one ranked), and on a circuit without races.
TEST_F(BoardApi, GivesACircuitsStandingForAPlayer)
{
    struct Player
    {
        int64_t id = 0;
        std::string token;
    };
    // Keeps the numeric id, which the standing is asked by. A key missing from the answer gives 0
    // or an empty token, and as a player of 0 is refused with 400, a failed sign-up cannot pass
    // for an unranked player below.
    const auto signUp = [&](const std::string &name)
    {
        const nlohmann::json answer =
            Json(client->Post("/api/players", nlohmann::json({{"name", name}}).dump(), "application/json"));
        return Player{answer.value("player", int64_t{0}), answer.value("token", std::string())};
    };
    std::vector<Player> racers = {signUp("BOB"), signUp("CAT"), signUp("DAN")};
    const Player idle = signUp("EVE");
    // RaceOf gets 0, 3 and 6 for BOB, CAT and DAN. The three races have to differ, since a copy of
    // another player's race is refused. Which one is fastest is not assumed; the order is taken
    // from the board's answer.
    for (size_t i = 0; i < racers.size(); i++)
    {
        const httplib::Result race =
            SendRace(first.id, RaceOf(first, static_cast<int>(i) * 3), racers[i].token);
        ASSERT_TRUE(race);
        ASSERT_EQ(race->status, 200) << race->body;
    }
    // The board's own order of them.
    const nlohmann::json entries = Json(client->Get("/api/circuits/" + first.id + "/board"))["entries"];
    ASSERT_EQ(entries.size(), 3u) << entries.dump();
    // Turns an entry of the board into the form the standing uses: rank, name and time, without
    // the date. Ranks start at 1 and the array at 0, so racer(2) reads entries[1].
    const auto racer = [&](size_t rank)
    {
        const nlohmann::json &entry = entries[rank - 1];
        return nlohmann::json({{"rank", rank}, {"name", entry["name"]}, {"time", entry["time"]}});
    };
    // Goes from a rank to a player's id by way of the name. The names stand in the order of
    // signing up, so an index in them is also one in racers: if CAT ranks first, idOf(1) finds
    // index 1 and gives the id of racers[1]. A name not found gives index 3, on which at() throws
    // instead of reading past the end.
    const auto idOf = [&](size_t rank)
    {
        const std::vector<std::string> names = {"BOB", "CAT", "DAN"};
        const size_t index = static_cast<size_t>(
            std::find(names.begin(), names.end(), entries[rank - 1]["name"].get<std::string>()) -
            names.begin());
        return std::to_string(racers.at(index).id);
    };
    const nlohmann::json none;
    struct Case
    {
        const char *what;
        std::string path;
        int status;
        nlohmann::json standing;
    };
    const std::string standing = "/api/circuits/" + first.id + "/standing";
    // The race above is the one at rank - 1: racer(2) for rank 3, none for rank 1. Whoever has no
    // rank, be it EVE, no player at all or the unknown id 999999, gets the last entry, racer(3).
    // The first circuit's record holder has no standing on the second, which has no races. An id
    // that is merely unknown is answered with 200, while BOB and 0 do not count as ids and give
    // 400.
    const std::vector<Case> cases = {
        {"the record holder",
         standing + "?player=" + idOf(1),
         200,
         {{"ranked", 3}, {"record", racer(1)}, {"player", racer(1)}, {"above", none}}},
        {"a player in the middle",
         standing + "?player=" + idOf(2),
         200,
         {{"ranked", 3}, {"record", racer(1)}, {"player", racer(2)}, {"above", racer(1)}}},
        {"the last ranked",
         standing + "?player=" + idOf(3),
         200,
         {{"ranked", 3}, {"record", racer(1)}, {"player", racer(3)}, {"above", racer(2)}}},
        {"a player unranked",
         standing + "?player=" + std::to_string(idle.id),
         200,
         {{"ranked", 3}, {"record", racer(1)}, {"player", none}, {"above", racer(3)}}},
        {"no player",
         standing,
         200,
         {{"ranked", 3}, {"record", racer(1)}, {"player", none}, {"above", racer(3)}}},
        {"a player the board does not know",
         standing + "?player=999999",
         200,
         {{"ranked", 3}, {"record", racer(1)}, {"player", none}, {"above", racer(3)}}},
        {"a circuit without races",
         "/api/circuits/" + second.id + "/standing?player=" + idOf(1),
         200,
         {{"ranked", 0}, {"record", none}, {"player", none}, {"above", none}}},
        {"an unknown circuit", "/api/circuits/00ff/standing", 404, {}},
        {"a player that is no id", standing + "?player=BOB", 400, {}},
        {"a player of 0", standing + "?player=0", 400, {}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const httplib::Result answer = client->Get(c.path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << answer->body;
        if (c.status == 200)
        {
            // Compares the whole object, so a missing or extra key fails too. Rows with another
            // status have an empty standing that is not looked at.
            EXPECT_EQ(Json(answer), c.standing) << answer->body;
        }
        else
        {
            EXPECT_TRUE(Json(answer).contains("error")) << answer->body;
        }
    }
}

TEST_F(BoardApi, RefusesRacesItCannotReDrive)
{
    const std::string ghost = RaceOf(first);
    ASSERT_FALSE(ghost.empty());
    struct Case
    {
        const char *what;
        std::string circuit;
        std::string ghost;
    };
    // A byte changed in the middle of the race: an input, a position or a time the re-drive
    // does not find again.
    std::string altered = ghost;
    // Changes the byte in either case: a '1' becomes '2', anything else becomes '1'. A fixed '1'
    // would leave the race intact where that digit already stood, and the row would then expect a
    // good race to be refused.
    altered[altered.size() / 2] = altered[altered.size() / 2] == '1' ? '2' : '1';
    const std::vector<Case> cases = {
        {"a race of another circuit", second.id, ghost},
        {"an altered race", first.id, altered},
        {"half a race", first.id, ghost.substr(0, ghost.size() / 2)},
        {"an empty body", first.id, ""},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        const httplib::Result answer = SendRace(c.circuit, c.ghost, token);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 422) << answer->body;
        const nlohmann::json body = Json(answer);
        ASSERT_TRUE(body.contains("error")) << answer->body;
        EXPECT_FALSE(body["error"].get<std::string>().empty());
    }
    for (const TestCircuit *circuit : {&first, &second})
    {
        EXPECT_TRUE(Json(client->Get("/api/circuits/" + circuit->id + "/board"))["entries"].empty());
    }
}

// ACE takes the record, then a second player with a valid token of their own sends the same
// frames: first the fetched ghost as it is, then with its start line rewritten to 25 counters
// times 2 boost values, 50 in all.
TEST_F(BoardApi, RefusesAnotherPlayersRaceSentAsOnesOwn)
{
    const std::string ghost = RaceOf(first);
    const httplib::Result own = SendRace(first.id, ghost, token);
    ASSERT_TRUE(own);
    ASSERT_EQ(own->status, 200) << own->body;
    // Anyone may fetch the record's ghost; sending it back does not put them on the board.
    const std::string copier = SignUp(*client, "COPY");
    const httplib::Result copy =
        SendRace(first.id, client->Get("/api/circuits/" + first.id + "/races/1")->body, copier);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->status, 422) << copy->body;
    // Nor does the copy with its start line changed (the frame counter at the start, the boost
    // held): whichever of them the re-drive lets pass, the frames are the record's.
    const size_t start = ghost.find("\nstart ");
    ASSERT_NE(start, std::string::npos) << ghost.substr(0, 200);
    // start is the newline before the word, so searching from there would find that same newline
    // again; hence the + 1. The part replaced includes the leading newline, which the new text
    // brings along, and stops before the closing one, which stays.
    const size_t startEnd = ghost.find('\n', start + 1);
    for (int counter = 0; counter < 25; counter++)
    {
        for (const char *boost : {"0", "1"})
        {
            std::string changed = ghost;
            changed.replace(start, startEnd - start, "\nstart " + std::to_string(counter) + " " + boost);
            // A combination may equal the start line the ghost already has. That is the plain copy
            // sent above, so it is skipped.
            if (changed == ghost)
            {
                continue;
            }
            const httplib::Result answer = SendRace(first.id, changed, copier);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, 422) << counter << " " << boost << ": " << answer->body;
        }
    }
    EXPECT_EQ(Json(client->Get("/api/circuits/" + first.id + "/board"))["entries"].size(), 1u);
}

// Needs a board of its own because the limits are command-line options: 2 races per player and 12
// requests a minute. The requests are counted by hand, so adding or removing one shifts the point
// where the 429 is due.
TEST(BoardLimits, RefusesAPlayerTheirRacesOverTheLimitAndAnAddressItsRequests)
{
    ScratchFolder folder("board_limits");
    BoardProcess board(folder.path, {"--races-per-player", "2", "--requests-per-minute", "12"});
    ASSERT_TRUE(board.Listening()) << board.Log();
    auto client = board.Client();
    const TestCircuit circuit = ShippedCircuit("map1.tmx");
    ASSERT_EQ(client->Put("/api/circuits/" + circuit.id, circuit.layoutText, "text/plain")->status, 200);
    const std::string token = SignUp(*client, "ACE");
    const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
    const std::string races = "/api/circuits/" + circuit.id + "/races";
    // Refused races count: each took a re-drive.
    EXPECT_EQ(client->Post(races, auth, "not a ghost 1", "text/plain")->status, 422);
    EXPECT_EQ(client->Post(races, auth, "not a ghost 2", "text/plain")->status, 422);
    // A proper race this time, not more junk, so the 429 comes from the 2 races already used up
    // and not from what is sent.
    const httplib::Result third = client->Post(races, auth, RaceOf(circuit), "text/plain");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->status, 429);
    EXPECT_TRUE(Json(third).contains("error"));
    // 5 requests so far; the address has 7 more this minute.
    for (int i = 0; i < 7; i++)
    {
        // The PUT, the sign-up and three races, the refused one included, are the first 5. These 7
        // use up the 12, and the thirteenth request below is refused.
        EXPECT_EQ(client->Get("/api/circuits")->status, 200) << i;
    }
    const httplib::Result over = client->Get("/api/circuits");
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 429);
    EXPECT_TRUE(Json(over).contains("error"));
}

// The origin a browser sends for a page served over HTTPS from the host.
std::string PageOrigin(const std::string &host)
{
    return WebAddress("https", host);
}

TEST(BoardWeb, ServesThePagesFolderAndNothingOutsideIt)
{
    ScratchFolder folder("board_web");
    WriteWholeFile(folder.path / "page" / "index.html", "<p>page</p>");
    WriteWholeFile(folder.path / "page" / "game.js", "go();");
    WriteWholeFile(folder.path / "secret.txt", "outside");
    // The link's own path lies within the served folder; only following it shows that it leads
    // outside.
    std::filesystem::create_symlink(folder.path / "secret.txt", folder.path / "page" / "link.txt");
    BoardProcess board(folder.path,
                       {"--web", (folder.path / "page").string(), "--cors", PageOrigin("a.example")});
    ASSERT_TRUE(board.Listening()) << board.Log();
    auto client = board.Client();
    const httplib::Result index = client->Get("/");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->status, 200);
    EXPECT_EQ(index->body, "<p>page</p>");
    const httplib::Result script = client->Get("/game.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->body, "go();");
    EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript");
    // The first three climb out of the folder, plainly or with the dots (%2e) or the slash (%2f)
    // percent-encoded. They are expected to get the same 404 as a missing file, so the answer does
    // not give away that secret.txt exists.
    for (const char *path :
         {"/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt", "/link.txt", "/missing"})
    {
        SCOPED_TRACE(path);
        const httplib::Result answer = client->Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404);
        EXPECT_EQ(answer->body.find("outside"), std::string::npos);
    }
    // Only the origins given may read the board's answers from their pages.
    const httplib::Result allowed = client->Get("/api/circuits", {{"Origin", PageOrigin("a.example")}});
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), PageOrigin("a.example"));
    const httplib::Result other = client->Get("/api/circuits", {{"Origin", PageOrigin("b.example")}});
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
    const httplib::Result preflight = client->Options("/api/players", {{"Origin", PageOrigin("b.example")}});
    ASSERT_TRUE(preflight);
    EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));
}

// The game's page served from another origin sends the player's token, which a browser first asks
// the board about (its preflight); then it must be let read every answer, refusals and the
// request limit's included, to act on them. Another origin's page is told nothing.
TEST(BoardWeb, LetsPagesOfTheGivenOriginsSendTokensAndReadEveryAnswer)
{
    ScratchFolder folder("board_cors");
    BoardProcess board(folder.path, {"--cors", PageOrigin("a.example"), "--requests-per-minute", "8"});
    ASSERT_TRUE(board.Listening()) << board.Log();
    auto client = board.Client();
    // Looks for the word as a substring of a lower-cased copy of the list, so word has to be given
    // in lower case. The inner lambda takes unsigned char because tolower is undefined for most
    // negative values, which a plain char can have.
    const auto contains = [](std::string list, const std::string &word)
    {
        std::transform(list.begin(), list.end(), list.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return list.find(word) != std::string::npos;
    };
    // The flag sets each expectation: 204 with the origin, header and methods granted for
    // a.example, 403 with none of them for b.example. Circuit abc is not registered in this test,
    // and the preflight has to be granted all the same.
    for (const bool allowed : {true, false})
    {
        const std::string origin = PageOrigin(allowed ? "a.example" : "b.example");
        SCOPED_TRACE(origin);
        const httplib::Result preflight =
            client->Options("/api/circuits/abc/races", {{"Origin", origin},
                                                        {"Access-Control-Request-Method", "POST"},
                                                        {"Access-Control-Request-Headers", "authorization"}});
        ASSERT_TRUE(preflight);
        EXPECT_EQ(preflight->status, allowed ? 204 : 403);
        EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), allowed ? origin : "");
        EXPECT_EQ(contains(preflight->get_header_value("Access-Control-Allow-Headers"), "authorization"),
                  allowed);
        for (const char *method : {"post", "put"})
        {
            EXPECT_EQ(contains(preflight->get_header_value("Access-Control-Allow-Methods"), method), allowed)
                << method;
        }
    }
    const httplib::Headers fromThePage = {{"Origin", PageOrigin("a.example")}};
    httplib::Headers withToken = fromThePage;
    withToken.emplace("Authorization", "Bearer 00");
    const httplib::Result unknownPlayer =
        client->Post("/api/circuits/abc/races", withToken, "race", "text/plain");
    const httplib::Result noGhost = client->Get("/api/circuits/abc/races/1", fromThePage);
    for (const httplib::Result *refused : {&unknownPlayer, &noGhost})
    {
        ASSERT_TRUE(*refused);
        EXPECT_GE((*refused)->status, 400);
        EXPECT_EQ((*refused)->get_header_value("Access-Control-Allow-Origin"), PageOrigin("a.example"));
    }
    int limitedStatus = 0;
    std::string limitedOrigin;
    // Stops at the first 429 and keeps that answer's origin header. The bound of 12 lies above the
    // limit of 8, so the limit is due even if the earlier requests did not count, and without one
    // the loop ends in a failed check instead of running on.
    for (int i = 0; i < 12 && limitedStatus != 429; i++)
    {
        const httplib::Result answer = client->Get("/api/circuits", fromThePage);
        ASSERT_TRUE(answer);
        limitedStatus = answer->status;
        limitedOrigin = answer->get_header_value("Access-Control-Allow-Origin");
    }
    EXPECT_EQ(limitedStatus, 429);
    EXPECT_EQ(limitedOrigin, PageOrigin("a.example"));
}

// A client that sends its request's headers and then nothing more is cut off: the board does
// not wait on it for ever, and one that says its body is over the limit is refused before it is
// read.
TEST(BoardTimeouts, CutsOffAClientThatStopsSending)
{
    ScratchFolder folder("board_slow");
    BoardProcess board(folder.path);
    ASSERT_TRUE(board.Listening()) << board.Log();
    // Three ways to stop short: 1 byte sent of 10 announced, none of 99999999 announced, and
    // headers without the blank line that ends them. They are written to a raw socket because an
    // HTTP client would send complete requests.
    for (const std::string request :
         {"POST /api/players HTTP/1.1\r\nHost: b\r\nContent-Length: 10\r\n\r\n{",
          "POST /api/players HTTP/1.1\r\nHost: b\r\nContent-Length: 99999999\r\n\r\n",
          "GET /api/circuits HTTP/1.1\r\nHost: b\r\n"})
    {
        SCOPED_TRACE(request);
        const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(board.Port()));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(connect(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ASSERT_EQ(send(socketFd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
        // Bounds each recv to 30 seconds. If the board kept the connection open, recv would give
        // -1 and the check on got would fail; without the option the test would hang.
        timeval wait{30, 0};
        setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        std::string answer;
        char bytes[4096];
        ssize_t got = 0;
        while ((got = recv(socketFd, bytes, sizeof bytes, 0)) > 0)
        {
            answer.append(bytes, static_cast<size_t>(got));
        }
        // The board closed the connection (recv gave 0, not a time-out).
        EXPECT_EQ(got, 0) << answer;
        close(socketFd);
        // Only the oversized request has to be told why; for the other two the close is enough.
        // The spaces around 413 match it as the status in a line such as "HTTP/1.1 413 ...", not
        // as part of a longer number.
        if (request.find("99999999") != std::string::npos)
        {
            EXPECT_NE(answer.find(" 413 "), std::string::npos) << answer;
        }
    }
}
} // namespace
