/*
 * Finds string literals passed to `text(` or `tr(` by splitting C++ source into tokens and
 * matching a name, an opening bracket and a string in a row. The tokenizer makes one pass, drops
 * comments, numbers and character literals, and resolves escapes as it goes. The search then
 * discards variable declarations by looking at the token before the name, and joins adjacent
 * literals. Line numbers come from a counter that is raised wherever a newline is consumed.
 */
#include "TranslatedLiteralScanner.h"

#include <array>
#include <cctype>
#include <cstdint>

namespace velomar::test {

namespace {

// `line` is where the token starts. A string's `text` is its content without quotes, prefix or
// suffix; punctuation is one character per token.
struct Token {
    enum class Kind { identifier, string, punctuation };
    Kind kind;
    std::string text;
    int line;
};

// Bytes from 0x80 up count as letters, which keeps UTF-8 names in one piece. The casts matter
// because std::isalpha is undefined for negative values, which a plain char can hold.
bool isIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool isIdentifierChar(char c) {
    return isIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

// Writes a code point as one to four UTF-8 bytes, six bits in each continuation byte. For U+00E7
// the second branch gives 0xC0 | 3 = 0xC3 and 0x80 | 0x27 = 0xA7.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

class Tokenizer {
public:
    explicit Tokenizer(std::string_view source) : source_(source) {}

    // Each branch consumes at least one character, so the loop ends. Comments are tested before
    // punctuation, or their slashes would become tokens and their text would be scanned as code. A
    // line comment stops at its newline and leaves it for the first branch to count.
    std::vector<Token> run() {
        std::vector<Token> tokens;
        while (pos_ < source_.size()) {
            char c = source_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (startsWith("//")) {
                while (pos_ < source_.size() && source_[pos_] != '\n') ++pos_;
            } else if (startsWith("/*")) {
                skipBlockComment();
            } else if (c == '"') {
                // Taken before quoted() runs, since a line continuation inside the literal moves
                // line_ on.
                int line = line_;
                tokens.push_back({Token::Kind::string, quoted('"'), line});
                skipSuffix();
            } else if (c == '\'') {
                // Consumed without a token, so the quote in '"' can't open a string.
                quoted('\'');
                skipSuffix();
            } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                       (c == '.' && pos_ + 1 < source_.size() &&
                        std::isdigit(static_cast<unsigned char>(source_[pos_ + 1])))) {
                skipNumber();
            } else if (isIdentifierStart(c)) {
                lexIdentifierOrPrefixedLiteral(tokens);
            } else {
                // An arrow therefore arrives as `-` and then `>`, which declaresVariable() relies
                // on.
                tokens.push_back({Token::Kind::punctuation, std::string(1, c), line_});
                ++pos_;
            }
        }
        return tokens;
    }

private:
    // Needs pos_ <= source_.size(), because substr() throws beyond that; the methods that jump
    // ahead clamp pos_ for this reason.
    bool startsWith(std::string_view text) const { return source_.substr(pos_).starts_with(text); }

    void skipBlockComment() {
        pos_ += 2;
        while (pos_ < source_.size() && !startsWith("*/")) {
            if (source_[pos_] == '\n') ++line_;
            ++pos_;
        }
        pos_ = std::min(pos_ + 2, source_.size());
    }

    // 1'000'000, 0x1p-3, 1.5e+10f: digit separators must not open a character literal.
    void skipNumber() {
        while (pos_ < source_.size()) {
            char c = source_[pos_];
            // A sign belongs to the number just after an exponent letter: 1.5e+10f is one number,
            // while 1+2 stops at the plus.
            if ((c == '+' || c == '-') && pos_ > 0 &&
                std::string_view("eEpP").find(source_[pos_ - 1]) != std::string_view::npos) {
                ++pos_;
            } else if (isIdentifierChar(c) || c == '.' || c == '\'') {
                ++pos_;
            } else {
                break;
            }
        }
    }

    // Drops a literal's suffix, such as the `s` in "Dil"s. Left in place, it would become an
    // identifier that separates the string from a following literal or `+`.
    void skipSuffix() {
        while (pos_ < source_.size() && isIdentifierChar(source_[pos_])) ++pos_;
    }

    // Reads a whole word and then decides by the character right after it. A quote makes it a
    // literal if the word is an encoding prefix, `R`, or both, as in u8R. Any other word becomes
    // an identifier, and the quote is left for run().
    void lexIdentifierOrPrefixedLiteral(std::vector<Token>& tokens) {
        std::size_t start = pos_;
        skipSuffix();
        std::string_view word = source_.substr(start, pos_ - start);
        bool quoteFollows = pos_ < source_.size() && source_[pos_] == '"';
        static constexpr std::array<std::string_view, 4> encodings{"u8", "u", "U", "L"};
        bool encoding = false;
        for (std::string_view e : encodings) encoding = encoding || word == e;
        // The part before `R` must be an encoding prefix, so a longer name that merely ends in `R`
        // doesn't start a raw string.
        bool raw = word.ends_with('R') && (word.size() == 1 || [&] {
                       std::string_view prefix = word.substr(0, word.size() - 1);
                       for (std::string_view e : encodings) {
                           if (prefix == e) return true;
                       }
                       return false;
                   }());
        int line = line_;
        if (quoteFollows && raw) {
            tokens.push_back({Token::Kind::string, rawString(), line});
            skipSuffix();
        } else if (quoteFollows && encoding) {
            tokens.push_back({Token::Kind::string, quoted('"'), line});
            skipSuffix();
        } else if (pos_ < source_.size() && source_[pos_] == '\'' && encoding) {
            quoted('\'');
        } else {
            tokens.push_back({Token::Kind::identifier, std::string(word), line});
        }
    }

    // R"delimiter( … )delimiter", taken as written.
    std::string rawString() {
        ++pos_;  // "
        std::size_t open = source_.find('(', pos_);
        // Without an opening bracket there is no delimiter to look for, so the rest of the source
        // is given up.
        if (open == std::string_view::npos) {
            pos_ = source_.size();
            return {};
        }
        // For R"x(a)x" the delimiter is `x` and the closing text `)x"`, so a plain `)"` inside
        // doesn't end the string.
        std::string closing = ")" + std::string(source_.substr(pos_, open - pos_)) + "\"";
        std::size_t end = source_.find(closing, open + 1);
        // An unterminated raw string runs to the end of the source; the clamp on pos_ below covers
        // this case.
        if (end == std::string_view::npos) end = source_.size();
        std::string text(source_.substr(open + 1, end - open - 1));
        for (char c : text) line_ += c == '\n';
        pos_ = std::min(end + closing.size(), source_.size());
        return text;
    }

    // Starts on the opening quote. An unclosed literal ends at the newline, which stays unread for
    // run() to count, so the damage is limited to one line.
    std::string quoted(char quote) {
        std::string text;
        ++pos_;
        while (pos_ < source_.size() && source_[pos_] != quote && source_[pos_] != '\n') {
            char c = source_[pos_++];
            // A backslash as the very last character is kept as it is, because escape() needs a
            // character to read.
            if (c != '\\' || pos_ >= source_.size()) {
                text += c;
                continue;
            }
            text += escape();
        }
        if (pos_ < source_.size() && source_[pos_] == quote) ++pos_;
        return text;
    }

    // Starts on the character after the backslash, which quoted() has checked to exist.
    std::string escape() {
        char c = source_[pos_++];
        switch (c) {
            case 'n':
                return "\n";
            case 't':
                return "\t";
            case 'r':
                return "\r";
            case 'a':
                return "\a";
            case 'b':
                return "\b";
            case 'f':
                return "\f";
            case 'v':
                return "\v";
            case '\n':
                // Counted here because the newline is already consumed and run() won't see it.
                ++line_;
                return "";  // line continuation
            case 'x':
                return std::string(1, static_cast<char>(digits(16, 8)));
            case 'u':
                return utf8(digits(16, 4));
            case 'U':
                return utf8(digits(16, 8));
            default:
                if (c >= '0' && c <= '7') {
                    // The first octal digit has been read already, so step back and let digits()
                    // take it too: \101 gives 1*64 + 0*8 + 1 = 65, `A`.
                    --pos_;
                    return std::string(1, static_cast<char>(digits(8, 3)));
                }
                return std::string(1, c);  // \\ \" \' \?
        }
    }

    static std::string utf8(std::uint32_t code) {
        std::string out;
        appendUtf8(out, code);
        return out;
    }

    // Reads up to `most` digits and stops at the first character that isn't one in this base. Such
    // a character gets the value `base` or more, as `8` does in octal. Eight hexadecimal digits
    // just fill the 32 bits.
    std::uint32_t digits(int base, int most) {
        std::uint32_t value = 0;
        for (int n = 0; n < most && pos_ < source_.size(); ++n) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(source_[pos_])));
            int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                                                                    : base;
            if (digit >= base) break;
            value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
            ++pos_;
        }
        return value;
    }

    // A view, not a copy: the source must outlive the tokenizer. The tokens own their text.
    std::string_view source_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// Checks the kind as well, so a string literal holding "+" isn't taken for the operator. `text`
