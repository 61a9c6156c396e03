// A fuzz target's check of a rule: names the broken rule before the abort, so that a finding says
// what it broke.
#pragma once

#include <cstdio>
#include <cstdlib>

#define CHECK(c)                                                          \
    do {                                                                  \
        if (!(c)) {                                                       \
            std::fprintf(stderr, "broken: %s (line %d)\n", #c, __LINE__); \
            std::abort();                                                 \
        }                                                                 \
    } while (0)
