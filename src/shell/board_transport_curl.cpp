// The desktop's talk with the board of times: libcurl's multi interface on a thread of its own,
// which runs every request at once and never holds up the frame that handed it over.
#include "shell/board_transport.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <curl/curl.h>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;

// A board that does not take the connection in this long is out of reach; a request whose answer
// has not come whole in this long, or that has moved less than lowSpeedBytes a second for
// lowSpeedSeconds, is given up. The request waits in the player's folder and goes again later.
constexpr long connectMilliseconds = 5000;
constexpr long requestMilliseconds = 20000;
constexpr long lowSpeedBytes = 16;
constexpr long lowSpeedSeconds = 8;
// At shutdown the requests under way get this long to end, then are abandoned, and the thread
// this long again to see that they are.
constexpr auto stopGrace = std::chrono::milliseconds(1000);
constexpr auto pollMilliseconds = 100;

struct Transfer
{
    BoardRequest request;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    std::string answer;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
};

// One run of the talking, from the first request to the shutdown. The thread holds it too, so a
// thread that has not ended in time is let go with what it uses.
struct Talk
{
    std::mutex mutex;
    std::condition_variable ended;
    std::deque<BoardRequest> waiting;
    std::vector<BoardAnswer> answers;
    bool stopping = false;
    bool done = false;
    Clock::time_point stopBy;
    std::atomic<bool> abandon{false};
    CURLM *multi = nullptr;
    std::thread thread;
};

std::shared_ptr<Talk> talk;
// The answers of requests no talk could be started for, given with the next take.
std::vector<BoardAnswer> unsent;

size_t TakeBytes(char *bytes, size_t size, size_t count, void *data)
{
    Transfer &transfer = *static_cast<Transfer *>(data);
    const size_t length = size * count;
    if (transfer.answer.size() + length > maxBoardAnswerBytes)
    {
        // Anything but the length taken ends the transfer.
        transfer.tooLarge = true;
        return 0;
    }
    transfer.answer.append(bytes, length);
    return length;
}

int Progress(void *data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Talk *>(data)->abandon.load() ? 1 : 0;
}

std::unique_ptr<Transfer> StartTransfer(Talk &owner, BoardRequest request)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    CURL *easy = curl_easy_init();
    if (easy == nullptr)
    {
        return transfer;
    }
    transfer->easy = easy;
    const BoardRequest &sent = transfer->request;
    curl_easy_setopt(easy, CURLOPT_URL, sent.url.c_str());
    // Only the web's schemes, and no redirect followed: a board is where the player said it is.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMilliseconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, requestMilliseconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, lowSpeedBytes);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBoardAnswerBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, TakeBytes);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &owner);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "zorvants/" ZORVANTS_VERSION);
