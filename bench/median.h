#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

// The middle value, or the mean of the two middle ones when there is an even number of them;
// NaN when there is none, so a figure that could not be measured misses its goal. Every median
// of the benchmarks is taken here.
inline double Median(std::vector<double> values)
{
    if (values.empty())
    {
        return std::nan("");
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return (values.size() % 2 == 1) ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}
