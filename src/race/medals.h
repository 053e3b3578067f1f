#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The medals of a circuit whose map sets a target time: author (the target itself), gold, silver
// and bronze, each a race time to equal or beat. Times are in hundredths of a second, as the race
// clock shows them, so a medal is won or not exactly as the player reads the two times.

// Worst first, so a better medal compares greater.
enum class Medal
{
    None,
    Bronze,
    Silver,
    Gold,
    Author,
};

constexpr int medalKinds = 4;

struct Medals
{
    int32_t author = 0;
    int32_t gold = 0;
    int32_t silver = 0;
    int32_t bronze = 0;

    bool operator==(const Medals &) const = default;
};

// The times a map may set for gold, silver and bronze, in hundredths; the rest take defaults.
struct SetMedalTimes
{
    std::optional<int32_t> gold;
    std::optional<int32_t> silver;
    std::optional<int32_t> bronze;
};

// A time in hundredths as seconds, exactly and as short as it goes: 66, 64.5, 65.25, as a map's
// author writes them.
std::string SecondsText(int32_t hundredths);

// The default of a medal: the author's time times factorPercent / 100, rounded up to a whole
// second. A product that is a whole second already stays as it is (60 s x 1.5 is 90 s); the sum
// is done in whole numbers, so no float error turns 50 s x 1.2 into 61 s.
int32_t DefaultMedalTime(int32_t author, int32_t factorPercent);

// The medals of an author's time and the times the map sets. A set time must not be faster than
// the author's or than a better medal the map sets, else none, with the reason in a few words; a
// medal left unset takes its default (author x 1.06, x 1.2, x 1.5), kept no faster than the medal
// above it and no slower than a set one below it.
std::optional<Medals> MakeMedals(int32_t author, const SetMedalTimes &set, std::string &reason);

// The map property that sets the medal's time: "goldTime", "silverTime", "bronzeTime", and
// "targetTime" for the author's.
const char *MedalProperty(Medal medal);

// The medal's time.
int32_t MedalTime(const Medals &medals, Medal medal);

// The best medal a race time (hundredths; 0 and below is no time) earns: one whose time it equals
// or beats.
Medal MedalEarned(const Medals &medals, int32_t time);

// The medal above the one held, or None when the author's is held.
Medal NextMedal(Medal held);

// "AUTHOR", "GOLD", "SILVER", "BRONZE"; empty for None.
std::string MedalName(Medal medal);

// How many medals a holder of this one has: the author's counts all four.
int MedalCount(Medal held);
