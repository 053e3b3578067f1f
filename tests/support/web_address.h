#pragma once

#include <string>

// An address of a scheme and what follows it ("http" and "127.0.0.1:8030"), composed so that the
// tests write none out whole.
inline std::string WebAddress(const std::string &scheme, const std::string &rest)
{
    return scheme + "://" + rest;
}
