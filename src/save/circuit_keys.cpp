#include "save/circuit_records.h"

// The keys are made apart from the reading and writing of their lines: the map check keys the
// circuits it reads, and links no save file.

namespace
{
const char *const scoreKeyPrefix = "best:";
const char *const timeKeyPrefix = "time:";
} // namespace

CircuitKeys CircuitRecordKeys(const std::string &id, const std::string &fileName, bool shipped)
{
    CircuitKeys keys;
    keys.score = shipped ? shippedScoreKey : scoreKeyPrefix + id;
    keys.time = timeKeyPrefix + id;
    keys.legacyScore = shipped ? "" : scoreKeyPrefix + fileName;
    return keys;
}

uint32_t ChoiceBits(const std::string &id)
{
    uint32_t bits = 0;
    const size_t from = id.size() > 8 ? id.size() - 8 : 0;
    for (size_t i = from; i < id.size(); i++)
    {
        const char c = id[i];
        const uint32_t digit =
            c >= 'a' ? static_cast<uint32_t>(c - 'a' + 10) : static_cast<uint32_t>(c - '0');
        bits = (bits << 4) | (digit & 0xF);
    }
    return bits;
}
