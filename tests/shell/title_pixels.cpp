/*
 * Compares one pixel with a colour by red, green and blue only, each difference taken as an
 * absolute value; alpha is neither compared nor shown in the failure text.
 */
#include "shell/title_pixels.h"

#include <cstdlib>

::testing::AssertionResult PixelIs(const Image &image, int x, int y, Color expected, int tolerance)
{
    const Color c = GetImageColor(image, x, y);
    if (std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance &&
        std::abs(c.b - expected.b) <= tolerance)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << int(c.r) << ", "
                                         << int(c.g) << ", " << int(c.b) << ")";
}
