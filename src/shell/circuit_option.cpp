#include "shell/circuit_option.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "race/circuit.h"
#include "race/circuit_reader.h"
#include "raylib.h"
#include "tiled/tmx_reader.h"

namespace
{
// A path as one line of a message, whatever bytes it holds.
std::string Printable(const std::string &text)
{
    std::string shown = text;
    for (char &c : shown)
    {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
        {
            c = '?';
        }
    }
    return shown;
}
} // namespace

bool ChooseCircuit(const std::string &path, std::string &message)
{
    Circuit circuit;
    std::string reason;
    bool read = false;
    // The reason says it all; raylib's lines about each file it opened would only bury it.
    SetTraceLogLevel(LOG_ERROR);
    try
    {
        // No window is open yet, and whether a map loads does not depend on its pictures.
        read = ReadCircuitFile(path, RayTiled::MapFailureWithoutPictures(path), circuit, reason);
    }
    catch (const std::bad_alloc &)
    {
        reason = "out of memory";
    }
    catch (const std::length_error &)
    {
        reason = "out of memory";
    }
    SetTraceLogLevel(LOG_INFO);
    if (!read)
    {
        message = "zorvants: circuit " + Printable(path) + " refused: " + reason;
        return false;
    }
    UseCircuit(circuit);
    return true;
}

int ApplyCircuitOption(const GameOptions &options)
{
    if (options.circuitPath.empty())
    {
        return 0;
    }
    std::string message;
    if (!ChooseCircuit(options.circuitPath, message))
    {
        std::fprintf(stderr, "%s\n", message.c_str());
        return refusedCommandLineStatus;
    }
    return 0;
}
