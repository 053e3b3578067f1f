#include "circuit.h"
#include "tile_paint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

constexpr float pi = 3.14159265358979f;

// Distances from the centre line, in pixels.
constexpr float asphaltHalfWidth = 28.0f;
constexpr float roadHalfWidth = 32.0f;
constexpr float vergeHalfWidth = 42.0f;

// The centre line: straights and quarter circles whose ends all lie on tile corners, so the
// corners come out as exact mirror images of each other, tile for tile.
struct Piece
{
    bool arc = false;
    Vector2 from = {};
    Vector2 to = {};
    Vector2 centre = {};
    float radius = 0.0f;
    float startAngle = 0.0f;
    float sweep = 0.0f; // positive turns clockwise on screen
};

struct Turtle
{
    Vector2 position;
    Vector2 heading;
    std::vector<Piece> pieces;

    void Straight(float length)
    {
        Piece piece;
        piece.from = position;
        position = {position.x + heading.x * length, position.y + heading.y * length};
        piece.to = position;
        pieces.push_back(piece);
    }

    void Turn(float radius, bool right)
    {
        const Vector2 normal = right ? Vector2{-heading.y, heading.x} : Vector2{heading.y, -heading.x};
        Piece piece;
        piece.arc = true;
        piece.from = position;
        piece.centre = {position.x + normal.x * radius, position.y + normal.y * radius};
        piece.radius = radius;
        piece.startAngle = std::atan2(-normal.y, -normal.x);
        piece.sweep = right ? pi / 2.0f : -pi / 2.0f;
        position = {piece.centre.x + heading.x * radius, piece.centre.y + heading.y * radius};
        piece.to = position;
        heading = normal;
        pieces.push_back(piece);
    }
};

// Clockwise from the start straight along the top edge: an S down to the middle straight, the
// long right-hand side, a bump in the bottom straight, and up the left side to the line.
std::vector<Piece> LoopPieces()
{
    Turtle turtle = {{112.0f, 48.0f}, {1.0f, 0.0f}, {}};
    turtle.Straight(768.0f);
    turtle.Turn(96.0f, true);
    turtle.Straight(64.0f);
    turtle.Turn(96.0f, false);
    turtle.Straight(528.0f);
    turtle.Turn(96.0f, true);
    turtle.Straight(64.0f);
    turtle.Turn(96.0f, true);
    turtle.Straight(336.0f);
    turtle.Turn(64.0f, true);
    turtle.Turn(64.0f, false);
    turtle.Straight(128.0f);
    turtle.Turn(64.0f, false);
    turtle.Turn(64.0f, true);
    turtle.Straight(768.0f);
    turtle.Turn(64.0f, true);
    turtle.Straight(384.0f);
    turtle.Turn(64.0f, true);
    return turtle.pieces;
}

// From the crossing in the middle of the map, up and round the upper left loop turning left,
// across the crossing to the right and round the lower right loop turning right, back up to the
// crossing. The corners are the shipped circuit's, so the two maps share their tiles.
std::vector<Piece> FigureEightPieces()
{
    Turtle turtle = {{896.0f, 320.0f}, {0.0f, -1.0f}, {}};
    turtle.Straight(176.0f);
    turtle.Turn(96.0f, false);
    turtle.Straight(640.0f);
    turtle.Turn(96.0f, false);
    turtle.Straight(80.0f);
    turtle.Turn(96.0f, false);
    turtle.Straight(736.0f);
    turtle.Straight(736.0f);
    turtle.Turn(96.0f, true);
    turtle.Straight(80.0f);
    turtle.Turn(96.0f, true);
    turtle.Straight(640.0f);
    turtle.Turn(96.0f, true);
    turtle.Straight(176.0f);
    return turtle.pieces;
}

std::vector<Piece> CircuitPieces(CircuitShape shape)
{
    return shape == CircuitShape::FigureEight ? FigureEightPieces() : LoopPieces();
}

float WrapAngle(float angle)
{
    while (angle > pi)
    {
        angle -= 2.0f * pi;
    }
    while (angle <= -pi)
    {
        angle += 2.0f * pi;
    }
    return angle;
}

