/*
 * Tests reading a desktop entry in two layers. mainGroup collects the keys of the [Desktop Entry]
 * group and undoes the string escapes; execWords then splits an Exec value into words and undoes
 * its quoting. The last test sends paths through the writer, execValue, and back through both
 * layers in that order.
 */
#include "platform/linux/DesktopEntryFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace velomar {
namespace {

TEST(DesktopEntryFileTest, ReadsTheMainGroupAsTheFormatWritesIt) {
    std::istringstream file(
        "# a comment\n"
        "[Other Group]\n"
        "Name=Not this one\n"
        "\n"
        "  [Desktop Entry]  \r\n"
        "Name = Spaced Out \r\n"
        "\tComment\t=\ttabs\t\n"
        "  # an indented comment\n"
        "Icon=first\n"
        "Icon=second\n"
        "Escapes=a\\sb\\nc\\td\\\\e\\q\n"
        "NoEquals\n"
        "[Desktop Action New]\n"
        "Exec=not the main one\n");
    const auto keys = DesktopEntryFile::mainGroup(file);
    // Name, Comment, Icon and Escapes. The line without an equals sign and the keys of the other
    // groups add nothing, and a repeated key keeps its first value.
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys.at("Name"), "Spaced Out");
    EXPECT_EQ(keys.at("Comment"), "tabs");
    EXPECT_EQ(keys.at("Icon"), "first");
    // The string escapes are undone; one that is not a string escape stays for Exec's quoting.
    EXPECT_EQ(keys.at("Escapes"), "a b\nc\td\\e\\q");
    EXPECT_FALSE(keys.contains("Exec"));
}

TEST(DesktopEntryFileTest, ExecWordsFollowTheQuoting) {
    struct Case {
        const char* exec;
        std::vector<std::string> words;
    };
    // An empty value gives no words, but a quoted empty string gives one empty word. A doubled
    // percent sign becomes a single one, while %U comes through as it stands.
    const Case cases[] = {
        {"", {}},
        {"  copyq   --start-server %U ", {"copyq", "--start-server", "%U"}},
        {"\"/opt/My App/run\" --flag", {"/opt/My App/run", "--flag"}},
        {"\"say \\\"hi\\\" \\$HOME \\`x\\` a\\\\b\"", {"say \"hi\" $HOME `x` a\\b"}},
        {"\"\" after", {"", "after"}},
        {"app 100%%", {"app", "100%"}},
        {"\tapp\targ", {"app", "arg"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopEntryFile::execWords(c.exec), c.words) << c.exec;
    }
}

// What the autostart writer puts into Exec is read back as the same single path, whatever
// the path holds.
TEST(DesktopEntryFileTest, AWrittenExecReadsBackAsThePath) {
    const char* paths[] = {
        "/usr/bin/velomar",
        "/home/a b/velomar",
        "/tmp/\"quoted\"/velomar",
        "/tmp/$HOME/`cmd`/velomar",
        "/tmp/back\\slash/velomar",
        "/tmp/100%/velomar",
        "/tmp/tab\there/new\nline/velomar",
        "/tmp/çalışma/velomar",
    };
    for (const char* path : paths) {
        // The layers must be undone in the reverse order of writing. A backslash in the path
        // stands as four in the file: mainGroup leaves two of them and execWords one.
        std::istringstream file(std::string(DesktopEntryFile::mainGroupName) + "\nExec=" +
                                DesktopEntryFile::execValue(path) + "\n");
        const auto keys = DesktopEntryFile::mainGroup(file);
        EXPECT_EQ(DesktopEntryFile::execWords(keys.at("Exec")), std::vector<std::string>{path})
            << path;
    }
}

}  // namespace
}  // namespace velomar
