// The few words of why a map is refused that the title shows under its name: the reason's first
// clause, in the pixel font's capitals, in two lines of the title's width at most.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/refusal_text.h"
#include "sprites/glyph_layout.h"

namespace
{
struct RefusalCase
{
    const char *reason;
    const char *shown;
};

TEST(ShortRefusal, KeepsTheFirstClauseInTheFontAndTwoLinesOfTheTitle)
{
    const std::vector<RefusalCase> cases = {
        {"the file is not XML: No document element found at byte 8", "THE FILE IS NOT XML"},
        {"the map's orientation is \"isometric\"; the game reads only orthogonal maps",
         "THE MAPS ORIENTATION IS\nISOMETRIC"},
        {"no cp3, though there is a cp4", "NO CP3 THOUGH THERE IS A CP4"},
        {"two objects named \"cp1|x\" <here> - \xc3\xa9t\xc3\xa9", "TWO OBJECTS NAMED CP1 X <HERE>\nT"},
        {"no point named \"start\" in the object group \"checkpoints\" of this map",
         "NO POINT NAMED START IN THE\nOBJECT GROUP CHECKPOINTS OF"},
        {"averyveryveryveryverylongwordindeed and more", "AVERYVERYVERYVERYVERYLONGWORDI\nAND MORE"},
        {"", ""},
        {"  : after the colon", ""},
    };
    for (const RefusalCase &c : cases)
    {
        SCOPED_TRACE(c.reason);
        const std::string shown = ShortRefusal(c.reason);
        EXPECT_EQ(shown, c.shown);
        size_t lineLength = 0;
        size_t lines = shown.empty() ? 0 : 1;
        for (const char ch : shown)
        {
            if (ch == '\n')
            {
                lines++;
                lineLength = 0;
                continue;
            }
            lineLength++;
            EXPECT_LE(lineLength, maxRefusalLineLength);
            EXPECT_TRUE(ch == ' ' || (FindGlyphPlace(ch) != nullptr && !(ch >= 'a' && ch <= 'z'))) << ch;
        }
        EXPECT_LE(lines, maxRefusalLines);
    }
}
} // namespace
