/*
 * Spreads calls over several stores so that threads can work at the same time while each store
 * serves one call at a time. The public methods wrap their call in a lambda and hand it to Lent,
 * which waits for an idle store, takes it and makes the call without holding the lock. Loan's
 * destructor then puts the store back and wakes one waiting thread. The mutex guards the idle list
 * alone, as the list of stores does not change after construction.
 */
#include "board/board_store_pool.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace
{
class BoardStorePool : public BoardStore
{
public:
    // Needs at least one store, since a call on an empty pool would wait forever.
    explicit BoardStorePool(std::vector<std::unique_ptr<BoardStore>> stores) : stores(std::move(stores))
    {
        // The parameter of the same name has been moved from by now, so the member is named
        // through this.
        for (size_t i = 0; i < this->stores.size(); i++)
        {
            idle.push_back(i);
        }
    }

    std::optional<int64_t> AddPlayer(const std::string &name, const std::string &tokenHash,
                                     const std::string &date) override
    {
        return Lent([&](BoardStore &store) { return store.AddPlayer(name, tokenHash, date); });
    }

    std::optional<int64_t> FindPlayer(const std::string &tokenHash) override
    {
        return Lent([&](BoardStore &store) { return store.FindPlayer(tokenHash); });
    }

    void AddCircuit(const std::string &id, const std::string &name, const std::string &layout,
                    const std::string &date) override
    {
        Lent([&](BoardStore &store) { store.AddCircuit(id, name, layout, date); });
    }

    std::optional<std::string> FindCircuit(const std::string &id) override
    {
        return Lent([&](BoardStore &store) { return store.FindCircuit(id); });
    }

    std::optional<RaceStanding> SameRace(const std::string &circuitId, int64_t player,
                                         const std::string &ghostHash) override
    {
        return Lent([&](BoardStore &store) { return store.SameRace(circuitId, player, ghostHash); });
    }

    bool CountRace(int64_t player, const std::string &since, const std::string &date, int limit) override
    {
        return Lent([&](BoardStore &store) { return store.CountRace(player, since, date, limit); });
    }

    RaceStanding KeepRace(const DrivenRace &race) override
    {
        return Lent([&](BoardStore &store) { return store.KeepRace(race); });
    }

    std::vector<BoardEntry> Board(const std::string &circuitId, int64_t from, int64_t count) override
    {
        return Lent([&](BoardStore &store) { return store.Board(circuitId, from, count); });
    }

    std::optional<std::string> Ghost(const std::string &circuitId, int64_t rank) override
    {
        return Lent([&](BoardStore &store) { return store.Ghost(circuitId, rank); });
    }

    std::vector<CircuitSummary> Circuits() override
    {
        return Lent([&](BoardStore &store) { return store.Circuits(); });
    }

    CircuitStanding Standing(const std::string &circuitId, std::optional<int64_t> player) override
    {
        return Lent([&](BoardStore &store) { return store.Standing(circuitId, player); });
    }

private:
    // Gives the store back however the call ends, a database out of reach included.
    struct Loan
    {
        BoardStorePool &pool;
        size_t index;

        ~Loan()
        {
            {
                // The list had room for every index at construction, so this push allocates
                // nothing and cannot throw from the destructor. The lock ends before the notify,
                // so the woken thread does not run straight into it.
                const std::lock_guard<std::mutex> lock(pool.mutex);
                pool.idle.push_back(index);
            }
            pool.returned.notify_one();
        }
    };

    // The return type follows the call's own, which lets AddCircuit's lambda return nothing
    // through the same path.
    template <typename Call> auto Lent(Call call) -> decltype(call(std::declval<BoardStore &>()))
    {
        std::unique_lock<std::mutex> lock(mutex);
        returned.wait(lock, [this] { return !idle.empty(); });
        const Loan loan{*this, idle.back()};
        idle.pop_back();
        // Must come before the call: it lets other threads borrow meanwhile, and loan is destroyed
        // before lock, so its destructor would otherwise wait for a mutex this thread still holds.
        lock.unlock();
        return call(*stores[loan.index]);
    }

    std::vector<std::unique_ptr<BoardStore>> stores;
    std::mutex mutex;
    std::condition_variable returned;
    // Indexes into stores that are free; a lent index is held by its Loan instead. The one
    // returned last is lent first.
    std::vector<size_t> idle;
};
} // namespace

std::unique_ptr<BoardStore> PoolOfStores(std::vector<std::unique_ptr<BoardStore>> stores)
{
    return std::make_unique<BoardStorePool>(std::move(stores));
}
