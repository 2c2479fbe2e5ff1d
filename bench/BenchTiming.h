#pragma once
// Timing for the rows of the speed table: each side runs a few times and the
// medians are compared, so that a busy machine moves both alike.

#include <algorithm>
#include <chrono>
#include <ctime>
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

// Median CPU time of this process over `runs` calls of f, in seconds: what a
// row compares with the CPU time of a whole child process, so that other
// work on a shared machine counts on neither side.
template <typename F>
double medianCpuSeconds(int runs, F&& f)
{
    auto cpuNow = [] {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    };
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const double a = cpuNow();
        f();
        t.push_back(cpuNow() - a);
    }
    return medianOf(t);
}
