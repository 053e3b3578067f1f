#pragma once

#include <sys/types.h>

// Test seam: the read(2) through which files are read, so a test can make a read fail part-way
// through a file, as a failing disk does with EIO. nullptr restores read(2).
using FileReadFunction = ssize_t (*)(int fd, void *buffer, size_t size);
void SetFileReadFunction(FileReadFunction read);
