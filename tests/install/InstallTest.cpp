// `cmake --install` into a temporary prefix: the program, its desktop entry, its icon in
// the hicolor sizes and its AppStream metainfo, each as the desktop's own tools check it.
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>

#include <filesystem>
#include <fstream>
#include <string>

namespace velomar::test {
namespace {

namespace fs = std::filesystem;

struct Finished {
    int status = -1;
    std::string output;
};

Finished run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll().toStdString()};
}

std::string contents(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(InstallTest, PutsDownTheProgramWithAValidEntryIconAndMetainfo) {
    TemporaryFolder prefix;
    const QString folder = QString::fromStdString(prefix.path().string());
    const Finished install = run("cmake", {"--install", VELOMAR_BUILD_DIR, "--prefix", folder});
    ASSERT_EQ(install.status, 0) << install.output;

    const fs::path root = prefix.path();
    const fs::path program = root / "bin/velomar";
    EXPECT_TRUE(fs::exists(program));
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);

    const fs::path entry = root / "share/applications/app.velomar.Velomar.desktop";
    const Finished entryCheck = run("desktop-file-validate", {QString::fromStdString(entry.string())});
    EXPECT_EQ(entryCheck.status, 0) << entryCheck.output;
    EXPECT_EQ(entryCheck.output, "");
    // Launchers (and launch at login, which writes the running program's path) start
    // the installed copy.
    EXPECT_NE(contents(entry).find("Exec=" + program.string() + "\n"), std::string::npos);

    const fs::path metainfo = root / "share/metainfo/app.velomar.Velomar.metainfo.xml";
    const Finished metaCheck = run("appstreamcli", {"validate", "--no-net", "--pedantic",
                                               QString::fromStdString(metainfo.string())});
    EXPECT_EQ(metaCheck.status, 0) << metaCheck.output;

    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const fs::path icon = root / ("share/icons/hicolor/" + std::to_string(size) + "x" +
                                      std::to_string(size) + "/apps/app.velomar.Velomar.png");
        const QImage image(QString::fromStdString(icon.string()));
        ASSERT_FALSE(image.isNull()) << icon;
        EXPECT_EQ(image.size(), QSize(size, size));
        // The pale square is drawn; the corners stay clear.
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
    }
}

}  // namespace
}  // namespace velomar::test