float Distance(Vector2 a, Vector2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The nearest piece of the centre line to a point.
struct Nearest
{
    float distance = 1.0e9f;
    const Piece *piece = nullptr;
    Vector2 point = {};
};

Nearest FindNearest(const std::vector<Piece> &pieces, Vector2 point)
{
    Nearest nearest;
    for (const Piece &piece : pieces)
    {
        float distance = 0.0f;
        if (piece.arc)
        {
            const float angle = std::atan2(point.y - piece.centre.y, point.x - piece.centre.x);
            const float along = WrapAngle(angle - piece.startAngle);
            const bool inside = piece.sweep > 0.0f ? (along >= 0.0f && along <= piece.sweep)
                                                   : (along <= 0.0f && along >= piece.sweep);
            distance = inside ? std::fabs(Distance(point, piece.centre) - piece.radius)
                              : std::fmin(Distance(point, piece.from), Distance(point, piece.to));
        }
        else
        {
            const Vector2 d = {piece.to.x - piece.from.x, piece.to.y - piece.from.y};
            const float length2 = d.x * d.x + d.y * d.y;
            float t = ((point.x - piece.from.x) * d.x + (point.y - piece.from.y) * d.y) / length2;
            t = std::fmax(0.0f, std::fmin(1.0f, t));
            distance = Distance(point, {piece.from.x + d.x * t, piece.from.y + d.y * t});
        }
        if (distance < nearest.distance)
        {
            nearest.distance = distance;
            nearest.piece = &piece;
        }
    }
    nearest.point = point;
    return nearest;
}

// Red and white blocks along the kerb of a corner, symmetric about the corner's middle.
bool RedKerbBlock(const Piece &piece, Vector2 point)
{
    const float angle = std::atan2(point.y - piece.centre.y, point.x - piece.centre.x);
    const float middle = piece.startAngle + piece.sweep / 2.0f;
    const float along = std::fabs(WrapAngle(angle - middle)) * Distance(point, piece.centre);
    return int(along / 8.0f) % 2 == 0;
}

} // namespace

CircuitPlan ShippedCircuitPlan()
{
    return {"map1.tmx",
            "LONG HAUL",
            66.0f,
            CircuitShape::Loop,
            {160, 48, false},
            MapCircuitPoint("start", raceStartPos),
            false,
            raceStartHeading,
            {MapCircuitPoint("cp1", checkpointPositions[0]), MapCircuitPoint("cp2", checkpointPositions[1]),
             MapCircuitPoint("cp3", checkpointPositions[2]), MapCircuitPoint("cp4", checkpointPositions[3]),
             MapCircuitPoint("finish", finishPos)}};
}

// Every circle lies as far into its tiles as one of the shipped circuit's, and the finish is on
// the last checkpoint as there, so the race marks are the shipped map's tiles too. The truck
// starts in the start box facing left, its body (heading 0) reaching right and down from its
// position.
CircuitPlan FigureEightPlan()
{
    return {"circuits/figure8.tmx",
            "FIGURE EIGHT",
            71.0f,
            CircuitShape::FigureEight,
            {592, 48, true},
            {"start", 626.6f, 25.6f},
            true,
            0.0f,
            {{"cp1", 66.0f, 188.0f},
             {"cp2", 452.0f, 325.0f},
             {"cp3", 1730.0f, 460.0f},
             {"cp4", 1310.0f, 592.0f},
             {"cp5", 898.0f, 236.0f},
             {"cp6", 600.0f, 39.0f},
             {"finish", 600.0f, 39.0f}}};
}

