// GCC 12 destroys a lambda written inside a co_await expression one time too many
// (see Task.h), which no test of behaviour catches when the captures happen to be
// trivial. So the rule is checked on the sources themselves: every co_await's
// operand is free of lambdas.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace velomar {
namespace {

// `source` with its comments blanked out, lines kept where they were.
std::string withoutComments(const std::string& source) {
    std::string text = source;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '/' && text[i + 1] == '/') {
            for (; i < text.size() && text[i] != '\n'; ++i) text[i] = ' ';
        } else if (text[i] == '/' && text[i + 1] == '*') {
            for (; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i) {
                if (text[i] != '\n') text[i] = ' ';
            }
            if (i + 1 < text.size()) text[i] = text[i + 1] = ' ';
        }
    }
    return text;
}

// The co_await expressions of `source` that hold a lambda, as "line: text".
std::vector<std::string> lambdasInCoAwait(const std::string& source) {
    const std::string text = withoutComments(source);
    static const std::regex lambda(R"(\[[^\[\]]*\]\s*(\(|\{|mutable\b))");
    std::vector<std::string> found;
    for (std::size_t at = text.find("co_await"); at != std::string::npos;
         at = text.find("co_await", at + 1)) {
        // The operand runs to the statement's end: the first ';' outside brackets.
        int depth = 0;
        std::size_t end = at;
        for (; end < text.size(); ++end) {
            const char c = text[end];
            if (c == '(' || c == '{' || c == '[') ++depth;
            if (c == ')' || c == '}' || c == ']') --depth;
            if ((c == ';' && depth <= 0) || depth < 0) break;
        }
        const std::string expression = text.substr(at, end - at);
        if (std::regex_search(expression, lambda)) {
            const auto line = 1 + std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n');
            found.push_back(std::to_string(line) + ": " + expression.substr(0, 80));
        }
    }
    return found;
}

TEST(CoroutineRuleTest, FindsALambdaWrittenInsideCoAwait) {
    EXPECT_EQ(
        lambdasInCoAwait("auto s = [x](R r) {};\nint v = co_await completion<int>(m, s);").size(),
        0u);
    EXPECT_EQ(
        lambdasInCoAwait("co_return co_await completion<int>(\n m, [this](R r) { f(); });").size(),
        1u);
    EXPECT_EQ(lambdasInCoAwait("co_await sleepFor(main, delays[i]);").size(), 0u);
    EXPECT_EQ(lambdasInCoAwait("// co_await f([](int) {});\n/* co_await g([]{}); */").size(), 0u);
}

TEST(CoroutineRuleTest, NoSourceWritesALambdaInsideCoAwait) {
    std::vector<std::string> offenders;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VELOMAR_SOURCE_DIR)) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        for (const std::string& place : lambdasInCoAwait(text)) {
            offenders.push_back(entry.path().string() + ":" + place);
        }
    }
    EXPECT_TRUE(offenders.empty()) << testing::PrintToString(offenders);
}

}  // namespace
}  // namespace velomar
