/*
 * Launches the built executable as a child process and judges it from outside, by its exit status,
 * its standard error and the files it leaves. The fixture creates the folders and hands them to
 * the child through environment variables. The permission report in the data folder is the sign
 * that an instance is up, so the tests that need a running one wait for it before they signal that
 * instance or launch a second.
 */
#include "support/QtTestApplication.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace velomar::test {
namespace {

namespace fs = std::filesystem;

// The real `velomar` program, offscreen, with every folder it uses temporary and no
// session bus (the tray's tests run it on a private one).
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        qtApplication();
        for (const char* name : {"run", "data", "config", "home"}) {
            fs::create_directories(root.path() / name);
        }
        // Replaces the mode the umask left: the XDG rules want the runtime folder open to its
        // owner alone.
        fs::permissions(root.path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    }

    fs::path folder(const char* name) const { return root.path() / name; }
    fs::path report() const {
        return folder("data") / "app.velomar.Velomar" / "Velomar-permission.json";
    }

    // The child inherits the caller's environment with these overrides. Without a desktop file the
    // variable is left unset, not set to an empty string.
    std::unique_ptr<QProcess> start(const QStringList& arguments, const QString& desktopFile = {}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder("run").string()));
        environment.insert("XDG_DATA_HOME", QString::fromStdString(folder("data").string()));
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(folder("config").string()));
        environment.insert("HOME", QString::fromStdString(folder("home").string()));
        environment.remove("VELOMAR_DESKTOP");
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        if (!desktopFile.isEmpty()) environment.insert("VELOMAR_DESKTOP", desktopFile);
        process->setProcessEnvironment(environment);
        process->start(VELOMAR_EXECUTABLE, arguments);
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }

    // The one running instance, once it has written its permission report.
    std::unique_ptr<QProcess> startRunning(const QStringList& arguments) {
        auto process = start(arguments);
        // The wait ends as soon as the file exists, so a report left by an earlier instance must
        // be removed first. Standard error is drained only if the wait fails; otherwise it stays
        // for the test to read.
        EXPECT_TRUE(processEventsUntil([&] { return fs::exists(report()); }, 10000))
            << process->readAllStandardError().toStdString();
        return process;
    }

    // waitForFinished returns false for a process that has already ended, so the state is looked
    // at first.
    static bool finished(QProcess& process, int timeoutMs = 10000) {
        return process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
    }

    // A missing path counts as empty; fs::is_empty alone would throw on it.
    static bool isEmpty(const fs::path& path) { return !fs::exists(path) || fs::is_empty(path); }

    // The tests hold their processes as locals, and QProcess kills a running child when destroyed,
    // so none outlives this folder.
    TemporaryFolder root;
};

TEST_F(ProgramTest, AMalformedDesktopFileEndsWithStatusTwoAndOneLineNamingTheField) {
    struct Case {
        const char* contents;  // null: no such file
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"applications":[{"pid":"seven"}]})", "applications[0].pid"},
        {R"({"screens":[{"frame":[0,0,"wide",900]}]})", "screens[0].frame"},
        {"{not json", "VELOMAR_DESKTOP"},
        {nullptr, "cannot be read"},
    };
    for (const Case& c : cases) {
        const fs::path file = root.path() / "desktop.json";
        fs::remove(file);
        // The temporary stream closes at the end of the statement, so the contents are on disk
        // before the child starts.
        if (c.contents != nullptr) std::ofstream(file) << c.contents;
        auto process = start({"--show"}, QString::fromStdString(file.string()));
        ASSERT_TRUE(finished(*process));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 2) << c.mentions;
        const QString error = QString::fromUtf8(process->readAllStandardError());
        EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
        EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
        EXPECT_TRUE(isEmpty(folder("data"))) << "nothing written";
        EXPECT_TRUE(isEmpty(folder("run")));
    }
}

TEST_F(ProgramTest, WithoutADesktopFileOrASessionBusItShowsTheSimulatedMacAndSaysSo) {
    auto process = startRunning({"--show"});
    // The opened panel lists the simulated Mac's applications.
    const auto listed = [&] {
        // Read anew on each poll; a report without the count means waiting on. A count of 10 reads
        // ": 10" and does not match ": 0", so just zero is turned away.
        std::ifstream in(report());
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        return text.find("\"discoveredItemCount\": ") != std::string::npos &&
               text.find("\"discoveredItemCount\": 0") == std::string::npos;
    };
    EXPECT_TRUE(processEventsUntil(listed, 10000));
    process->terminate();
    ASSERT_TRUE(finished(*process));
    EXPECT_EQ(process->exitCode(), 0);
    // Its first line; the offscreen platform adds warnings of its own after it.
    const std::string error = process->readAllStandardError().toStdString();
    // With no newline, npos + 1 wraps to 0 and the empty text fails the comparison.
    EXPECT_EQ(error.substr(0, error.find('\n') + 1),
              "velomar: no session bus; showing the simulated Mac\n");
}

TEST_F(ProgramTest, ASecondLaunchHandsOverToTheFirstWhichOpensItsPanel) {
    auto first = startRunning({});
    const auto written = fs::last_write_time(report());

    // Qt aborts when its platform plugin cannot be found, so status 0 means this launch ended
    // without bringing one up.
    auto second = start({"--show", "-platform", "nonexistent", "ignored"});
    ASSERT_TRUE(finished(*second));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    // Opening the panel refreshes the model, which writes its report again.
    EXPECT_TRUE(processEventsUntil([&] { return fs::last_write_time(report()) != written; }));
    EXPECT_EQ(first->state(), QProcess::Running);

    first->terminate();
    ASSERT_TRUE(finished(*first));
}

TEST_F(ProgramTest, TermAndIntEndItCleanlyWithStatusZero) {
    for (int signalNumber : {SIGTERM, SIGINT}) {
        auto process = startRunning({"--show"});
        ASSERT_EQ(::kill(static_cast<pid_t>(process->processId()), signalNumber), 0);
        ASSERT_TRUE(finished(*process));
        // A child killed by the signal itself would report CrashExit.
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << signalNumber;
        EXPECT_EQ(process->exitCode(), 0) << signalNumber;
        EXPECT_TRUE(isEmpty(folder("run"))) << "the socket and lock are gone";
        // Otherwise the next round would take this report for its own and signal a child that may
        // not be ready.
        fs::remove(report());
    }
}

}  // namespace
}  // namespace velomar::test
