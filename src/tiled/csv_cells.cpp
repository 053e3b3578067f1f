#include "tiled/layer_data.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace RayTiled
{

namespace
{

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What atoll reads from the item: white space, a sign, decimal digits, saturating like
// strtoll. Works on the item alone, so white space never runs into the next line.
long long ReadInteger(std::string_view item)
{
    size_t i = 0;
    while (i < item.size() && IsSpace(item[i]))
    {
        i++;
    }
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-'))
    {
        negative = item[i] == '-';
        i++;
    }
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; i < item.size() && item[i] >= '0' && item[i] <= '9'; i++)
    {
        const unsigned digit = static_cast<unsigned>(item[i] - '0');
        if (magnitude > (ULLONG_MAX - digit) / 10)
        {
            overflow = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative)
    {
        const unsigned long long limit = static_cast<unsigned long long>(LLONG_MAX) + 1;
        if (overflow || magnitude >= limit)
        {
            return LLONG_MIN;
        }
        return -static_cast<long long>(magnitude);
    }
    if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX))
    {
        return LLONG_MAX;
    }
    return static_cast<long long>(magnitude);
}

// What the CSV decoder needs to know of up to 64 characters, one bit per character, the first
// in bit 0.
struct CsvBlock
{
    uint64_t commas = 0;
    uint64_t breaks = 0; // '\n'
    uint64_t others = 0; // anything but a digit, a comma or a line break
};

CsvBlock ScanCsvBlock(const char *at, size_t count)
{
    CsvBlock block;
#if defined(__SSE2__)
    if (count == 64)
    {
        for (int part = 0; part < 4; part++)
        {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 16 * part));
            const __m128i commas = _mm_cmpeq_epi8(chars, _mm_set1_epi8(','));
            const __m128i breaks = _mm_cmpeq_epi8(chars, _mm_set1_epi8('\n'));
            const __m128i digitValues = _mm_sub_epi8(chars, _mm_set1_epi8('0'));
            const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(digitValues, _mm_set1_epi8(9)), digitValues);
            const __m128i known = _mm_or_si128(_mm_or_si128(commas, breaks), digits);
            const int shift = 16 * part;
            block.commas |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(commas))) << shift;
            block.breaks |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(breaks))) << shift;
            block.others |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(known)) ^ 0xFFFFu)
                            << shift;
        }
        return block;
    }
#endif
    for (size_t i = 0; i < count; i++)
    {
        const uint64_t bit = static_cast<uint64_t>(1) << i;
        if (at[i] == ',')
        {
            block.commas |= bit;
        }
        else if (at[i] == '\n')
        {
            block.breaks |= bit;
        }
        else if (static_cast<unsigned char>(at[i] - '0') >= 10)
        {
            block.others |= bit;
        }
    }
    return block;
}

// The value of the digits that end the word, the last in its highest byte; mask keeps those
// bytes and clears the rest, which then read as leading zeros. The digits are joined in pairs,
// then the pairs. Tile ids are seldom longer than four digits, and a short word keeps the work
// per cell small.
uint32_t ShortDigitsValue(uint32_t word, uint32_t mask)
{
    uint32_t number = word & mask & 0x0F0F0F0Fu;
    number = (number * 10 + (number >> 8)) & 0x00FF00FFu;
    return (number * 100 + (number >> 16)) & 0xFFFFu;
}

// Which bytes of a word hold the last 1, 2, 3 or 4 characters.
constexpr uint32_t lastBytes[5] = {0, 0xFF000000u, 0xFFFF0000u, 0xFFFFFF00u, 0xFFFFFFFFu};

// The same for up to eight digits.
uint64_t DigitsValue(uint64_t word, size_t digits)
{
    constexpr uint64_t ones = 0x0101010101010101u;
    uint64_t number = (word & (ones * 0x0F)) << (8 * (8 - digits));
    number = (number * 10 + (number >> 8)) & 0x00FF00FF00FF00FFu;
    number = (number * 100 + (number >> 16)) & 0x0000FFFF0000FFFFu;
    return (number * 10000 + (number >> 32)) & 0xFFFFFFFFu;
}

template <typename Word> Word LoadWord(const char *at)
{
    Word word = 0;
    std::memcpy(&word, at, sizeof(word));
    return word;
}

