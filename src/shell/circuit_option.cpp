#include "shell/circuit_option.h"

#include <cstdio>
#include <new>
#include <stdexcept>

#include "race/circuit_reader.h"
#include "raylib.h"
#include "shell/circuit_list.h"
#include "tiled/tmx_reader.h"

bool ReadRaceableCircuit(const std::string &path, Circuit &circuit, std::string &reason)
{
    bool read = false;
    // The reason says it all; raylib's lines about each file it opened would only bury it.
    SetTraceLogLevel(LOG_ERROR);
    try
    {
        // Whether a map loads does not depend on its pictures, so no window is needed; the
        // circuit is read from the reader's own parse of the file.
        RayTiled::XmlFile mapFile;
        RayTiled::MapSurfaces surfaces;
        const std::string failure = RayTiled::MapFailureWithoutPictures(path, &mapFile, &surfaces);
        read = ReadCircuitFromFile(path, mapFile, surfaces, failure, circuit, reason);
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
    return read;
}

std::string PrintablePath(const std::string &path)
{
    std::string shown = path;
    for (char &c : shown)
    {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // names would turn into question marks.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
        {
            c = '?';
        }
    }
    return shown;
}

bool ChooseCircuit(const std::string &path, std::string &message)
{
    Circuit circuit;
    std::string reason;
    if (!ReadRaceableCircuit(path, circuit, reason))
    {
        message = "zorvants: circuit " + PrintablePath(path) + " refused: " + reason;
        return false;
    }
    ChooseCommandLineCircuit(circuit, path);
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
