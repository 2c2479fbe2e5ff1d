#pragma once
// Timing for the rows of the speed table: each side runs a few times and the
// medians are compared, so that a busy machine moves both alike.

#include <algorithm>
#include <chrono>
#include <vector>

inline double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Median wall time of `runs` calls of f, in seconds.
template <typename F>
double medianSeconds(int runs, F&& f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    return medianOf(t);
}
