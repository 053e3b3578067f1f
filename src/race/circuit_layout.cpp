/*
 * Turns the part of a circuit that the race depends on into lines of text, reads such text back,
 * and gives it the id its records follow. CircuitLayoutOf picks that part out of a circuit,
 * CircuitLayoutText writes it, and ReadCircuitLayout takes the same lines in the same order, so a
 * change to one of these two needs the matching change in the other. Reading is strict: a line
 * that doesn't fit ends it with a reason that mostly names the line, and the caller's layout is
 * replaced only once the whole text has been accepted.
 */
#include "race/circuit_layout.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "race/circuit_id.h"
#include "race/circuit_reader.h"
#include "save/text_lines.h"

namespace
{
// Compared whole when reading, so a text that opens with any other line is refused before anything
// else in it is looked at.
const char *const firstLine = "zorvants layout 1";
// A surface's letter in a row's runs: the first of its name.
constexpr char surfaceLetters[] = {'r', 'g', 's', 'i', 'w'};
constexpr size_t surfaceCount = sizeof(surfaceLetters);
// Counts and sizes are whole numbers of at most this many digits.
constexpr size_t maxDigits = 10;

// The shortest text that reads back as the same float, so a layout keeps its exact bits, and with
// them its id, through writing and reading.
void AppendFloat(std::string &text, float value)
{
    char buffer[64];
#if defined(__cpp_lib_to_chars)
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    text.append(buffer, written.ptr);
#else
    // The page's standard library has no to_chars for floating point: the same text by its printf
    // (the page has only the C locale), the fewest significant digits that read back as the same
    // float, written fixed unless scientific is shorter.
    char scientific[32];
    int digits = 1;
    // Stops at the first count of digits that reads back equal: 1500 fails with one digit and
    // passes with two, as 1.5e+03. Nine digits are enough for any float, so the loop ends there
    // untested, and the text has to be printed once more below.
    for (; digits < std::numeric_limits<float>::max_digits10; digits++)
    {
        std::snprintf(scientific, sizeof(scientific), "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(scientific, nullptr) == value)
        {
            break;
        }
    }
    std::snprintf(scientific, sizeof(scientific), "%.*e", digits - 1, static_cast<double>(value));
    const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    // The decimals left after moving the point by the exponent: 0.25 is 2.5e-01, so 2 - 1 + 1 = 2
    // of them. A tie in length goes to fixed; 100000 is written 1e+05, one character shorter.
    std::snprintf(buffer, sizeof(buffer), "%.*f", std::max(0, digits - 1 - exponent),
                  static_cast<double>(value));
    text += std::strlen(buffer) <= std::strlen(scientific) ? buffer : scientific;
#endif
}

void AppendPoint(std::string &text, Vector2 point)
{
    AppendFloat(text, point.x);
    text += ' ';
    AppendFloat(text, point.y);
}

// The pieces of a line between single spaces, at most `most` of them; false when it has more, or
// an empty one.
bool SplitLine(std::string_view line, std::string_view *pieces, size_t most, size_t &count)
{
    count = 0;
    while (true)
    {
        // Tested before the write, so the caller's array needs room for no more than `most`
        // pieces.
        if (count == most)
        {
            return false;
        }
        const size_t space = line.find(' ');
        pieces[count] = line.substr(0, space);
        // A leading, doubled or trailing space ends up here as an empty piece.
        if (pieces[count].empty())
        {
            return false;
        }
        count++;
        if (space == std::string_view::npos)
        {
            return true;
        }
        line = line.substr(space + 1);
    }
}

// The whole piece has to be a number, and a finite one: "12x", "inf" and "nan" are refused. The
// value may have been written even when this returns false.
bool ReadFloat(std::string_view text, float &value)
{
#if defined(__cpp_lib_to_chars)
    const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value);
    return read.ec == std::errc() && read.ptr == text.data() + text.size() && std::isfinite(value);
#else
    // strtof where from_chars is missing, held to what from_chars takes: no sign but a minus, no
    // spaces, no hexadecimal; a piece of a line is short, so the copy it needs is too.
    if (text.empty() || text.size() >= 64 || text.find_first_of("xX+ \t") != std::string_view::npos)
    {
        return false;
    }
    const std::string piece(text);
    char *end = nullptr;
    // strtof sets errno on a range error but doesn't clear it, so one left from an earlier call
    // would refuse a good number.
    errno = 0;
    value = std::strtof(piece.c_str(), &end);
    return errno == 0 && end == piece.c_str() + piece.size() && std::isfinite(value);
#endif
}

// Plain digits, with no sign or space. Ten digits reach at most 9999999999, which int64_t holds,
// so the sum below can't overflow.
bool ReadCount(std::string_view text, int64_t &value)
{
    if (text.empty() || text.size() > maxDigits)
    {
        return false;
    }
    value = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

bool ReadSurface(std::string_view name, RayTiled::Surface &surface)
{
    const std::optional<RayTiled::Surface> named = RayTiled::SurfaceNamed(name);
    if (named)
    {
        surface = *named;
    }
    return named.has_value();
}

// The line "<name> <pieces>" with exactly `count` pieces after its name.
bool NamedLine(std::string_view line, std::string_view name, std::string_view *pieces, size_t count)
{
    // The length is tested first, so the character after the name exists when it is read; it must
    // be a space, so a longer word that merely begins with the name doesn't match.
    if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ' ')
    {
        return false;
    }
    size_t found = 0;
    // SplitLine refuses too many pieces, the comparison too few.
    return SplitLine(line.substr(name.size() + 1), pieces, count, found) && found == count;
}

// A failure at y leaves x already written, so the point is to be dropped when this returns false.
bool ReadPoint(std::string_view line, std::string_view name, Vector2 &point)
{
    std::string_view pieces[2];
    return NamedLine(line, name, pieces, 2) && ReadFloat(pieces[0], point.x) && ReadFloat(pieces[1], point.y);
}

std::string AtLine(int number, const std::string &what)
{
    return "damaged at line " + std::to_string(number) + " (" + what + ")";
}

// One row's runs onto the cells; false when they are no runs or pass the row's end.
bool ReadRow(std::string_view runs, int64_t columns, std::vector<RayTiled::Surface> &cells, int64_t &length)
{
    length = 0;
    size_t at = 0;
    while (at < runs.size())
    {
        // A run is a count and one letter: with 10 columns, "3r7g" is three cells of r and seven
        // of g. Digits with no letter after them and a letter with no count are both refused.
        const size_t digits = runs.find_first_not_of("0123456789", at);
        if (digits == std::string_view::npos || digits == at)
        {
            return false;
        }
        int64_t count = 0;
        // The count is held against the room left in the row: after "3r" in 10 columns 7 cells
        // remain, so "8g" fails. A count of zero is refused as well, so each accepted run adds
        // cells.
        if (!ReadCount(runs.substr(at, digits - at), count) || count == 0 || count > columns - length ||
            cells.size() + static_cast<size_t>(count) > maxCircuitLayoutCells)
        {
            return false;
        }
        size_t surface = 0;
        while (surface < surfaceCount && surfaceLetters[surface] != runs[digits])
        {
            surface++;
        }
        if (surface == surfaceCount)
        {
            return false;
        }
        // The letter's place in surfaceLetters is the surface's own value, here and in
        // CircuitLayoutText, so the letters must stay in the order of those values.
        cells.insert(cells.end(), static_cast<size_t>(count), static_cast<RayTiled::Surface>(surface));
        length += count;
        at = digits + 1;
    }
    return length > 0;
}

bool ReadSurfaces(TextLines &lines, std::string_view header, RayTiled::MapSurfaces &surfaces,
                  std::string &reason)
{
    std::string_view pieces[6];
    int64_t columns = 0;
    int64_t rows = 0;
    // Ten digits can pass the largest int32_t, so both counts are checked before they are narrowed
    // below.
    if (!NamedLine(header, "surfaces", pieces, 6) || !ReadCount(pieces[0], columns) ||
        !ReadCount(pieces[1], rows) || columns > std::numeric_limits<int32_t>::max() ||
        rows > std::numeric_limits<int32_t>::max() || !ReadFloat(pieces[2], surfaces.tileWidth) ||
        !ReadFloat(pieces[3], surfaces.tileHeight) || !(surfaces.tileWidth > 0.0f) ||
        !(surfaces.tileHeight > 0.0f) || !ReadSurface(pieces[4], surfaces.inside) ||
        !ReadSurface(pieces[5], surfaces.outside))
    {
        reason = AtLine(lines.number, "not the surfaces' size, tiles and surfaces");
        return false;
    }
    surfaces.columns = static_cast<int32_t>(columns);
    surfaces.rows = static_cast<int32_t>(rows);
    std::string_view line;
    int64_t rowsRead = 0;
    // The cells are one list, row after row, so only the last row may be short: with 10 columns, a
    // row of 4 followed by another would put that one's first cell at index 4 instead of 10. Fewer
    // rows than the header gives are accepted, more are not.
    bool lastWasShort = false;
    while (lines.Next(line))
    {
        if (line == "end")
        {
            // Cells past the last that differs from the map's surface are the map's surface anyway.
            std::vector<RayTiled::Surface> &cells = surfaces.cells;
            // The surfaces' hash takes in the number of cells, so without this the same ground
            // written with and without such a tail would get two ids.
            while (!cells.empty() && cells.back() == surfaces.inside)
            {
                cells.pop_back();
            }
            cells.shrink_to_fit();
            return true;
        }
        const std::string_view prefix = "row ";
        if (line.substr(0, prefix.size()) != prefix)
        {
            reason = AtLine(lines.number, "not a row");
            return false;
        }
        if (lastWasShort || rowsRead == rows)
        {
            reason = AtLine(lines.number, "a row past the last");
            return false;
        }
        // A run's cells are counted against the cap before they are made.
        int64_t length = 0;
        if (!ReadRow(line.substr(prefix.size()), columns, surfaces.cells, length))
        {
            reason = AtLine(lines.number, "not runs of surfaces within the row, or more than " +
                                              std::to_string(maxCircuitLayoutCells) + " cells in all");
            return false;
        }
        lastWasShort = length < columns;
        rowsRead++;
    }
    // The lines ran out before "end", which is how a text cut off between two rows is told from a
    // complete one.
    reason = "truncated after line " + std::to_string(lines.number);
    return false;
}
} // namespace