// The value of a CSV item that holds only digits, nine to sixteen of them: the low 32 bits of
// the number.
uint32_t LongItemValue(const char *item, size_t length)
{
    const uint64_t high = DigitsValue(LoadWord<uint64_t>(item), length - 8);
    const uint64_t low = DigitsValue(LoadWord<uint64_t>(item + length - 8), 8);
    return static_cast<uint32_t>(high * 100000000u + low);
}

// Any other item, read in full.
uint32_t ItemValue(const char *item, size_t length)
{
    return static_cast<uint32_t>(
        static_cast<unsigned long long>(ReadInteger(std::string_view(item, length))));
}

} // namespace

CellDecoding DecodeCsvCells(std::string_view text, size_t maxCells, std::vector<TileCell> &cells)
{
    // Each cell takes at least one character of the text, a digit or a separator.
    ReserveCells(cells, cells.size() + std::min(maxCells, text.size()));
    // Cells are gathered in a block of their own and appended a block at a time: written
    // straight into the vector, each store would make the compiler fetch the vector's end anew.
    constexpr size_t blockCells = 256;
    TileCell block[blockCells];
    size_t inBlock = 0;
    const char *const begin = text.data();
    const size_t size = text.size();
    // A word's first character is its lowest byte.
    constexpr bool wordsFit = std::endian::native == std::endian::little;
    size_t appended = 0;
    size_t itemStart = 0;
    // From here on, up to the characters scanned, there are only digits and separators.
    size_t plainFrom = 0;
    // Lines and items as Tiled writes them come down to this: a comma closes an item, empty
    // or not; a line break closes one only when it holds something, so that empty lines and
    // the comma ending every row but the last begin no item; the end of the text is a line
    // break. The separators are found 64 characters at a time; the last block, short, maybe
    // empty, holds the end.
    for (size_t blockStart = 0; blockStart <= size; blockStart += 64)
    {
        const size_t count = std::min<size_t>(64, size - blockStart);
        const CsvBlock scanned = ScanCsvBlock(begin + blockStart, count);
        if (scanned.others != 0)
        {
            plainFrom = blockStart + 64 - static_cast<size_t>(std::countl_zero(scanned.others));
        }
        uint64_t separators = scanned.commas | scanned.breaks;
        if (count < 64)
        {
            separators |= static_cast<uint64_t>(1) << count;
        }
        for (; separators != 0; separators &= separators - 1)
        {
            const int bit = std::countr_zero(separators);
            const size_t at = blockStart + static_cast<size_t>(bit);
            const size_t start = itemStart;
            const size_t length = at - start;
            const char *const item = begin + start;
            itemStart = at + 1;
            if (length == 0 && ((scanned.commas >> bit) & 1) == 0)
            {
                continue;
            }
            if (appended == maxCells)
            {
                cells.insert(cells.end(), block, block + inBlock);
                return {DataEnd::Longer, appended};
            }
            // Items of digits alone are read a word at a time: no loop over their digits has
            // to guess where numbers of varying length end. A short item is read from the word
            // that ends at its separator, which may begin before the item but stays in the
            // text; up to four digits, the number holds no flip bits.
            const bool plain = wordsFit && start >= plainFrom;
            if (plain && length - 1 < 4 && at >= 4)
            {
                const uint32_t value =
                    ShortDigitsValue(LoadWord<uint32_t>(begin + at - 4), lastBytes[length]);
                block[inBlock++] = BitCast<TileCell>(value);
            }
            else
            {
                uint32_t value = 0;
                if (plain && length - 1 < 8 && size - start >= 8)
                {
                    value = static_cast<uint32_t>(DigitsValue(LoadWord<uint64_t>(item), length));
                }
                else if (plain && length - 9 < 8)
                {
                    value = LongItemValue(item, length);
                }
                else
                {
                    value = ItemValue(item, length);
                }
                block[inBlock++] = CellFromValue(value);
            }
            appended++;
            if (inBlock == blockCells)
            {
                cells.insert(cells.end(), block, block + inBlock);
                inBlock = 0;
            }
        }
    }
    cells.insert(cells.end(), block, block + inBlock);
    return {DataEnd::Whole, appended};
}

} // namespace RayTiled
