// The title's hints: the controls of Play and of the circuit's choice on the device the player
// used last, named from the controls' table, and "GHOST READY" while the chosen circuit has a
// ghost the race will race and show; and the title's pictures drawn again when either changes.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "race/race_state.h"
#include "raylib.h"
#include "save/ghost_file.h"
#include "shell/circuit_list.h"
#include "shell/title_hints.h"
#include "shell/title_picture.h"
#include "shell/title_picture_testing.h"
#include "shell/title_sprites.h"
#include "state/controls.h"
#include "state/game_state.h"
#include "support/game_stores.h"
#include "support/gl_context.h"
#include "support/raceable_ghost.h"
#include "support/scratch_folder.h"
#include "support/scripted_input.h"
#include "support/text_file.h"

namespace fs = std::filesystem;

namespace
{
const std::string keyboardHint = "ENTER PLAY  LEFT RIGHT CIRCUIT";
const std::string gamepadHint = "A PLAY  DPAD CIRCUIT";
const std::string circuitId = "0f1e2d3c4b5a6978";

class TitleHintsTest : public ::testing::Test
{
protected:
    ScratchFolder scratch{"zorvants-hints"};
    fs::path ghostPath;

    // The title showing the shipped circuit, under the id the ghosts are written for, saving into
    // the scratch folder.
    void SetUp() override
    {
        ASSERT_FALSE(scratch.path.empty());
        ResetGameStores();
        game.saveFileName = (scratch.path / "sav").string();
        game.saveEnabled = true;
        circuitList.entries[circuitList.chosen].read = true;
        circuitList.entries[circuitList.chosen].circuit.id = circuitId;
        ghostPath = scratch.path / "ghosts" / (circuitId + ".ghost");
    }
};

TEST_F(TitleHintsTest, TheKeysAreThoseOfTheDeviceUsedLast)
{
    ScriptedInput input;
    input.gamepads[0].connected = true;
    // Before any control, the keyboard's.
    EXPECT_EQ(CurrentTitleHints().keys, keyboardHint);

    struct Step
    {
        const char *what;
        void (*act)(ScriptedInput &input);
        std::string hint;
    };
    const Step steps[] = {
        {"the south button pressed for Play",
         [](ScriptedInput &script)
         {
             script.gamepads[0].pressed = {GAMEPAD_BUTTON_RIGHT_FACE_DOWN};
             IsActionPressed(Action::Play);
         },
         gamepadHint},
        {"Right pressed for the next circuit",
         [](ScriptedInput &script)
         {
             script.Press(KEY_RIGHT);
             IsActionPressed(Action::NextCircuit);
         },
         keyboardHint},
        {"the stick tilted left",
         [](ScriptedInput &script)
         {
             script.gamepads[0].axes = {{GAMEPAD_AXIS_LEFT_X, -1.0f}};
             IsActionTilted(Action::PreviousCircuit);
         },
         gamepadHint},
        {"W held to accelerate",
         [](ScriptedInput &script)
         {
             script.held = {KEY_W};
             IsActionDown(Action::Accelerate);
         },
         keyboardHint},
        // Asked about, a control that is not on changes nothing.
        {"nothing on, the gamepad asked",
         [](ScriptedInput &script)
         {
             script.held.clear();
             IsActionPressed(Action::Play);
             IsActionTilted(Action::NextCircuit);
         },
         keyboardHint},
    };
    for (const Step &step : steps)
    {
        SCOPED_TRACE(step.what);
        step.act(input);
        EXPECT_EQ(CurrentTitleHints().keys, step.hint);
        input.EndFrame();
        input.gamepads[0].pressed.clear();
        input.gamepads[0].axes.clear();
    }
}

TEST_F(TitleHintsTest, GhostReadyWhileARaceableShownGhostWaitsForTheChosenCircuit)
{
    EXPECT_FALSE(CurrentTitleHints().ghostReady) << "no ghost file yet";

    WriteWholeFile(ghostPath, GhostText(RaceableGhost(circuitId)));
    EXPECT_TRUE(CurrentTitleHints().ghostReady) << "a new ghost file is looked at at once";

    // Hidden with H in a race, the ghost is not raced in sight.
    race.ghost.choiceRead = true;
    race.ghost.shown = false;
    EXPECT_FALSE(CurrentTitleHints().ghostReady) << "the ghost is hidden";
    race.ghost.shown = true;

    // Cut short: the race would refuse it.
    const std::string text = GhostText(RaceableGhost(circuitId));
    WriteWholeFile(ghostPath, text.substr(0, text.size() / 2));
    EXPECT_FALSE(CurrentTitleHints().ghostReady) << "a damaged ghost";

    // Another circuit chosen: its own ghost, none.
    WriteWholeFile(ghostPath, text);
    EXPECT_TRUE(CurrentTitleHints().ghostReady);
    circuitList.entries[circuitList.chosen].circuit.id = "00000000000000ff";
    EXPECT_FALSE(CurrentTitleHints().ghostReady) << "another circuit's ghost";
    circuitList.entries[circuitList.chosen].circuit.id = circuitId;

    // Without a save there are no ghosts.
    game.saveEnabled = false;
    EXPECT_FALSE(CurrentTitleHints().ghostReady) << "saving is off";
}

// The save's "ghost" line counts before the first race has read it.
TEST_F(TitleHintsTest, TheSavesHiddenGhostIsNotReadyBeforeTheFirstRace)
{
    WriteWholeFile(scratch.path / "sav", "ghost||0,0,0,0\n");
    WriteWholeFile(ghostPath, GhostText(RaceableGhost(circuitId)));
    EXPECT_FALSE(CurrentTitleHints().ghostReady);
}

// The hints are part of what the title's pictures are drawn from: a change of device or ghost
// puts them out of date, and the bottom band's text changes with them.
TEST_F(TitleHintsTest, ThePicturesFollowTheHints)
{
    EnsureGlContext();
    RegisterTitleSprites();
    RenderTexture2D target = LoadRenderTexture(GameState::virtualWidth, GameState::virtualHeight);
    const auto render = [&] { return PreparedTitlePicture(target); };
    const auto whiteIn = [](const Image &image, Rectangle strip)
    { return PixelsOfColour(image, strip, WHITE); };
    const auto greenIn = [](const Image &image, Rectangle strip) {
        return PixelsOfColour(image, strip, {0, 228, 48, 255});
    };
    const Rectangle keysRow = {0.0f, 227.0f, 256.0f, 8.0f};
    // Both hints are narrower than the screen: the keyboard's reaches further out than the
    // gamepad's.
    const Rectangle keyboardOnly = {0.0f, 227.0f, 40.0f, 8.0f};
    const Rectangle besidePlay = {95.0f, 50.0f, 88.0f, 8.0f};

    Image keyboard = render();
    EXPECT_GT(whiteIn(keyboard, keysRow), 100);
    EXPECT_GT(whiteIn(keyboard, keyboardOnly), 10);
    EXPECT_EQ(greenIn(keyboard, besidePlay), 0);

    ScriptedInput input;
    input.gamepads[0].connected = true;
    input.gamepads[0].pressed = {GAMEPAD_BUTTON_RIGHT_FACE_DOWN};
    IsActionPressed(Action::Play);
    EXPECT_FALSE(TitlePictureIsCurrent({})) << "the device changed and the picture did not follow";
    Image gamepad = render();
    EXPECT_GT(whiteIn(gamepad, keysRow), 50);
    EXPECT_EQ(whiteIn(gamepad, keyboardOnly), 0);

    WriteWholeFile(ghostPath, GhostText(RaceableGhost(circuitId)));
    EXPECT_FALSE(TitlePictureIsCurrent({})) << "the ghost came and the picture did not follow";
    Image ghost = render();
    EXPECT_GT(greenIn(ghost, besidePlay), 50);

    UnloadImage(keyboard);
    UnloadImage(gamepad);
    UnloadImage(ghost);
    UnloadRenderTexture(target);
    UnloadTitlePictures();
}
} // namespace
