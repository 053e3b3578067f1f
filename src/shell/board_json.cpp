/*
 * Parses a JSON text in one forward pass by recursive descent, bounded in bytes, depth and values
 * kept. ReadBoardJson checks the size and runs a JsonReader, whose Value looks at the next
 * character and hands over to the method for that kind; Object and Array call Value again one
 * level deeper. They all move the one cursor `at`, and a false from any of them ends the whole
 * read. Parts below the kept depth are still checked as JSON, but not stored.
 */
#include "shell/board_json.h"

#include <charconv>

namespace
{
// Serves one text once: the cursor and the count of kept values are never set back. The text is
// only viewed, so its characters must outlive the reader.
class JsonReader
{
public:
    JsonReader(std::string_view text, int keptDepth) : text(text), keptDepth(keptDepth)
    {
    }

    bool ReadWhole(JsonValue &value)
    {
        // Anything but white space after the top value fails, so "{} x" is no JSON.
        return Value(value, 0) && (SkipSpace(), at == text.size());
    }

private:
    void SkipSpace()
    {
        while (at < text.size() &&
               (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
        {
            at++;
        }
    }

    bool Take(char c)
    {
        SkipSpace();
        if (at < text.size() && text[at] == c)
        {
            at++;
            return true;
        }
        return false;
    }

    bool Word(std::string_view word)
    {
        // Only the word itself is compared. In "truex" the x is left for the caller, which finds
        // neither a comma, a closing bracket nor the end there.
        if (text.substr(at, word.size()) != word)
        {
            return false;
        }
        at += word.size();
        return true;
    }

    bool Value(JsonValue &value, int depth)
    {
        // The top value has depth 0, so 64 levels below it pass and the 65th fails, which also
        // bounds the recursion. `kept` grows only for values that will be stored, thanks to the
        // short circuit: the 1025th of them fails, while skipped ones are free.
        if (depth > maxBoardJsonDepth || (depth <= keptDepth && ++kept > maxBoardJsonValues))
        {
            return false;
        }
        SkipSpace();
        if (at >= text.size())
        {
            return false;
        }
        switch (text[at])
        {
            case '{':
                return Object(value, depth);
            case '[':
                return Array(value, depth);
            case '"':
                value.kind = JsonValue::Kind::String;
                return String(value.text);
            case 't':
                value.kind = JsonValue::Kind::Boolean;
                value.boolean = true;
                return Word("true");
            case 'f':
                value.kind = JsonValue::Kind::Boolean;
                // `boolean` stays at its default of false, as each value is read into a fresh
                // JsonValue.
                return Word("false");
            case 'n':
                value.kind = JsonValue::Kind::Null;
                return Word("null");
            default:
                // Also the end for characters that start no value: Number finds no digit and
                // fails.
                return Number(value);
        }
    }

    bool Object(JsonValue &value, int depth)
    {
        value.kind = JsonValue::Kind::Object;
        // Steps over the brace that Value has seen but not taken.
        at++;
        if (Take('}'))
        {
            return true;
        }
        do
        {
            std::string name;
            JsonValue member;
            SkipSpace();
            // A quote is required after each comma too, so {"a":1,} fails. String expects the
            // cursor on that quote, hence the test before the call.
            if (at >= text.size() || text[at] != '"' || !String(name) || !Take(':') ||
                !Value(member, depth + 1))
            {
                return false;
            }
            // Members sit at depth + 1, so this agrees with the count in Value. Both lists grow
            // together, because Find pairs them by index. A repeated name is stored twice.
            if (depth < keptDepth)
            {
                value.names.push_back(std::move(name));
                value.values.push_back(std::move(member));
            }
        } while (Take(','));
        return Take('}');
    }

    bool Array(JsonValue &value, int depth)
    {
        value.kind = JsonValue::Kind::Array;
        at++;
        if (Take(']'))
        {
            return true;
        }
        do
        {
            JsonValue item;
            // After a trailing comma, as in [1,], Value meets the bracket and fails by way of
            // Number.
            if (!Value(item, depth + 1))
            {
                return false;
            }
            if (depth < keptDepth)
            {
                value.items.push_back(std::move(item));
            }
        } while (Take(','));
        return Take(']');
    }

    // Writes a code point as one to four bytes: the first carries the length and the top bits,
    // each later one six bits. 0x20AC gives E2 82 AC. Surrogates must be replaced by the caller.
    static void AppendUtf8(std::string &out, uint32_t code)
    {
        if (code < 0x80)
        {
            out += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool Hex4(uint32_t &code)
    {
        if (at + 4 > text.size())
        {
            return false;
        }
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 4, code, 16);
        // from_chars stops at the first character that is no hex digit, so "12G4" would read as
        // 0x12; comparing `end` makes all four count.
        if (error != std::errc() || end != text.data() + at + 4)
        {
            return false;
        }
        at += 4;
        return true;
    }

    bool String(std::string &out)
    {
        at++; // the opening quote
        while (at < text.size())
        {
            const char c = text[at++];
            if (c == '"')
            {
                return true;
            }
            // Control characters must come escaped. Without the cast, bytes from 0x80 up would be
            // negative where char is signed and be refused as well; as it is, they are copied
            // unchanged.
            if (static_cast<unsigned char>(c) < 0x20)
            {
                return false;
            }
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (at >= text.size())
            {
                return false;
            }
            const char escaped = text[at++];
            switch (escaped)
            {
                case '"':
                case '\\':
                case '/':
                    out += escaped;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                {
                    uint32_t code = 0;
                    if (!Hex4(code))
                    {
                        return false;
                    }
                    if (code >= 0xD800 && code < 0xDC00 && text.substr(at, 2) == "\\u")
                    {
                        at += 2;
                        uint32_t low = 0;
                        if (!Hex4(low) || low < 0xDC00 || low >= 0xE000)
                        {
                            return false;
                        }
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    // A lone half of a pair stands for no character.
                    AppendUtf8(out, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code);
                    break;
                }
                default:
                    return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    bool Number(JsonValue &value)
    {
        value.kind = JsonValue::Kind::Number;
        const size_t start = at;
        if (at < text.size() && text[at] == '-')
        {
            at++;
        }
        const size_t digits = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        {
            at++;
        }
        // At least one digit, and no leading zero: "0" and "-0" pass, "-" and "007" do not.
        if (at == digits || (text[digits] == '0' && at - digits > 1))
        {
            return false;
        }
        const size_t wholeEnd = at;
        // Cleared by a fraction or an exponent, even where the value is whole: 1.0 and 1e2 are
        // valid numbers but not integral.
        bool whole = true;
        if (at < text.size() && text[at] == '.')
        {
            whole = false;
            const size_t fraction = ++at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            {
                at++;
            }
            if (at == fraction)
            {
                return false;
            }
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
        {
            whole = false;
            at++;
            if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            {
                at++;
            }
            const size_t exponent = at;
            while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            {
                at++;
            }
            if (at == exponent)
            {
                return false;
            }
        }
        if (whole)
        {
            const auto [end, error] =
                std::from_chars(text.data() + start, text.data() + wholeEnd, value.integer);
            // A whole number past 64 bits is still valid JSON: from_chars reports it out of range,
            // `integral` stays false and the read goes on.
            value.integral = error == std::errc() && end == text.data() + wholeEnd;
        }
        return true;
    }

    std::string_view text;
    int keptDepth;
    size_t kept = 0;
    // The next character to read, never past text.size(), which the substr calls rely on.
    size_t at = 0;
};
} // namespace

const JsonValue *JsonValue::Find(std::string_view name) const
{
    if (kind != Kind::Object)
    {
        return nullptr;
    }
    // The first of repeated names wins. The pointer leads into `values`, so it lasts only as long
    // as this object is neither changed nor destroyed.
    for (size_t i = 0; i < names.size(); i++)
    {
        if (names[i] == name)
        {
            return &values[i];
        }
    }
    return nullptr;
}

std::optional<JsonValue> ReadBoardJson(std::string_view text, int keptDepth)
{
    if (text.size() > maxBoardJsonBytes)
    {
        return std::nullopt;
    }
    JsonValue value;
    JsonReader reader(text, keptDepth);
    if (!reader.ReadWhole(value))
    {
        // `value` may be partly filled by now; none of it is handed out.
        return std::nullopt;
    }
    return value;
}