// has to be a single character to match.
bool isPunctuation(const Token& token, std::string_view text) {
    return token.kind == Token::Kind::punctuation && token.text == text;
}

// `std::string text("…")` and `auto tr("…")` declare variables; a call follows an
// operator, a bracket, `.`, `->`, `::` or a keyword that takes an expression.
bool declaresVariable(const std::vector<Token>& tokens, std::size_t nameIndex) {
    if (nameIndex == 0) return false;
    const Token& before = tokens[nameIndex - 1];
    if (before.kind == Token::Kind::identifier) {
        static constexpr std::array<std::string_view, 8> expressionKeywords{
            "return", "co_return", "co_yield", "co_await", "throw", "else", "case", "do"};
        for (std::string_view keyword : expressionKeywords) {
            if (before.text == keyword) return false;
        }
        // Another word in front is read as a type, as in `auto tr("x")`.
        return true;
    }
    // A `>` closes a template argument list, as in `std::optional<std::string> text("y")`, unless
    // a `-` before it makes it the arrow of a member call.
    if (isPunctuation(before, ">")) {
        return !(nameIndex >= 2 && isPunctuation(tokens[nameIndex - 2], "-"));
    }
    return isPunctuation(before, "*") || isPunctuation(before, "&");
}

}  // namespace

std::vector<TranslatedLiteral> findTranslatedLiterals(std::string_view source) {
    std::vector<Token> tokens = Tokenizer(source).run();
    std::vector<TranslatedLiteral> found;
    // Written as i + 2 < size because size() - 2 would wrap around for fewer than two tokens.
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        const Token& name = tokens[i];
        if (name.kind != Token::Kind::identifier || (name.text != "text" && name.text != "tr")) {
            continue;
        }
        if (!isPunctuation(tokens[i + 1], "(") || tokens[i + 2].kind != Token::Kind::string ||
            declaresVariable(tokens, i)) {
            continue;
        }
        // The line is that of the first literal, not of the call, when the two are on different
        // lines.
        TranslatedLiteral literal{tokens[i + 2].line, {}, false};
        std::size_t next = i + 2;
        // Stops at the first token that isn't a string, so in tr("Gizli", "badge") the comma ends
        // the text and the second argument is ignored.
        while (next < tokens.size() && tokens[next].kind == Token::Kind::string) {
            literal.text += tokens[next++].text;
        }
        literal.composed = next < tokens.size() && isPunctuation(tokens[next], "+");
        found.push_back(std::move(literal));
    }
    return found;
}

}  // namespace velomar::test
