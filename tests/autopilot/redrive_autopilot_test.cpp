// Races of every shipped circuit and of the kit's template, driven whole through the real frame
// steps, kept as their ghosts, and driven again from the ghosts' inputs on the circuits' layouts
// without the game: every frame comes to the ghost's position and heading, and the time, the laps
// and the hits are the race's. Pauses and a window without the focus are inputs the ghost keeps.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "autopilot/autopilot_race.h"
#include "race/circuit_layout.h"
#include "race/race_redrive.h"
#include "race/race_state.h"
#include "race/start_count.h"
#include "save/ghost_text.h"
#include "shell/circuit_option.h"
#include "shell/frame_drawing.h"
#include "shell/game_loading.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "tiled/map_model.h"

namespace
{
class RedriveAutopilotTest : public AutopilotRaceTest
{
protected:
    // The race screen of the map's circuit (the shipped one for none), its count to come.
    void StartOn(const std::string &mapPath)
    {
        ResetGameStores();
        OpenVirtualScreen();
        ASSERT_TRUE(LoadGame());
        FinishLoading();
        if (!mapPath.empty())
        {
            std::string refused;
            ASSERT_TRUE(ChooseCircuit(mapPath, refused)) << refused;
            LoadCircuitMap();
        }
        ClickPlay();
        RunWhileOn(ScreenState::Title, 1.0f);
        ASSERT_EQ(game.screen, ScreenState::Race);
    }

    // The race just finished as the ghost the game keeps of it.
    static std::string FinishedGhost()
    {
        const RaceRecord &record = race.record;
        EXPECT_EQ(record.lapEnds.size(), 3u);
        Ghost ghost;
        ghost.circuitId = race.circuit.id;
        ghost.time = record.lapEnds.empty() ? 0 : record.lapEnds.back();
        for (size_t i = 0; i < ghost.laps.size() && i < record.lapEnds.size(); i++)
        {
            ghost.laps[i] = record.lapEnds[i] - (i == 0 ? 0 : record.lapEnds[i - 1]);
        }
        ghost.hits = record.hits;
        ghost.frames = record.frames;
        ghost.inputs = record.inputs;
        ghost.startFrameCounter = record.startFrameCounter;
        ghost.boostAtStart = record.boostAtStart;
        return GhostText(ghost);
    }

    // The race driven again on the layout of the circuit raced: accepted, to the frame.
    static void ExpectDrivenAgain(const std::string &ghostText)
    {
        const CircuitLayout layout = CircuitLayoutOf(race.circuit, RayTiled::tiledMap.surfaces);
        ASSERT_EQ(CircuitLayoutId(layout), race.circuit.id);
        const RedriveVerdict verdict = RedriveRace(layout, ghostText);
        EXPECT_TRUE(verdict.accepted) << verdict.reason;
        EXPECT_EQ(verdict.reason, "");
        EXPECT_EQ(verdict.raceFrames, game.raceFrames);
        EXPECT_EQ(verdict.timeHundredths, race.record.lapEnds.back());
        EXPECT_EQ(verdict.lapEnds, race.record.lapEnds);
    }
};

TEST_F(RedriveAutopilotTest, EveryShippedCircuitsRaceIsDrivenAgainToTheFrame)
{
    for (const char *map : {"", "assets/circuits/figure8.tmx", "assets/circuits/sandtrap.tmx",
                            "assets/kit/circuit-template.tmx"})
    {
        SCOPED_TRACE(*map == '\0' ? "LONG HAUL" : map);
        StartOn(map);
        int raceFrames = 0;
        DriveRace(raceFrames);
        ASSERT_TRUE(game.transitionActive) << "the autopilot got lost on lap " << game.lap;
        const std::string ghost = FinishedGhost();
        ExpectDrivenAgain(ghost);
        std::printf("%s: %d frames driven again to the frame\n", *map == '\0' ? "LONG HAUL" : map,
                    game.raceFrames);
    }
}

// The pause stops the race while the frame counter, which the speed steps follow, runs on, and the
// frame that ends it sets the top speed the race goes on with; a window without the focus drives
// nothing while the clock runs. The ghost keeps both, and the race is driven again to the frame.
TEST_F(RedriveAutopilotTest, PausesAndAWindowWithoutTheFocusAreDrivenAgain)
{
    StartOn("assets/circuits/figure8.tmx");
    ASSERT_EQ(RunStartCount(), countHeldFrames);
    struct Hold
    {
        int atRaceFrame;
        int frames;
        bool paused; // else the window loses the focus
        bool boost;  // held on the frames of the pause
    };
    // Pauses of fewer frames than the counter's cycle and of more, with the boost held and not.
    const Hold holds[] = {
        {60, 7, true, false}, {200, 40, true, true}, {330, 12, false, false}, {500, 26, true, true}};
    int raceFrames = 0;
    for (const Hold &hold : holds)
    {
        while (game.raceFrames < hold.atRaceFrame && !game.transitionActive && raceFrames < frameLimit)
        {
            script.held = AutopilotKeys();
            Frame();
            raceFrames++;
        }
        if (hold.paused)
        {
            script.Press(KEY_ESCAPE);
            Frame();
            ASSERT_TRUE(game.paused);
            for (int frame = 0; frame < hold.frames - 1; frame++)
            {
                script.held = hold.boost ? std::set<int>{KEY_LEFT_SHIFT} : std::set<int>{};
                Frame();
            }
            script.held = hold.boost ? std::set<int>{KEY_LEFT_SHIFT} : std::set<int>{};
            script.Press(KEY_ESCAPE);
            Frame();
            ASSERT_FALSE(game.paused);
        }
        else
        {
            script.focused = false;
            for (int frame = 0; frame < hold.frames; frame++)
            {
                Frame();
            }
            script.focused = true;
        }
    }
    while (!game.transitionActive && raceFrames < frameLimit)
    {
        script.held = AutopilotKeys();
        Frame();
        raceFrames++;
    }
    ASSERT_TRUE(game.transitionActive) << "the autopilot got lost on lap " << game.lap;
    const std::string ghost = FinishedGhost();
    EXPECT_NE(ghost.find("p7\n"), std::string::npos) << "the seven frames after the one it was pressed in";
    EXPECT_NE(ghost.find("p40x\n"), std::string::npos);
    EXPECT_NE(ghost.find("p26x\n"), std::string::npos);
    EXPECT_NE(ghost.find(" u\n"), std::string::npos);
    ExpectDrivenAgain(ghost);
}
} // namespace
