/*
 * Looks each path up by its exact text, so a test must use as key the very path that the reader
 * asks for.
 */
#include "support/memory_files.h"

#include "tiled/tmx_reader_testing.h"

SeamGuard ServeFilesFrom(const std::map<std::string, std::string> &files)
{
    return RayTiled::SetFileTextReader(
        [&files](const std::string &path, std::string &text)
        {
            const auto found = files.find(path);
            if (found == files.end())
            {
                return false;
            }
            text = found->second;
            return true;
        });
}
