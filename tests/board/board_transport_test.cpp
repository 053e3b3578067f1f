// The desktop's transport to a board, against a small server of the test's own that answers as no
// real board would: the token goes in its header alone, a redirect is not followed, a scheme other
// than http and https goes nowhere, an answer past the bound is cut off as no answer, and a
// shutdown with a request held by a server that answers nothing ends, after which a new request
// starts the talking again.
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <thread>

#include "shell/board_transport.h"
#include "support/poll.h"
#include "support/stalling_server.h"
#include "support/web_address.h"

using namespace std::chrono_literals;

namespace
{
// Long enough that finding it in a failure text means it was put there, not matched by chance.
const std::string token = "0123456789abcdef0123456789abcdef";

class BoardTransport : public testing::Test
{
protected:
    // Registers the routes before the server listens, then binds on this thread so that the port
    // is known before any test builds a URL. Listening blocks until stop(), so it gets a thread of
    // its own.
    void SetUp() override
    {
        server.Get("/echo", [](const httplib::Request &request, httplib::Response &response)
                   { response.set_content(Echo(request), "text/plain"); });
        server.Post("/echo", [](const httplib::Request &request, httplib::Response &response)
                    { response.set_content(Echo(request), "text/plain"); });
        server.Put("/echo", [](const httplib::Request &request, httplib::Response &response)
                   { response.set_content(Echo(request), "text/plain"); });
        // Leads to a route that answers 200, so a transport that followed it would show 200 in
        // place of 302.
        server.Get("/redirect", [](const httplib::Request &, httplib::Response &response)
                   { response.set_redirect("/echo"); });
        // Exactly the bound must still be accepted; one byte more, in the next route, must not.
        // Together they fix the limit as inclusive.
        server.Get("/exact", [](const httplib::Request &, httplib::Response &response)
                   { response.set_content(std::string(maxBoardAnswerBytes, 'x'), "text/plain"); });
        server.Get("/larger", [](const httplib::Request &, httplib::Response &response)
                   { response.set_content(std::string(maxBoardAnswerBytes + 1, 'x'), "text/plain"); });
        // Past the bound with no length told in advance.
        server.Get("/streamed",
                   [](const httplib::Request &, httplib::Response &response)
                   {
                       // Chunked sending tells no length, so the bound can only be noticed by
                       // counting what arrives. The captured counter starts at zero for each
                       // response, and the stream ends by itself once more than twice the bound
                       // has been sent.
                       response.set_chunked_content_provider(
                           "text/plain",
                           [sent = size_t{0}](size_t, httplib::DataSink &sink) mutable
                           {
                               const std::string chunk(1 << 20, 'y');
                               sent += chunk.size();
                               sink.write(chunk.data(), chunk.size());
                               if (sent > 2 * maxBoardAnswerBytes)
                               {
                                   sink.done();
                               }
                               return true;
                           });
                   });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serving = std::thread([this] { server.listen_after_bind(); });
    }

    // The transport stops first, while the server it may be talking to still runs. stop() then
    // makes the listening call return, without which join() would wait forever.
    void TearDown() override
    {
        StopBoardTransport();
        server.stop();
        serving.join();
    }

    // Puts method, Authorization header and body in one line. The brackets make a missing header
    // visible: a GET without a token gives "GET [] ".
    static std::string Echo(const httplib::Request &request)
    {
        return request.method + " [" + request.get_header_value("Authorization") + "] " + request.body;
    }

    std::string Url(const std::string &path) const
    {
        return WebAddress("http", "127.0.0.1:") + std::to_string(port) + path;
    }

    // Sends the requests and waits for all their answers, by their ids.
    std::map<uint64_t, BoardAnswer> Answers(const std::vector<BoardRequest> &requests)
    {
        // Answers may come in any order and over several polls, so they gather here by id. Ids
        // must differ within one call: two alike would share an entry, the sizes would never match
        // and the wait would run out.
        std::map<uint64_t, BoardAnswer> answers;
        for (const BoardRequest &request : requests)
        {
            SendBoardRequest(request);
        }
        EXPECT_TRUE(PollUntil(60s,
                              [&]
                              {
                                  for (BoardAnswer &answer : TakeBoardAnswers())
                                  {
                                      answers[answer.id] = std::move(answer);
                                  }
                                  return answers.size() == requests.size();
                              }));
        return answers;
    }

