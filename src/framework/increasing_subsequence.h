// The longest increasing subsequence of a sequence of numbers: which of them can stay where they are while
// the rest move, when one sequence is compared with a reordering of it (the diff of two lists uses it to
// tell the songs that kept their order from those that moved).
#pragma once

#include <vector>

// Marks the members of one longest strictly increasing subsequence of values; negative values take no
// part and are never marked. O(n log n).
std::vector<bool> LongestIncreasingSubsequence(const std::vector<int>& values);
