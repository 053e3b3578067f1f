#pragma once

#include <string>

// A player's secret: 256 random bits from the kernel, as 64 hexadecimal digits. Empty when no
// randomness could be had.
std::string NewPlayerToken();

// What the board keeps of a token: its SHA-256, in hexadecimal (of any text, as well). The token itself is
// never stored nor logged, so a copy of the database lets no one send races in a player's name.
std::string TokenHash(const std::string &token);

// The token of an "Authorization: Bearer <token>" header, or empty when it holds none.
std::string BearerToken(const std::string &authorization);