    httplib::Server server;
    std::thread serving;
    int port = 0;
};

TEST_F(BoardTransport, AnswersEachRequestAsTheServerDidOrAsNoAnswer)
{
    struct Case
    {
        const char *what;
        BoardRequest request;
        int status;
        std::string body; // the whole answer, or its start when it ends in "..."
    };
    // The scheme case uses the server's real port and path, so only its scheme stands in the way
    // of an answer.
    const std::vector<Case> cases = {
        {"a read with the token", {1, "GET", Url("/echo"), "", token}, 200, "GET [Bearer " + token + "] "},
        {"a read without one", {2, "GET", Url("/echo"), "", ""}, 200, "GET [] "},
        {"a race",
         {3, "POST", Url("/echo"), "zorvants ghost 2\n", token},
         200,
         "POST [Bearer " + token + "] zorvants ghost 2\n"},
        {"a circuit", {4, "PUT", Url("/echo"), "zorvants layout 1\n", ""}, 200, "PUT [] zorvants layout 1\n"},
        {"a redirect, not followed", {5, "GET", Url("/redirect"), "", token}, 302, "..."},
        {"an answer of the bound",
         {6, "GET", Url("/exact"), "", ""},
         200,
         std::string(maxBoardAnswerBytes, 'x')},
        {"an answer past the bound", {7, "GET", Url("/larger"), "", token}, 0, ""},
        {"a stream past the bound", {8, "GET", Url("/streamed"), "", token}, 0, ""},
        {"another scheme",
         {9, "GET", WebAddress("ftp", "127.0.0.1:") + std::to_string(port) + "/echo", "", token},
         0,
         ""},
        {"a closed port", {10, "POST", WebAddress("http", "127.0.0.1:1/echo"), "body", token}, 0, ""},
    };
    std::vector<BoardRequest> requests;
    for (const Case &c : cases)
    {
        requests.push_back(c.request);
    }
    std::map<uint64_t, BoardAnswer> answers = Answers(requests);
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        // An id that was never answered gets a default entry here instead of stopping the loop, so
        // the other cases are still checked.
        const BoardAnswer &answer = answers[c.request.id];
        EXPECT_EQ(answer.status, c.status) << answer.failure;
        if (c.status == 0)
        {
            // No answer is status 0 with a reason and no body, so the part received before a
            // cut-off must not be handed on.
            EXPECT_FALSE(answer.failure.empty());
            EXPECT_TRUE(answer.body.empty());
        }
        else if (c.body != "...")
        {
            // The body is left unchecked only when the case says exactly "..."; otherwise it must
            // match in full. Comparing inside EXPECT_TRUE and showing 200 characters keeps a body
            // as large as the bound out of the failure output.
            EXPECT_EQ(answer.body.size(), c.body.size());
            EXPECT_TRUE(answer.body == c.body) << answer.body.substr(0, 200);
        }
        EXPECT_EQ(answer.failure.find(token), std::string::npos) << answer.failure;
    }
    // Status 0 also stands for a closed port or a refused scheme, so the reason is what shows that
    // the bound ended these two.
    EXPECT_NE(answers[7].failure.find("larger than"), std::string::npos) << answers[7].failure;
    EXPECT_NE(answers[8].failure.find("larger than"), std::string::npos) << answers[8].failure;
}

TEST_F(BoardTransport, StopsWithARequestHeldAndStartsAgainAtTheNext)
{
    StallingServer silent(StallingServer::Kind::Silent);
    ASSERT_NE(silent.Port(), 0);
    SendBoardRequest(
        {1, "GET", WebAddress("http", "127.0.0.1:") + std::to_string(silent.Port()) + "/", "", token});
    // Waits for the connection, so that the stop below meets a request under way and not one still
    // to be started.
    ASSERT_TRUE(PollUntil(20s, [&] { return silent.Connections() > 0; }));
    // Ends with the request still held: no answer will come for it.
    StopBoardTransport();
    EXPECT_TRUE(TakeBoardAnswers().empty());
    // Sending is all it takes to start again; there is no separate start call. A late answer to
    // request 1 would also bring the map to one entry, which is why the next check asks for id 2
    // by name.
    const std::map<uint64_t, BoardAnswer> answers = Answers({{2, "GET", Url("/echo"), "", ""}});
    ASSERT_EQ(answers.count(2), 1u);
    EXPECT_EQ(answers.at(2).status, 200);
}
} // namespace