CircuitLayout CircuitLayoutOf(const Circuit &circuit, const RayTiled::MapSurfaces &surfaces)
{
    CircuitLayout layout;
    layout.start = circuit.start;
    layout.startHeading = circuit.startHeading;
    for (const CircuitCheckpoint &checkpoint : circuit.checkpoints)
    {
        layout.checkpoints.push_back(checkpoint.position);
    }
    layout.finish = circuit.finish;
    layout.ordered = circuit.ordered;
    // Without a surface that differs from road the layout keeps its empty surfaces, and its text
    // stops after the finish.
    if (surfaces.Any())
    {
        layout.surfaces = surfaces;
    }
    return layout;
}

std::string CircuitLayoutText(const CircuitLayout &layout)
{
    std::string text = firstLine;
    text += "\nstart ";
    AppendPoint(text, layout.start);
    text += ' ';
    AppendFloat(text, layout.startHeading);
    text += layout.ordered ? "\nordered 1" : "\nordered 0";
    for (const Vector2 checkpoint : layout.checkpoints)
    {
        text += "\ncheckpoint ";
        AppendPoint(text, checkpoint);
    }
    text += "\nfinish ";
    AppendPoint(text, layout.finish);
    const RayTiled::MapSurfaces &surfaces = layout.surfaces;
    if (surfaces.Any())
    {
        text += "\nsurfaces " + std::to_string(surfaces.columns) + " " + std::to_string(surfaces.rows) + " ";
        AppendFloat(text, surfaces.tileWidth);
        text += ' ';
        AppendFloat(text, surfaces.tileHeight);
        text += std::string(" ") + RayTiled::SurfaceName(surfaces.inside) + " " +
                RayTiled::SurfaceName(surfaces.outside);
        // At least 1, since a step of zero would keep the loop below from ending.
        const size_t columns = static_cast<size_t>(std::max(surfaces.columns, 1));
        for (size_t rowStart = 0; rowStart < surfaces.cells.size(); rowStart += columns)
        {
            text += "\nrow ";
            // The last row may be short: 25 cells in 10 columns make rows of 10, 10 and 5.
            const size_t rowEnd = std::min(surfaces.cells.size(), rowStart + columns);
            size_t run = rowStart;
            while (run < rowEnd)
            {
                size_t next = run;
                // Finds the end of the run of equal cells, so r r r g g becomes "3r2g".
                while (next < rowEnd && surfaces.cells[next] == surfaces.cells[run])
                {
                    next++;
                }
                text += std::to_string(next - run);
                const size_t surface = static_cast<size_t>(surfaces.cells[run]);
                // A value with no letter is written as r, so the table isn't read past its end.
                text += surface < surfaceCount ? surfaceLetters[surface] : 'r';
                run = next;
            }
        }
        text += "\nend";
    }
    text += '\n';
    return text;
}

