/*
 * Sends key, pointer and button events to an X server through XTEST, and copies its screen into
 * RGBA bytes. A public call opens a Connection, checks that the display was reached and makes its
 * requests; those that send input end with Done to learn whether the server refused one. The noted
 * error is a single variable for the whole process, so calls must not overlap on several threads.
 */
#include "support/x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace
{
// The last error the server reported on a request. Xlib's default handler ends the program on
// any error; a test must fail instead, so errors are noted and the caller checks.
int lastError = 0;

// Xlib ignores the returned value. A later error replaces an earlier one, which is enough because
// Done only asks whether there was one.
int NoteError(Display *, XErrorEvent *event)
{
    lastError = event->error_code;
    return 0;
}

// One connection for one call, closed however the call ends.
struct Connection
{
    Display *display = nullptr;

    explicit Connection(const std::string &name)
    {
        // The handler is set for the whole process and stays after this connection closes.
        // Clearing the error keeps one from an earlier call out of this call's result.
        XSetErrorHandler(NoteError);
        lastError = 0;
        display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    }
    ~Connection()
    {
        if (display != nullptr)
        {
            XCloseDisplay(display);
        }
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Waits until the server has done every request sent; true when none of them failed.
    bool Done() const
    {
        // Requests are buffered and their errors arrive later; XSync waits for the server, so
        // NoteError has run before lastError is read. The display must be open.
        XSync(display, False);
        return lastError == 0;
    }
};

// xdotool's short names for the modifiers, and the keysyms they stand for.
std::string KeysymName(const std::string &name)
{
    static const std::pair<const char *, const char *> aliases[] = {{"alt", "Alt_L"},
                                                                    {"ctrl", "Control_L"},
                                                                    {"shift", "Shift_L"},
                                                                    {"super", "Super_L"},
                                                                    {"meta", "Meta_L"}};
    // Names match exactly, case included; any other name is passed on unchanged as a keysym name.
    for (const auto &[alias, keysym] : aliases)
    {
        if (name == alias)
        {
            return keysym;
        }
    }
    return name;
}

// Where one colour channel lies in a pixel, from its mask, to read it as 0 to 255.
struct ChannelPlace
{
    unsigned long mask = 0;
    int shift = 0;
    unsigned long top = 1;

    explicit ChannelPlace(unsigned long channelMask) : mask(channelMask)
    {
        // Counts the zero bits below the mask: 0xFF00 gives shift 8 and top 255. Without the test
        // for an empty mask the loop would never find a set bit.
        while (mask != 0 && ((mask >> shift) & 1u) == 0)
        {
            shift++;
        }
        // An empty mask gets 1, so that Read does not divide by zero and gives 0 for that channel.
        top = (mask == 0) ? 1 : (mask >> shift);
    }

    unsigned char Read(unsigned long pixel) const
    {
        // Multiplies before dividing, as integer division first would lose the value: a 5-bit
        // channel has top 31, and 16 becomes 16 * 255 / 31 = 131.
        return static_cast<unsigned char>(((pixel & mask) >> shift) * 255u / top);
    }
};
} // namespace

bool SendKey(const std::string &display, const std::string &keys, bool down)
{
    Connection server(display);
    if (server.display == nullptr)
    {
        return false;
    }
    std::vector<KeyCode> codes;
    std::istringstream names(keys);
    for (std::string name; std::getline(names, name, '+');)
    {
        const KeySym keysym = XStringToKeysym(KeysymName(name).c_str());
        // XKeysymToKeycode gives 0 for a keysym that no key carries, so 0 serves for both kinds of
        // failure.
        const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(server.display, keysym);
        if (code == 0)
        {
            // No event has been sent yet, so a bad name cannot leave part of a combination held
            // down.
            return false;
        }
        codes.push_back(code);
    }
    if (!down)
    {
        std::reverse(codes.begin(), codes.end());
    }
    // With no names at all nothing is sent, and the call reports false.
    bool sent = !codes.empty();
    for (const KeyCode code : codes)
    {
        // The event call stands left of the && so that the remaining keys are still sent after one
        // fails.
        sent = XTestFakeKeyEvent(server.display, code, down ? True : False, CurrentTime) && sent;
    }
    return server.Done() && sent;
}

bool MovePointerTo(const std::string &display, int x, int y)
{
    Connection server(display);
    // Screen -1 means the one the pointer is on.
    return server.display != nullptr && XTestFakeMotionEvent(server.display, -1, x, y, CurrentTime) &&
           server.Done();
}

bool SendButton(const std::string &display, int button, bool down)
{
    Connection server(display);
    return server.display != nullptr &&
           XTestFakeButtonEvent(server.display, static_cast<unsigned int>(button), down ? True : False,
                                CurrentTime) &&
           server.Done();
}

bool ScreenSize(const std::string &display, int &width, int &height)
{
    Connection server(display);
    if (server.display == nullptr)
    {
        return false;
    }
    width = XDisplayWidth(server.display, XDefaultScreen(server.display));
    height = XDisplayHeight(server.display, XDefaultScreen(server.display));
    return true;
}

bool ReadScreen(const std::string &display, int &width, int &height, std::vector<unsigned char> &pixels)
{
    Connection server(display);
    if (server.display == nullptr)
    {
        return false;
    }
    const int screen = XDefaultScreen(server.display);
    width = XDisplayWidth(server.display, screen);
    height = XDisplayHeight(server.display, screen);
    XImage *image =
        XGetImage(server.display, XRootWindow(server.display, screen), 0, 0, static_cast<unsigned int>(width),
                  static_cast<unsigned int>(height), AllPlanes, ZPixmap);
    // NoteError lets a refused request come back as null instead of ending the program. Width and
    // height are already set by then, but pixels is untouched.
    if (image == nullptr)
    {
        return false;
    }
    const ChannelPlace red(image->red_mask);
    const ChannelPlace green(image->green_mask);
    const ChannelPlace blue(image->blue_mask);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The usual case, 32 bits a pixel in this machine's byte order, is read directly; any
    // other layout through Xlib, a pixel at a time.
    const bool direct =
        image->bits_per_pixel == 32 &&
        image->byte_order == (std::endian::native == std::endian::little ? LSBFirst : MSBFirst);
    for (int y = 0; y < height; y++)
    {
        // Rows of the image are bytes_per_line apart, which may include padding, while the output
        // rows are packed at width * 4 bytes.
        const char *line = image->data + static_cast<size_t>(y) * static_cast<size_t>(image->bytes_per_line);
        unsigned char *out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        for (int x = 0; x < width; x++, out += 4)
        {
            unsigned long pixel = 0;
            if (direct)
            {
                uint32_t word = 0;
                // Copying the bytes avoids reading a char buffer through a uint32_t pointer, with
                // its alignment and aliasing rules.
                std::memcpy(&word, line + static_cast<size_t>(x) * 4, sizeof(word));
                pixel = word;
            }
            else
            {
                pixel = XGetPixel(image, x, y);
            }
            out[0] = red.Read(pixel);
            out[1] = green.Read(pixel);
            out[2] = blue.Read(pixel);
            out[3] = 255;
        }
    }
    // Frees the pixel data along with the image, so it must come after the last row is read.
    XDestroyImage(image);
    return true;
}
