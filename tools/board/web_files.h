#pragma once

#include <string>

// A file of the page's folder to send for a request path, or why not.
struct WebFile
{
    int status = 404;
    std::string contents;
    std::string type;
};

// The file the path names inside the folder ("/" gives index.html). A path that would lead out
// of the folder, by "..", by a link or otherwise, finds nothing; so does anything but a regular
// file of at most 64 MiB.
WebFile FindWebFile(const std::string &folder, const std::string &path);
