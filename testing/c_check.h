/*
 * The check of our tests written in C: a failed condition is printed with
 * its place and a message, and counted in `check_failures`, so that a test
 * reports every fault of a run rather than the first.
 */
#ifndef MORVINTA_TESTING_C_CHECK_H
#define MORVINTA_TESTING_C_CHECK_H

#include <stdio.h>

static int check_failures;

#define CHECK(condition, ...)                                       \
    do {                                                            \
        if (!(condition)) {                                         \
            fprintf(stderr, "%s:%d: FAILED: ", __FILE__, __LINE__); \
            fprintf(stderr, __VA_ARGS__);                           \
            fputc('\n', stderr);                                    \
            ++check_failures;                                       \
        }                                                           \
    } while (0)

#endif
