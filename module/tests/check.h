// A small checking kit for the Windows host, which runs under Wine without a
// test framework: every check counts as passed or failed, and a failure says
// where it happened and in which case of a table.
#ifndef MORVINTA_WINTESTS_CHECK_H
#define MORVINTA_WINTESTS_CHECK_H

#include <cstdint>
#include <string>

// Names the case that the following checks belong to, for failure messages.
void SetCheckCase(const std::string& label);

bool RecordCheck(bool ok, const char* what, const char* file, int line);
bool RecordEqual(int64_t actual, int64_t expected, const char* what, const char* file, int line);

int ChecksPassed();
int ChecksFailed();

#define CHECK(condition) RecordCheck(static_cast<bool>(condition), #condition, __FILE__, __LINE__)
#define CHECK_EQ(actual, expected)                                                                     \
    RecordEqual(static_cast<int64_t>(actual), static_cast<int64_t>(expected), #actual " == " #expected, \
                __FILE__, __LINE__)

#endif  // MORVINTA_WINTESTS_CHECK_H
