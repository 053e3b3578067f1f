/*
 * Runs the board program as a child process and talks to it over HTTP. The constructor starts it
 * on a port the system picks and polls its log until the port shows up there, so clients are of
 * use only once Listening() is true. Kill and Stop end the process and clear the pid, which the
 * destructor checks. The free functions prepare circuits and races from the shipped maps, then
 * sign up players and read boards through a client the caller passes in.
 */
#include "board/board_process.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>

#include "race/circuit_layout.h"
#include "support/child_process.h"
#include "support/driven_race.h"
#include "support/poll.h"
#include "support/text_file.h"

BoardProcess::BoardProcess(const std::filesystem::path &folder, const std::vector<std::string> &options,
                           const std::vector<Variable> &environment)
    : logFile(folder / "board.log")
{
    // A board started again in the folder must not be taken for listening where the last did.
    std::filesystem::remove(logFile);
    ProgramStart start;
    // Port 0 has the system choose a free port, so several boards can run at once; the number
    // chosen is known only from the log.
    start.command = {std::string(ZORVANTS_BINARY_DIR) + "/zorvants-board", "--listen", "127.0.0.1:0"};
    bool database = false;
    for (const std::string &option : options)
    {
        // Only an argument that is exactly this word counts; without one, the SQLite file in the
        // folder is added below.
        database = database || option == "--database";
        start.command.push_back(option);
    }
    if (!database)
    {
        start.command.push_back("--database");
        start.command.push_back((folder / "board.sqlite").string());
    }
    start.environment = environment;
    start.folder = folder.string();
    start.errorFile = logFile.string();
    start.outputFile = (folder / "board.out").string();
    pid = StartProgram(start);
    const std::regex listening("listening on 127\\.0\\.0\\.1:([0-9]+)");
    PollUntil(std::chrono::seconds(20),
              [&]
              {
                  std::smatch found;
                  const std::string log = Log();
                  if (std::regex_search(log, found, listening))
                  {
                      port = std::stoi(found[1]);
                  }
                  return port != 0 || WaitForProgram(pid, std::chrono::milliseconds(0)) != -1;
              });
}

BoardProcess::~BoardProcess()
{
    // Kill and Stop leave -1 here, so a process already ended is not signalled again under a pid
    // the system may have reused.
    if (pid > 0)
    {
        Stop();
    }
}

bool BoardProcess::Listening() const
{
    // Stays true after Kill or Stop, as neither resets the port.
    return port != 0;
}

int BoardProcess::Port() const
{
    return port;
}

std::unique_ptr<httplib::Client> BoardProcess::Client() const
{
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_connection_timeout(5);
    client->set_read_timeout(30);
    client->set_write_timeout(10);
    return client;
}

std::string BoardProcess::Log() const
{
    return ReadWholeFile(logFile);
}

int BoardProcess::Kill()
{
    const int status = StopProgram(pid, SIGKILL, std::chrono::seconds(5));
    pid = -1;
    return status;
}

int BoardProcess::Stop()
{
    const int status = StopProgram(pid, SIGTERM, std::chrono::seconds(10));
    pid = -1;
    return status;
}

TestCircuit ShippedCircuit(const std::string &map)
{
    const ProgramRun run = RunProgram({std::string(ZORVANTS_BINARY_DIR) + "/zorvants-mapcheck", "--layout",
                                       std::string(ZORVANTS_SOURCE_DIR) + "/assets/" + map});
    TestCircuit circuit;
    CircuitLayout layout;
    std::string reason;
    // On failure both fields stay empty, so callers test the id before using the circuit.
    if (run.status == 0 && ReadCircuitLayout(run.output, layout, reason))
    {
        circuit.id = CircuitLayoutId(layout);
        circuit.layoutText = run.output;
    }
    return circuit;
}

std::string RaceOf(const TestCircuit &circuit, int variant)
{
    CircuitLayout layout;
    std::string reason;
    return ReadCircuitLayout(circuit.layoutText, layout, reason) ? DrivenRaceGhost(layout, variant)
                                                                 : std::string();
}

std::string SignUp(httplib::Client &client, const std::string &name)
{
    const httplib::Result answer =
        client.Post("/api/players", nlohmann::json({{"name", name}}).dump(), "application/json");
    // A taken name (409) and a request without an answer both end here as an empty token.
    if (!answer || answer->status != 201)
    {
        return {};
    }
    // With exceptions off, a malformed body parses to a discarded value, which is no object and so
    // gives an empty token.
    const nlohmann::json body = nlohmann::json::parse(answer->body, nullptr, false);
    return body.is_object() && body.contains("token") && body["token"].is_string()
               ? body["token"].get<std::string>()
               : std::string();
}

void ExpectSignedUp(httplib::Client &client, const std::vector<std::string> &names)
{
    std::vector<std::string> lost;
    for (const std::string &name : names)
    {
        const httplib::Result answer =
            client.Post("/api/players", nlohmann::json({{"name", name}}).dump(), "application/json");
        ASSERT_TRUE(answer) << httplib::to_string(answer.error()) << " after " << name;
        // A lost name is signed up anew by this very request, so a second check of the same list
        // would find it taken.
        if (answer->status != 409)
        {
            lost.push_back(name);
        }
    }
    // The message is built only when the expectation fails, so front() and back() never meet an
    // empty list.
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << names.size() << " players signed up are lost, from "
                              << lost.front() << " to " << lost.back();
}

std::vector<std::string> BoardNames(httplib::Client &client, const std::string &circuitId)
{
    std::vector<std::string> names;
    const httplib::Result answer = client.Get("/api/circuits/" + circuitId + "/board");
    if (!answer || answer->status != 200)
    {
        return names;
    }
    const nlohmann::json board = nlohmann::json::parse(answer->body, nullptr, false);
    if (board.is_object() && board.contains("entries") && board["entries"].is_array())
    {
        for (const nlohmann::json &entry : board["entries"])
        {
            if (entry.contains("name") && entry["name"].is_string())
            {
                names.push_back(entry["name"]);
            }
        }
    }
    return names;
}
