#include "shell/board_transport.h"

// The page's talking to the board: the browser's own requests through emscripten's fetch, whose
// callbacks come on the main thread between frames, so nothing here waits or locks. The desktop
// has its own file; this one is the page's only (the whole file is empty elsewhere).
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace
{
constexpr unsigned long answerMilliseconds = 20000;

// One request in the air: what it carries must stay until the browser is done with it.
struct Flight
{
    uint64_t id = 0;
    std::string body;
    double started = 0.0;
    emscripten_fetch_t *fetch = nullptr; // once the fetch has returned it
};

std::vector<std::unique_ptr<Flight>> flights;
std::vector<BoardAnswer> answers;
bool stopping = false;

// clang-format off
// An address the browser's request takes without throwing: http or https, as the URL parser
// reads it.
EM_JS(int, FetchableAddress, (const char *address), {
    try {
        const url = new URL(UTF8ToString(address));
        return (url.protocol === 'http:' || url.protocol === 'https:') ? 1 : 0;
    } catch (error) {
        return 0;
    }
});

// Stops a request under way, so what the board still sends is not kept; emscripten's fetch has no
// call of its own that does (closing one under way leaves the browser's request running).
EM_JS(int, AbandonFetch, (unsigned int id), {
    const request = (typeof Fetch === 'object' && Fetch.xhrs) ? Fetch.xhrs[id - 1] : undefined;
    if (!request) {
        return 0;
    }
    request.abort();
    return 1;
});
// clang-format on

// A header value the browser takes: printable ASCII, no line breaks.
bool PlainHeaderText(const std::string &text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
}

Flight *FlightOf(emscripten_fetch_t *fetch)
{
    return static_cast<Flight *>(fetch->userData);
}

void Forget(Flight *flight)
{
    flights.erase(std::remove_if(flights.begin(), flights.end(),
                                 [flight](const std::unique_ptr<Flight> &f) { return f.get() == flight; }),
                  flights.end());
}

// Hands the answer over and lets the request go.
void Land(emscripten_fetch_t *fetch, BoardAnswer answer)
{
    Flight *flight = FlightOf(fetch);
    answer.id = flight->id;
    answers.push_back(std::move(answer));
    emscripten_fetch_close(fetch);
    Forget(flight);
}

BoardAnswer NoAnswer(const char *why)
{
    BoardAnswer answer;
    answer.failure = why;
    return answer;
}

// The board's answer, whatever its status; an emscripten_fetch_t holds the HTTP status of an answer
// that came, 0 (or all ones when closed early) when none did.
void Answered(emscripten_fetch_t *fetch)
{
    if (stopping)
    {
        return;
    }
    const bool came = fetch->status != 0 && fetch->status != 0xffff;
    if (!came)
    {
        const double waited = emscripten_get_now() - FlightOf(fetch)->started;
        Land(fetch, NoAnswer(waited >= answerMilliseconds * 0.9 ? "board too slow" : "board unreachable"));
        return;
    }
    if (fetch->numBytes > maxBoardAnswerBytes)
    {
        Land(fetch, NoAnswer("board's answer too large"));
        return;
    }
    BoardAnswer answer;
    answer.status = fetch->status;
    if (fetch->data != nullptr)
    {
        answer.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    Land(fetch, std::move(answer));
}

// An answer that says, or shows, it is larger than any the game takes is stopped there, so the
// page never holds more of it than has come so far.
void Progressed(emscripten_fetch_t *fetch)
{
    if (stopping || (fetch->totalBytes <= maxBoardAnswerBytes && fetch->dataOffset <= maxBoardAnswerBytes))
    {
        return;
    }
    if (AbandonFetch(fetch->id) != 0)
    {
        Land(fetch, NoAnswer("board's answer too large"));
    }
}
} // namespace

void SendBoardRequest(BoardRequest request)
{
    auto flight = std::make_unique<Flight>();
    flight->id = request.id;
    flight->body = std::move(request.body);
    flight->started = emscripten_get_now();
    const bool knownMethod = request.method == "GET" || request.method == "POST" || request.method == "PUT";
    if (!knownMethod || !FetchableAddress(request.url.c_str()))
    {
        BoardAnswer answer = NoAnswer("not a board address");
        answer.id = request.id;
        answers.push_back(std::move(answer));
        return;
    }
    if (!request.token.empty() && !PlainHeaderText(request.token))
    {
        BoardAnswer answer = NoAnswer("the player's token is damaged");
        answer.id = request.id;
        answers.push_back(std::move(answer));
        return;
    }

    emscripten_fetch_attr_t attributes;
    emscripten_fetch_attr_init(&attributes);
    std::strncpy(attributes.requestMethod, request.method.c_str(), sizeof attributes.requestMethod - 1);
    // Into memory only, never the browser's storage.
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attributes.timeoutMSecs = answerMilliseconds;
    attributes.onsuccess = Answered;
    attributes.onerror = Answered;
    attributes.onprogress = Progressed;
    attributes.userData = flight.get();
    // The fetch copies the headers before it returns.
    const std::string authorization = "Bearer " + request.token;
    const char *withToken[] = {"Authorization", authorization.c_str(), nullptr};
    if (!request.token.empty())
    {
        attributes.requestHeaders = withToken;
    }
    if (request.method != "GET" && !flight->body.empty())
    {
        attributes.requestData = flight->body.data();
        attributes.requestDataSize = flight->body.size();
    }
    // The browser may answer before the fetch returns (a request it refuses at once), so the
    // flight is listed first.
    Flight *listed = flight.get();
    flights.push_back(std::move(flight));
    emscripten_fetch_t *fetch = emscripten_fetch(&attributes, request.url.c_str());
    const bool inTheAir =
        std::any_of(flights.begin(), flights.end(),
                    [listed](const std::unique_ptr<Flight> &f) { return f.get() == listed; });
    if (fetch == nullptr && inTheAir)
    {
        Forget(listed);
        BoardAnswer answer = NoAnswer("board unreachable");
        answer.id = request.id;
        answers.push_back(std::move(answer));
    }
    else if (inTheAir)
    {
        listed->fetch = fetch;
    }
}

std::vector<BoardAnswer> TakeBoardAnswers()
{
    return std::exchange(answers, {});
}

// A page cannot wait for anything: what is under way is stopped now. The races it carried wait in
// the player's folder for the next start.
void StopBoardTransport()
{
    stopping = true;
    for (const std::unique_ptr<Flight> &flight : flights)
    {
        if (flight->fetch != nullptr)
        {
            AbandonFetch(flight->fetch->id);
            emscripten_fetch_close(flight->fetch);
        }
    }
    flights.clear();
    answers.clear();
    stopping = false;
}
#endif
