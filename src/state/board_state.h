#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the screens show of the board of times, and what they ask of it. The board's session
// (shell/board_session.h) writes the answers here on the main thread; the title, the race and
// the finish read them, and leave the player's requests here for the session's next frame. With
// no board in use (`active` false) nothing of the board shows and no connection is opened.

// Whose ghost the next race shows.
enum class GhostChoice
{
    PlayerBest,  // the player's own best race on the circuit, ghosts/<id>.ghost
    BoardRecord, // the board's rank 1
    RaceAbove,   // the ranked race just above the player's
};

// A ranked race on the board; rank 0 when there is none.
struct BoardRacer
{
    int32_t rank = 0;
    std::string name;
    int32_t time = 0; // hundredths of a second
};

// One circuit's place on the board, as the board last answered.
struct BoardStanding
{
    bool answered = false;
    int32_t ranked = 0; // players ranked on the circuit
    BoardRacer record;
    BoardRacer player; // the player's own best, when ranked
    BoardRacer above;  // the race just above the player's (the last ranked one while unranked)
};

struct BoardState
{
    bool active = false;
    std::string address;    // the board in use, as the player gave it
    std::string playerName; // the player's name on that board; empty until signed up
    // A finished race waits for the player's name: the title asks for it.
    bool nameWanted = false;
    // Why the board refused the last name given, in the pixel font's letters ("NAME TAKEN").
    std::string nameRefusal;

    // The circuit the title shows, as its id; the session fetches its standing when it changes,
    // at most once a minute a circuit.
    std::string chosenCircuit;
    BoardStanding chosen;
    GhostChoice ghostChoice = GhostChoice::PlayerBest;
    // The downloaded ghosts of the chosen circuit's record and of the race above the player's;
    // empty until they are kept.
    std::string recordGhostPath;
    std::string aboveGhostPath;

    // The last finished race as the board answered it.
    bool lastRaceSent = false;     // sent, or waiting to be
    bool lastRaceAnswered = false; // ranked: the three figures below hold
    int32_t lastRaceTime = 0;
    int32_t lastRaceRank = 0;
    int32_t lastRaceRanked = 0;

    // The player's requests from the title, taken by the session on its next frame.
    std::optional<std::string> enteredName;
    std::optional<std::string> enteredAddress; // empty text: leave the board
};

extern BoardState board;