#if LIBCURL_VERSION_NUM >= 0x075700
    // A name still being looked up is not waited for when the transfer is given up.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    if (sent.method == "POST" || sent.method == "PUT")
    {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, sent.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sent.body.size()));
        if (sent.method == "PUT")
        {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "PUT");
        }
        transfer->headers = curl_slist_append(transfer->headers, "Content-Type: text/plain; charset=utf-8");
        // The body goes at once, without waiting to be asked for it.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    }
    if (!sent.token.empty())
    {
        const std::string authorization = "Authorization: Bearer " + sent.token;
        transfer->headers = curl_slist_append(transfer->headers, authorization.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    return transfer;
}

void EndTransfer(CURLM *multi, Transfer &transfer)
{
    if (transfer.easy != nullptr)
    {
        curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }
    curl_slist_free_all(transfer.headers);
    transfer.headers = nullptr;
}

BoardAnswer AnswerOf(Transfer &transfer, CURLcode result)
{
    BoardAnswer answer;
    answer.id = transfer.request.id;
    if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
    {
        answer.failure = "the answer is larger than " + std::to_string(maxBoardAnswerBytes) + " bytes";
        return answer;
    }
    if (result != CURLE_OK)
    {
        // curl's words name the address and what failed, never a header.
        answer.failure = transfer.error[0] != '\0' ? transfer.error : curl_easy_strerror(result);
        return answer;
    }
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    answer.body = std::move(transfer.answer);
    return answer;
}

void Run(std::shared_ptr<Talk> owner)
{
    Talk &state = *owner;
    std::vector<std::unique_ptr<Transfer>> transfers;
    while (true)
    {
        std::vector<BoardAnswer> answers;
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            while (!state.waiting.empty() && !state.stopping)
            {
                transfers.push_back(StartTransfer(state, std::move(state.waiting.front())));
                state.waiting.pop_front();
                Transfer &started = *transfers.back();
                if (started.easy == nullptr || curl_multi_add_handle(state.multi, started.easy) != CURLM_OK)
                {
                    BoardAnswer answer;
                    answer.id = started.request.id;
                    answer.failure = "no transfer could be started";
                    state.answers.push_back(std::move(answer));
                    EndTransfer(state.multi, started);
                    transfers.pop_back();
                }
            }
            if (state.stopping && (transfers.empty() || Clock::now() >= state.stopBy))
            {
                break;
            }
        }
        int running = 0;
        curl_multi_perform(state.multi, &running);
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(state.multi, &left))
        {
            if (message->msg != CURLMSG_DONE)
            {
                continue;
            }
            for (auto transfer = transfers.begin(); transfer != transfers.end(); ++transfer)
            {
                if ((*transfer)->easy == message->easy_handle)
                {
                    const CURLcode result = message->data.result;
                    answers.push_back(AnswerOf(**transfer, result));
                    EndTransfer(state.multi, **transfer);
                    transfers.erase(transfer);
                    break;
                }
            }
        }
        if (!answers.empty())
        {
            const std::lock_guard<std::mutex> lock(state.mutex);
            for (BoardAnswer &answer : answers)
            {
                state.answers.push_back(std::move(answer));
            }
        }
        curl_multi_poll(state.multi, nullptr, 0, pollMilliseconds, nullptr);
    }
    for (const std::unique_ptr<Transfer> &transfer : transfers)
    {
        EndTransfer(state.multi, *transfer);
    }
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.done = true;
    state.ended.notify_all();
}

bool Start()
{
    // Once for the program, on the main thread, before any thread of curl's runs.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
    {
        return false;
    }
    auto started = std::make_shared<Talk>();
    started->multi = curl_multi_init();
    if (started->multi == nullptr)
    {
        return false;
    }
    started->thread = std::thread(Run, started);
    talk = std::move(started);
    return true;
}
} // namespace

void SendBoardRequest(BoardRequest request)
{
    if (!talk && !Start())
    {
        BoardAnswer answer;
        answer.id = request.id;
        answer.failure = "no connection can be made";
        unsent.push_back(std::move(answer));
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(talk->mutex);
        talk->waiting.push_back(std::move(request));
    }
    curl_multi_wakeup(talk->multi);
}

std::vector<BoardAnswer> TakeBoardAnswers()
{
    std::vector<BoardAnswer> answers;
    answers.swap(unsent);
    if (talk)
    {
        const std::lock_guard<std::mutex> lock(talk->mutex);
        for (BoardAnswer &answer : talk->answers)
        {
            answers.push_back(std::move(answer));
        }
        talk->answers.clear();
    }
    return answers;
}

void StopBoardTransport()
{
    if (!talk)
    {
        return;
    }
    const std::shared_ptr<Talk> ending = std::move(talk);
    talk.reset();
    std::unique_lock<std::mutex> lock(ending->mutex);
    ending->stopping = true;
    ending->stopBy = Clock::now() + stopGrace;
    lock.unlock();
    curl_multi_wakeup(ending->multi);
    lock.lock();
    // The thread ends the transfers past the grace; one that curl holds inside a call is told
    // through the progress callback to give up.
    if (!ending->ended.wait_for(lock, stopGrace * 2, [&] { return ending->done; }))
    {
        ending->abandon = true;
        ending->ended.wait_for(lock, stopGrace, [&] { return ending->done; });
    }
    const bool done = ending->done;
    lock.unlock();
    if (done)
    {
        ending->thread.join();
        curl_multi_cleanup(ending->multi);
    }
    else
    {
        // Stuck past every wait: the game ends without it, and the thread keeps what it uses.
        ending->thread.detach();
    }
}
