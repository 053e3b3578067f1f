/*
 * Works out a circuit's medal times in hundredths of a second and tells which medal a race time
 * earns. MakeMedals first checks the times the map sets against each other, then fills the gaps
 * from percentages of the author's time, so that no medal is faster than a better one. MedalEarned
 * relies on that order when it looks from the best medal down.
 */
#include "race/medals.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{
constexpr int64_t hundredthsPerSecond = 100;

struct MedalRule
{
    Medal medal;
    const char *property; // the map's property that sets it
    // Share of the author's time for the default: 106 means six percent slower.
    int32_t factorPercent;
};

// Best first, as they are made: each one's default is held below the one above.
constexpr std::array<MedalRule, 3> setMedals = {{
    {Medal::Gold, "goldTime", 106},
    {Medal::Silver, "silverTime", 120},
    {Medal::Bronze, "bronzeTime", 150},
}};

std::optional<int32_t> SetTime(const SetMedalTimes &set, Medal medal)
{
    switch (medal)
    {
        case Medal::Gold:
            return set.gold;
        case Medal::Silver:
            return set.silver;
        case Medal::Bronze:
            return set.bronze;
        default:
            return std::nullopt;
    }
}

} // namespace

// Drops trailing zeros of the fraction, and the point with it for whole seconds: 6200 gives 62,
// 6250 gives 62.5 and 6205 gives 62.05.
std::string SecondsText(int32_t hundredths)
{
    std::string text = std::to_string(hundredths / 100);
    if (hundredths % 100 != 0)
    {
        const int32_t rest = hundredths % 100;
        text += (rest < 10 ? ".0" : ".") + std::to_string(rest);
        while (text.back() == '0')
        {
            text.pop_back();
        }
    }
    return text;
}

// An author's time of 6230 at 106 percent is 660380, which rounds up to 67 seconds and returns
// 6700. The product is 64 bits wide, and the result is capped at the largest int32_t.
int32_t DefaultMedalTime(int32_t author, int32_t factorPercent)
{
    // In ten-thousandths of a second, a whole number: round up to the next whole second.
    const int64_t product = static_cast<int64_t>(author) * factorPercent;
    const int64_t perSecond = hundredthsPerSecond * 100;
    const int64_t seconds = (product + perSecond - 1) / perSecond;
    return static_cast<int32_t>(
        std::min<int64_t>(seconds * hundredthsPerSecond, std::numeric_limits<int32_t>::max()));
}

// Returns nullopt and fills reason when a set time is faster than a better one; equal times pass.
// On success reason is left untouched.
std::optional<Medals> MakeMedals(int32_t author, const SetMedalTimes &set, std::string &reason)
{
    // Every set time against the author's and the better set ones first, so the reason names
    // the times the map's author wrote.
    const char *better = "targetTime";
    int32_t betterTime = author;
    for (const MedalRule &rule : setMedals)
    {
        const std::optional<int32_t> time = SetTime(set, rule.medal);
        if (!time)
        {
            continue;
        }
        if (*time < betterTime)
        {
            reason = std::string("the map's ") + rule.property + " " + SecondsText(*time) +
                     " is faster than its " + better + " " + SecondsText(betterTime);
            return std::nullopt;
        }
        // Unset medals are skipped, so a set bronze is compared with gold when silver is missing.
        better = rule.property;
        betterTime = *time;
    }

    std::array<int32_t, setMedals.size()> times = {};
    int32_t above = author;
    for (size_t i = 0; i < setMedals.size(); i++)
    {
        const MedalRule &rule = setMedals[i];
        int32_t time = 0;
        if (const std::optional<int32_t> given = SetTime(set, rule.medal))
        {
            time = *given;
        }
        else
        {
            // Rounding or a slow set time above can overtake a default: with silver set to 9500
            // and an author's time of 6000, bronze's 9000 is raised to 9500.
            time = std::max(DefaultMedalTime(author, rule.factorPercent), above);
            for (size_t j = i + 1; j < setMedals.size(); j++)
            {
                if (const std::optional<int32_t> below = SetTime(set, setMedals[j].medal))
                {
                    // The default must not be slower than the next set time below: author 6000
                    // gives gold 6400, but a silver set to 6100 pulls it down to 6100. The nearest
                    // set one is enough, as the check above proved the later ones are no faster.
                    time = std::min(time, *below);
                    break;
                }
            }
        }
        times[i] = time;
        above = time;
    }
    return Medals{author, times[0], times[1], times[2]};
}

const char *MedalProperty(Medal medal)
{
    for (const MedalRule &rule : setMedals)
    {
        if (rule.medal == medal)
        {
            return rule.property;
        }
    }
    return "targetTime";
}

int32_t MedalTime(const Medals &medals, Medal medal)
{
    switch (medal)
    {
        case Medal::Author:
            return medals.author;
        case Medal::Gold:
            return medals.gold;
        case Medal::Silver:
            return medals.silver;
        case Medal::Bronze:
            return medals.bronze;
        case Medal::None:
            break;
    }
    return 0;
}

Medal MedalEarned(const Medals &medals, int32_t time)
{
    if (time <= 0)
    {
        return Medal::None;
    }
    // Best first, so the first limit met is the best medal earned; a time equal to the limit earns
    // it.
    for (const Medal medal : {Medal::Author, Medal::Gold, Medal::Silver, Medal::Bronze})
    {
        if (time <= MedalTime(medals, medal))
        {
            return medal;
        }
    }
    return Medal::None;
}

Medal NextMedal(Medal held)
{
    // Counts on Medal's values rising one by one from None to Author, so reordering them would
    // break this and MedalCount. Author is handled apart because nothing follows it.
    return held == Medal::Author ? Medal::None : static_cast<Medal>(static_cast<int>(held) + 1);
}

std::string MedalName(Medal medal)
{
    switch (medal)
    {
        case Medal::Author:
            return "AUTHOR";
        case Medal::Gold:
            return "GOLD";
        case Medal::Silver:
            return "SILVER";
        case Medal::Bronze:
            return "BRONZE";
        case Medal::None:
            break;
    }
    return "";
}

int MedalCount(Medal held)
{
    return static_cast<int>(held);
}
