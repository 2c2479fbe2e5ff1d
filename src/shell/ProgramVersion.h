#pragma once
// The version of the KorvexLog programs, taken from the build's project
// version (KORVEXLOG_VERSION_MAJOR/MINOR/PATCH), and the text their
// --version option prints. Header-only so that the tools that do not link the
// shell can print it too.

#include <cstdio>

#if !defined(KORVEXLOG_VERSION_MAJOR) || !defined(KORVEXLOG_VERSION_MINOR) || !defined(KORVEXLOG_VERSION_PATCH)
#error "KORVEXLOG_VERSION_MAJOR/MINOR/PATCH must come from the build"
#endif

#define KORVEXLOG_STRINGIFY_(x) #x
#define KORVEXLOG_STRINGIFY(x) KORVEXLOG_STRINGIFY_(x)
// "3.6.0"
#define KORVEXLOG_VERSION_TEXT                                                                                      \
    KORVEXLOG_STRINGIFY(KORVEXLOG_VERSION_MAJOR)                                                                    \
    "." KORVEXLOG_STRINGIFY(KORVEXLOG_VERSION_MINOR) "." KORVEXLOG_STRINGIFY(KORVEXLOG_VERSION_PATCH)

// Prints "<program> <version>" and the licence lines to standard output, as
// GNU-style programs answer --version.
inline void printProgramVersion(const char* program)
{
    std::printf("%s (KorvexLog) %s\n"
                "License GPL-3.0-or-later <https://www.gnu.org/licenses/gpl.html>.\n"
                "This is free software: you are free to change and redistribute it.\n"
                "There is NO WARRANTY, to the extent permitted by law.\n",
                program, KORVEXLOG_VERSION_TEXT);
}
