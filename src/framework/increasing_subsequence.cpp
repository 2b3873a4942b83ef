/*
 * Marks the members of one longest strictly increasing subsequence: a forward pass keeps the
 * smallest end value for each length, then back links recover the members.
 */
#include "framework/increasing_subsequence.h"

#include <algorithm>
#include <cstddef>

std::vector<bool> LongestIncreasingSubsequence(const std::vector<int>& values)
{
    std::vector<int> tails;                   // per subsequence length, the position of the value that ends it
    std::vector<int> before(values.size(), -1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int p = values[i];
        // Negative values take no part and stay false in the result.
        if (p < 0)
            continue;
        auto at = std::lower_bound(tails.begin(), tails.end(), p,
                                   [&](int position, int value) { return values[static_cast<std::size_t>(position)] < value; });
        if (at != tails.begin())
            before[i] = *(at - 1);
        // An equal value replaces an end instead of extending it. For 3, 1, 2 the 1 replaces the
        // 3, the 2 extends, and 1 and 2 are kept.
        if (at == tails.end())
            tails.push_back(static_cast<int>(i));
        else
            *at = static_cast<int>(i);
    }
    std::vector<bool> kept(values.size(), false);
    // tails may mix positions of different subsequences, so only its last entry is used and before
    // leads to the rest.
    for (int position = tails.empty() ? -1 : tails.back(); position >= 0; position = before[static_cast<std::size_t>(position)])
        kept[static_cast<std::size_t>(position)] = true;
    return kept;
}
