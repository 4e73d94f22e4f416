// Every file Velomar writes, under every fault a disk can show: a folder where the
// file should be, a read-only folder, a full disk, a failing flush, a failing rename
// and the process killed between writing and renaming. Afterwards the old file is
// whole, the user was told where a message exists, and the next successful write
// leaves no temporary file behind.

#include "ModelFixture.h"
#include "macos/hidden/MoveRecord.h"
#include "platform/AtomicFile.h"
#include "platform/linux/XdgAutostartLoginItems.h"
#include "settings/SystemLoginItem.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

namespace velomar::test {
namespace {

using namespace std::chrono_literals;

enum class Fault { folderInPlace, readOnlyFolder, fullDisk, failingFlush, failingRename, killed };

const char* name(Fault fault) {
    switch (fault) {
        case Fault::folderInPlace:
            return "a folder in place of the file";
        case Fault::readOnlyFolder:
            return "a read-only folder";
        case Fault::fullDisk:
            return "a full disk";
        case Fault::failingFlush:
            return "a failing flush";
        case Fault::failingRename:
            return "a failing rename";
        case Fault::killed:
            return "killed before the rename";
    }
    return "";
}

// One file and the product's own way of writing it.
struct WrittenFile {
    const char* name;
    // The message prefix the user sees when the write fails; absent for files whose
    // failures are silent by design (the last-move record).
    std::optional<std::string_view> message;
};

const WrittenFile files[] = {
    {"language.json", "Ayar kaydedilemedi: "},
    {"favorites.json", "Favoriler kaydedilemedi: "},
    {"Velomar-permission.json", "İzin tanı kaydı yazılamadı: "},
    {"Velomar-last-move.json", std::nullopt},
    {"app.velomar.Velomar.desktop", "Başlangıç ayarı değiştirilemedi: "},
};

bool isAutostart(const WrittenFile& file) {
    return std::string_view(file.name).ends_with(".desktop");
}

class FileFaultTest : public ModelFixture {
protected:
    void TearDown() override {
        atomic_file_seam::setHook(nullptr);
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
    }

    // Where the file lives: the storage folder, or the autostart folder.
    std::filesystem::path folder(const WrittenFile& file) {
        return isAutostart(file) ? world->supportFolder() / "config/autostart"
                                 : storage->directory();
    }
    std::filesystem::path path(const WrittenFile& file) { return folder(file) / file.name; }

    // A world, the folder and the model; `beforeModel` runs once the folder exists
    // and nothing is written in it yet.
    void build(const WrittenFile& file,
               const std::function<void(const std::filesystem::path&)>& beforeModel) {
        // The previous round's model, login item and autostart service hold the previous
        // world's schedulers: they go before it does.
        model.reset();
        login_.reset();
        autostart_.reset();
        makeWorld();
        storage = std::make_unique<VelomarStorage>(world->platform.process, world->platform.random);
        menuBar = std::make_unique<MacMenuBar>(world->platform, *storage);
        std::filesystem::create_directories(world->supportFolder() / "config/autostart");
        beforeModel(folder(file));
        autostart_ = std::make_unique<XdgAutostartLoginItems>(
            "app.velomar.Velomar",
            XdgAutostartLoginItems::Environment{world->supportFolder() / "config",
                                                "/opt/Velomar/velomar", nullptr},
            world->platform.random);
        login_ = std::make_shared<SystemLoginItem>(*autostart_, world->platform.dispatch);
        model = std::make_unique<MenuModel>(world->platform, *menuBar, *storage, true, login_);
        model->refresh();
        world->runUntilIdle();
    }

    // Writes version `version` (0, 1 or 2; each differs from the one before) of the file
    // the way Velomar does.
    void write(const WrittenFile& file, int version) {
        const std::string_view name = file.name;
        if (name == "language.json") {
            model->setLanguage(version ? AppLanguage::english() : AppLanguage::turkish());
        } else if (name == "favorites.json") {
            // Clock, then Clock and Wi-Fi, then Wi-Fi alone (or none, after a lost write).
            model->favorite(version == 1 ? wifiID : clockID);
        } else if (name == "Velomar-permission.json") {
            world->advance(1s);  // a new time stamp, so the versions differ
            model->refresh();
        } else if (name == "Velomar-last-move.json") {
            MoveRecord(version == 1, "version " + std::to_string(version), 1, 2, {}, false)
                .write(path(file), world->time.currentDate(), {}, world->platform.random);
        } else {
            // The entry of version 1 starts a program moved elsewhere since.
            autostart_ = std::make_unique<XdgAutostartLoginItems>(
                "app.velomar.Velomar",
                XdgAutostartLoginItems::Environment{world->supportFolder() / "config",
                                                    "/opt/" + std::to_string(version) + "/velomar",
                                                    nullptr},
                world->platform.random);
            login_ = std::make_shared<SystemLoginItem>(*autostart_, world->platform.dispatch);
            model = std::make_unique<MenuModel>(world->platform, *menuBar, *storage, true, login_);
            start(model->setLaunchAtLogin(true));
        }
        world->runUntilIdle();
    }