MapPicture PaintRoad(CircuitShape shape)
{
    const std::vector<Piece> pieces = CircuitPieces(shape);
    const Color asphalt = {74, 76, 82, 255};
    const Color shoulder = {60, 62, 67, 255};
    const Color line = {228, 228, 222, 255};
    const Color kerbRed = {196, 44, 40, 255};
    const Color kerbWhite = {236, 236, 230, 255};
    const Color grass = {96, 156, 72, 255};
    const Color grassEdge = {72, 122, 56, 255};
    MapPicture picture;
    for (int y = 0; y < mapPixelHeight; y++)
    {
        for (int x = 0; x < mapPixelWidth; x++)
        {
            const Nearest nearest = FindNearest(pieces, {float(x) + 0.5f, float(y) + 0.5f});
            const float d = nearest.distance;
            Color color = {0, 0, 0, 0};
            if (d < 26.0f)
            {
                color = Shade(asphalt, TileNoise(x, y, 1));
            }
            else if (d < roadHalfWidth && nearest.piece->arc)
            {
                color = RedKerbBlock(*nearest.piece, nearest.point) ? kerbRed : kerbWhite;
            }
            else if (d < asphaltHalfWidth)
            {
                color = Shade(asphalt, TileNoise(x, y, 1));
            }
            else if (d < 30.0f)
            {
                color = line;
            }
            else if (d < roadHalfWidth)
            {
                color = shoulder;
            }
            else if (d < vergeHalfWidth - 1.0f)
            {
                color = Shade(grass, 2 * TileNoise(x, y, 2));
            }
            else if (d < vergeHalfWidth)
            {
                color = grassEdge;
            }
            picture.At(x, y) = color;
        }
    }
    return picture;
}

MapPicture PaintStartLine(const StartLine &line)
{
    MapPicture picture;
    const Color black = {24, 24, 28, 255};
    const Color white = {240, 240, 236, 255};
    // Painted for a race that sets off to the right, mirrored about the line's middle for one
    // that sets off to the left.
    auto paint = [&](int x, int y, Color color)
    { picture.At(line.towardsLeft ? 2 * line.lineX + 15 - x : x, y) = color; };
    const int top = line.roadY - 28;
    for (int y = top; y < line.roadY + 28; y++)
    {
        for (int x = line.lineX; x < line.lineX + 16; x++)
        {
            paint(x, y, ((x - line.lineX) / 4 + (y - top) / 4) % 2 == 0 ? black : white);
        }
    }
    // The start box, open towards the line, around the truck's place at the start: on the
    // shipped circuit it covers about (125, 26) to (141, 42).
    const int back = line.lineX - 40;
    for (int x = back; x < line.lineX - 12; x++)
    {
        paint(x, top + 1, white);
        paint(x, top + 2, white);
        paint(x, top + 25, white);
        paint(x, top + 26, white);
    }
    for (int y = top + 1; y < top + 27; y++)
    {
        paint(back, y, white);
        paint(back + 1, y, white);
    }
    return picture;
}

MapPicture PaintRaceMarks(const std::vector<CircuitPoint> &points)
{
    MapPicture picture;
    const Color checkpointRing = {255, 214, 0, 255};
    const Color finishRing = {0, 220, 255, 255};
    const Color fill = {255, 255, 255, 40};
    for (const CircuitPoint &point : points)
    {
        const bool finish = point.name[0] == 'f';
        const int left = int(std::floor(point.x - raceRadius - 2.0f));
        const int top = int(std::floor(point.y - raceRadius - 2.0f));
        for (int y = top; y <= top + int(2.0f * raceRadius) + 4; y++)
        {
            for (int x = left; x <= left + int(2.0f * raceRadius) + 4; x++)
            {
                if (x < 0 || y < 0 || x >= mapPixelWidth || y >= mapPixelHeight)
                {
                    continue;
                }
                const float d = Distance({float(x) + 0.5f, float(y) + 0.5f}, {point.x, point.y});
                const bool cross = (std::abs(x - int(point.x)) < 4 && y == int(point.y)) ||
                                   (std::abs(y - int(point.y)) < 4 && x == int(point.x));
                Color &pixel = picture.At(x, y);
                // The finish ring sits just inside checkpoint 4's ring on the same point.
                const float ring = finish ? raceRadius - 2.0f : raceRadius;
                if (std::fabs(d - ring + 1.0f) < 1.0f || cross)
                {
                    pixel = finish ? finishRing : checkpointRing;
                }
                else if (d < raceRadius && pixel.a == 0)
                {
                    pixel = fill;
                }
            }
        }
    }
    return picture;
}
