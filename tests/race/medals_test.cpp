// A circuit's medals from its target time and the times its map sets: the defaults rounded up to
// whole seconds without float error, set times kept, the order the medals must keep, and which
// medal a race time earns.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "race/medals.h"

// Medals in a failure read as their four times.
void PrintTo(const Medals &medals, std::ostream *out)
{
    *out << "{" << medals.author << ", " << medals.gold << ", " << medals.silver << ", " << medals.bronze
         << "}";
}

namespace
{

struct MedalsCase
{
    const char *what;
    int32_t author; // hundredths, as every time here
    SetMedalTimes set;
    std::optional<Medals> medals; // none: refused
    const char *reason;           // a part of the refusal's reason
};

TEST(Medals, TheDefaultsAreRoundedUpToWholeSecondsAndSetTimesKeepTheirOrder)
{
    const std::vector<MedalsCase> cases = {
        {"LONG HAUL's target", 6600, {}, Medals{6600, 7000, 8000, 9900}, ""},
        {"FIGURE EIGHT's target", 7100, {}, Medals{7100, 7600, 8600, 10700}, ""},
        // 50 x 1.2 and 100 x 1.2 come out a hair over the whole second in floats.
        {"products that are whole seconds stay", 5000, {}, Medals{5000, 5300, 6000, 7500}, ""},
        {"a hundred seconds", 10000, {}, Medals{10000, 10600, 12000, 15000}, ""},
        {"a minute: 1.5 of it is 90 exactly", 6000, {}, Medals{6000, 6400, 7200, 9000}, ""},
        {"a target in hundredths", 6450, {}, Medals{6450, 6900, 7800, 9700}, ""},
        {"a hundredth over a whole product goes up", 5001, {}, Medals{5001, 5400, 6100, 7600}, ""},
        {"the shortest target", 1, {}, Medals{1, 100, 100, 100}, ""},
        {"the longest target", 8640000, {}, Medals{8640000, 9158400, 10368000, 12960000}, ""},
        {"every medal set", 6000, {6100, 6200, 6300}, Medals{6000, 6100, 6200, 6300}, ""},
        {"set times in hundredths", 6000, {6050, std::nullopt, 9999}, Medals{6000, 6050, 7200, 9999}, ""},
        {"medals set equal to the target", 6000, {6000, 6000, 6000}, Medals{6000, 6000, 6000, 6000}, ""},
        // An unset medal stays between the medals around it, so setting one never refuses another.
        {"a slow gold lifts the default silver",
         6000,
         {8000, std::nullopt, std::nullopt},
         Medals{6000, 8000, 8000, 9000},
         ""},
        {"a fast silver holds the default gold down",
         6000,
         {std::nullopt, 6200, std::nullopt},
         Medals{6000, 6200, 6200, 9000},
         ""},
        {"a fast bronze holds both down",
         6000,
         {std::nullopt, std::nullopt, 6100},
         Medals{6000, 6100, 6100, 6100},
         ""},
        {"a gold faster than the target",
         6000,
         {5999, std::nullopt, std::nullopt},
         std::nullopt,
         "goldTime 59.99 is faster than its targetTime 60"},
        {"a silver faster than the gold",
         6000,
         {7000, 6900, std::nullopt},
         std::nullopt,
         "silverTime 69 is faster than its goldTime 70"},
        {"a bronze faster than the silver, gold unset",
         6000,
         {std::nullopt, 7000, 6950},
         std::nullopt,
         "bronzeTime 69.5 is faster than its silverTime 70"},
        {"a bronze faster than the target",
         6000,
         {std::nullopt, std::nullopt, 5905},
         std::nullopt,
         "bronzeTime 59.05 is faster than its targetTime 60"},
    };
    for (const MedalsCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string reason;
        const std::optional<Medals> medals = MakeMedals(c.author, c.set, reason);
        EXPECT_EQ(medals, c.medals);
        if (!c.medals)
        {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
}

// A race time equal to a medal's earns it; a hundredth slower does not.
TEST(Medals, ATimeEqualToAMedalsEarnsIt)
{
    const Medals medals = {6600, 7000, 8000, 9900};
    const struct
    {
        int32_t time;
        Medal earned;
    } cases[] = {
        {0, Medal::None},      {-5, Medal::None},     {1, Medal::Author},    {6600, Medal::Author},
        {6601, Medal::Gold},   {7000, Medal::Gold},   {7001, Medal::Silver}, {8000, Medal::Silver},
        {8001, Medal::Bronze}, {9900, Medal::Bronze}, {9901, Medal::None},   {INT32_MAX, Medal::None},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(MedalEarned(medals, c.time), c.earned) << c.time;
    }
    // Equal medals are all earned at once.
    EXPECT_EQ(MedalEarned({6000, 6000, 6000, 6000}, 6000), Medal::Author);
}

TEST(Medals, EachMedalLeadsToTheNextAndCountsThoseBelowIt)
{
    const struct
    {
        Medal held;
        Medal next;
        int count;
        const char *name;
    } cases[] = {
        {Medal::None, Medal::Bronze, 0, ""},       {Medal::Bronze, Medal::Silver, 1, "BRONZE"},
        {Medal::Silver, Medal::Gold, 2, "SILVER"}, {Medal::Gold, Medal::Author, 3, "GOLD"},
        {Medal::Author, Medal::None, 4, "AUTHOR"},
    };
    for (const auto &c : cases)
    {
        EXPECT_EQ(NextMedal(c.held), c.next) << c.name;
        EXPECT_EQ(MedalCount(c.held), c.count) << c.name;
        EXPECT_EQ(MedalName(c.held), c.name);
    }
    EXPECT_EQ(MedalCount(Medal::Author), medalKinds);
}

} // namespace