    void mount(const std::filesystem::path& at, const char* type, unsigned long flags,
               const char* options) {
        ASSERT_EQ(::mount(type ? type : at.c_str(), at.c_str(), type, flags, options), 0)
            << std::strerror(errno);
        mounts_.push_back(at);
    }

    static std::set<std::string> temporaries(const std::filesystem::path& folder) {
        std::set<std::string> found;
        for (const std::string& name : namesIn(folder)) {
            if (name.find(".tmp-") != std::string::npos) found.insert(name);
        }
        return found;
    }

    static std::set<std::string> namesIn(const std::filesystem::path& folder) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::unique_ptr<XdgAutostartLoginItems> autostart_;
    std::shared_ptr<SystemLoginItem> login_;
    std::vector<std::filesystem::path> mounts_;
};

int failWithIO(atomic_file_seam::Step, const std::filesystem::path&) { return EIO; }
int failFlush(atomic_file_seam::Step step, const std::filesystem::path&) {
    return step == atomic_file_seam::Step::flush ? EIO : 0;
}
int dieBeforeRename(atomic_file_seam::Step step, const std::filesystem::path&) {
    if (step == atomic_file_seam::Step::rename) ::raise(SIGKILL);
    return 0;
}

TEST_F(FileFaultTest, EveryFileStaysWholeUnderEveryFault) {
    const Fault faults[] = {Fault::folderInPlace, Fault::readOnlyFolder, Fault::fullDisk,
                            Fault::failingFlush,  Fault::failingRename,  Fault::killed};
    const bool root = ::geteuid() == 0;
    std::vector<std::string> skipped;
    for (const WrittenFile& file : files) {
        for (const Fault fault : faults) {
            SCOPED_TRACE(testing::Message() << file.name << " under " << name(fault));
            if (fault == Fault::fullDisk && !root) {
                skipped.push_back(std::string(file.name) + " under a full disk");
                continue;
            }
            // A full disk is a small tmpfs in place of the folder, mounted before any write.
            build(file, [&](const std::filesystem::path& where) {
                if (fault == Fault::fullDisk) mount(where, "tmpfs", 0, "size=256k");
            });
            if (HasFatalFailure()) return;
            write(file, 0);
            const std::filesystem::path target = path(file);
            const std::filesystem::path where = folder(file);
            std::optional<std::string> old = readFile(target);
            ASSERT_TRUE(old.has_value());
            ASSERT_EQ(model->error(), std::nullopt);

            switch (fault) {
                case Fault::folderInPlace:
                    std::filesystem::remove(target);
                    std::filesystem::create_directories(target / "inside");
                    break;
                case Fault::readOnlyFolder:
                    if (root) {
                        // The superuser writes through permissions: a read-only mount.
                        mount(where, nullptr, MS_BIND, nullptr);
                        mount(where, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
                    } else {
                        std::filesystem::permissions(where, std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::owner_exec);
                    }
                    break;
                case Fault::fullDisk: {
                    std::ofstream filler(where / "filler", std::ios::binary);
                    const std::string block(4096, 'x');
                    while (filler.write(block.data(), block.size())) {
                    }
                    break;
                }
                case Fault::failingFlush:
                    atomic_file_seam::setHook(failFlush);
                    break;
                case Fault::failingRename:
                    atomic_file_seam::setHook(failWithIO);
                    break;
                case Fault::killed:
                    break;
            }

            if (fault == Fault::killed) {
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    atomic_file_seam::setHook(dieBeforeRename);
                    write(file, 1);
                    ::_exit(0);  // not reached when the write got to its rename
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            } else {
                write(file, 1);
                atomic_file_seam::setHook(nullptr);
                if (file.message) {
                    ASSERT_TRUE(model->error().has_value());
                    EXPECT_TRUE(model->error()->starts_with(*file.message)) << *model->error();
                }
            }

            // The old file, whole; or, for a folder in the file's place, that folder.
            if (fault == Fault::folderInPlace) {
                EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
                std::filesystem::remove_all(target);
            } else {
                EXPECT_EQ(readFile(target), old);
            }
            if (fault != Fault::killed) {
                EXPECT_EQ(temporaries(where), std::set<std::string>{});
            }

            // Conditions mended, the next write succeeds and clears what was left.
            if (fault == Fault::readOnlyFolder) {
                if (root) {
                    ASSERT_EQ(::umount2(where.c_str(), MNT_DETACH), 0);
                    mounts_.pop_back();
                    mounts_.pop_back();
                } else {
                    std::filesystem::permissions(where, std::filesystem::perms::owner_all);
                }
            }
            std::filesystem::remove(where / "filler");
            write(file, 2);
            std::optional<std::string> now = readFile(target);
            ASSERT_TRUE(now.has_value());
            EXPECT_NE(now, old);
            EXPECT_EQ(temporaries(where), std::set<std::string>{});
            TearDown();
            mounts_.clear();
        }
    }
    if (!skipped.empty()) {
        GTEST_SKIP() << "A full disk needs a tmpfs, which only root may mount; skipped: "
                     << testing::PrintToString(skipped);
    }
}

}  // namespace
}  // namespace velomar::test