bool ReadCircuitLayout(std::string_view text, CircuitLayout &layout, std::string &reason)
{
    if (text.size() > maxCircuitLayoutBytes)
    {
        reason = "larger than " + std::to_string(maxCircuitLayoutBytes) + " bytes";
        return false;
    }
    // Left empty until something fails; the check after ReadSurfaces relies on that to see whether
    // a reason was given.
    reason.clear();
    TextLines lines{text};
    std::string_view line;
    if (!lines.Next(line) || line != firstLine)
    {
        reason = "not a circuit layout";
        return false;
    }
    CircuitLayout read;
    std::string_view pieces[3];
    if (!lines.Next(line))
    {
        reason = "truncated after line " + std::to_string(lines.number);
        return false;
    }
    if (!NamedLine(line, "start", pieces, 3) || !ReadFloat(pieces[0], read.start.x) ||
        !ReadFloat(pieces[1], read.start.y) || !ReadFloat(pieces[2], read.startHeading))
    {
        reason = AtLine(lines.number, "no start");
        return false;
    }
    if (!lines.Next(line))
    {
        reason = "truncated after line " + std::to_string(lines.number);
        return false;
    }
    if (line != "ordered 0" && line != "ordered 1")
    {
        reason = AtLine(lines.number, "not ordered 0 or 1");
        return false;
    }
    read.ordered = line == "ordered 1";
    Vector2 point = {0.0f, 0.0f};
    bool more = lines.Next(line);
    // Reads one line ahead: the loop ends holding the first line that is no checkpoint, and that
    // line is then read as the finish.
    for (; more && line.substr(0, 11) == "checkpoint "; more = lines.Next(line))
    {
        // The cap is tested first, so a seventeenth checkpoint is reported as one too many even
        // when its line is damaged too.
        if (read.checkpoints.size() == maxCircuitCheckpoints || !ReadPoint(line, "checkpoint", point))
        {
            reason = AtLine(lines.number, read.checkpoints.size() == maxCircuitCheckpoints
                                              ? "more than 16 checkpoints"
                                              : "not a checkpoint");
            return false;
        }
        read.checkpoints.push_back(point);
    }
    if (!more)
    {
        reason = "truncated after line " + std::to_string(lines.number);
        return false;
    }
    if (read.checkpoints.empty())
    {
        reason = AtLine(lines.number, "no checkpoint");
        return false;
    }
    if (!ReadPoint(line, "finish", read.finish))
    {
        reason = AtLine(lines.number, "no finish");
        return false;
    }
    // Nothing after the finish means a layout without surfaces, which is complete as it is.
    if (lines.position == text.size())
    {
        layout = std::move(read);
        return true;
    }
    if (!lines.Next(line) || !ReadSurfaces(lines, line, read.surfaces, reason))
    {
        // Still empty when there was no further line to read, as ReadSurfaces gives its own reason
        // whenever it fails.
        if (reason.empty())
        {
            reason = "damaged after the finish";
        }
        return false;
    }
    // The surfaces' "end" must be the end of the text too.
    if (lines.position != text.size())
    {
        reason = "damaged after line " + std::to_string(lines.number);
        return false;
    }
    layout = std::move(read);
    return true;
}

// Fills a bare circuit with just what CircuitId hashes, so a layout and the circuit it came from
// go through the same hash. The checkpoints' names stay blank because they play no part in it.
std::string CircuitLayoutId(const CircuitLayout &layout)
{
    Circuit circuit;
    for (const Vector2 checkpoint : layout.checkpoints)
    {
        circuit.checkpoints.push_back({"", checkpoint});
    }
    circuit.finish = layout.finish;
    circuit.start = layout.start;
    circuit.startHeading = layout.startHeading;
    circuit.ordered = layout.ordered;
    // Before CircuitId, which adds the surfaces' hash only when it is already set.
    TakeSurfaceLayout(circuit, layout.surfaces);
    return CircuitId(circuit);
}
