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

// The process's CPU time so far, in seconds (all its threads).
inline double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Median CPU time of this process over `runs` calls of f, in seconds: what a
// row compares with the CPU time of a whole child process, so that other
// work on a shared machine counts on neither side.
template <typename F>
double medianCpuSeconds(int runs, F&& f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const double a = processCpuSeconds();
        f();
        t.push_back(processCpuSeconds() - a);
    }
    return medianOf(t);
}

// The calling thread's CPU time so far, in seconds.
inline double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Median wall and CPU time of `runs` calls of f, in seconds: on a machine
// that others keep busy the wall time waits for them, the CPU time less so.
// The CPU time is the process's (all threads) unless another clock is given.
struct Times {
    double wall = 0, cpu = 0;
};
template <typename F>
Times medianTimes(int runs, F&& f, double (*cpuNow)() = processCpuSeconds)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs; ++i) {
        const auto a = std::chrono::steady_clock::now();
        const double c = cpuNow();
        f();
        cpu.push_back(cpuNow() - c);
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count());
    }
    return {medianOf(wall), medianOf(cpu)};
}
