#pragma once

#include <cstdint>
#include <vector>

namespace velomar {

// What the search needs to know of one text, worked out once by PrimaryWeights: its primary
// collation weights in order (ignorable ones left out), and whether those weights alone decide a
// match.
struct TextWeights {
    std::vector<std::int32_t> primaries;
    // One weight per character and one character per grapheme: a run of the pattern's weights
    // among these is a match. Otherwise a run could cover part of a character (an expansion such
    // as ß → s s, or a base letter without its combining mark), which only ICU's string search
    // can judge.
    bool plain = false;
};

}  // namespace velomar
