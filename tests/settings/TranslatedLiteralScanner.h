#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace velomar::test {

// A string literal handed to a translating call, `text("…")` or `tr("…")`, as found
// in C++ source.
struct TranslatedLiteral {
    int line = 0;
    // Adjacent literals joined, escapes resolved.
    std::string text;
    // Followed by `+`: a fixed prefix with a rest composed at run time.
    bool composed = false;

    friend bool operator==(const TranslatedLiteral&, const TranslatedLiteral&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TranslatedLiteral& literal) {
        return out << literal.line << ":\"" << literal.text << "\""
                   << (literal.composed ? "+" : "");
    }
};

// Finds the literals passed to functions named `text` or `tr`, called plainly or as
// members. A small C++ tokenizer rather than a pattern match, so that comments,
// character and raw string literals, digit separators and literal suffixes never
// throw it off, and `std::string text("…")` declares a variable rather than
// translating.
std::vector<TranslatedLiteral> findTranslatedLiterals(std::string_view source);

}  // namespace velomar::test
