/*
 * Tallies passed and failed checks in counters shared by the whole program and prints failures as
 * they happen, returning the result so that the caller decides whether to go on.
 */
#include "check.h"

#include <cinttypes>
#include <cstdio>

namespace {

int passed = 0;
int failed = 0;
// Stays in force until the next SetCheckCase; while empty, failure lines carry no bracketed label.
std::string currentCase;

void ReportFailure(const char* what, const char* file, int line) {
    std::printf("FAILED %s:%d: %s", file, line, what);
    if (!currentCase.empty()) std::printf("  [%s]", currentCase.c_str());
    std::printf("\n");
}

}  // namespace

void SetCheckCase(const std::string& label) { currentCase = label; }

bool RecordCheck(bool ok, const char* what, const char* file, int line) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        ReportFailure(what, file, line);
    }
    return ok;
}

bool RecordEqual(int64_t actual, int64_t expected, const char* what, const char* file, int line) {
    const bool ok = RecordCheck(actual == expected, what, file, line);
    // RecordCheck has already counted and printed the failure, so the values land beneath its
    // line.
    if (!ok) std::printf("       got %" PRId64 ", want %" PRId64 "\n", actual, expected);
    return ok;
}

int ChecksPassed() { return passed; }
int ChecksFailed() { return failed; }
