#include "PrivateSession.h"

#include <QCoreApplication>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>

#include <stdexcept>

namespace velomar::test {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Runs whatever is due, waiting at most this long for something to arrive.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

namespace {

// Whether something listens on the unix socket at `path`: its file appears when it is
// bound, a moment before its server listens.
bool accepts(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    if (name.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool connected =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(probe);
    return connected;
}

}  // namespace

PrivateSession::PrivateSession() {
    const std::filesystem::path run = root() / "run";
    std::filesystem::create_directories(run);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(root() / "home");
    std::filesystem::create_directories(root() / "tmp");
    bus_ = startBus("bus", busAddress_);
}

PrivateSession::~PrivateSession() {
    stopPrograms();
    compositor_.reset();
    // Asked to end, the X server takes its socket and lock file in /tmp with it; killed,
    // it would leave them behind.
    if (display_) {
        display_->signal(SIGTERM);
        waitUntil([&] { return display_->exited(); }, std::chrono::seconds(2));
    }
    display_.reset();
    systemBus_.reset();
    bus_.reset();
}

std::unique_ptr<ChildProcess> PrivateSession::startBus(const std::string& name,
                                                       std::string& address) const {
    const std::filesystem::path run = root() / "run";
    const std::filesystem::path socket = run / name;
    address = "unix:path=" + socket.string();
    // A session bus's rules serve as well for a system bus of our own: everyone on it is
    // this user, and nothing is started on demand.
    auto bus = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                 "--address=" + address},
        std::vector<std::string>{"XDG_RUNTIME_DIR=" + run.string()}, root() / (name + ".log"));
    if (!waitUntil([&] { return accepts(socket); }))
        throw std::runtime_error("dbus-daemon did not start: " + bus->output());
    return bus;
}

void PrivateSession::startSystemBus() {
    if (!systemBus_) systemBus_ = startBus("system_bus", systemBusAddress_);
}

void PrivateSession::startDisplay() {
    if (display_) return;
    // A display number no other program of this run is likely to pick: from our process
    // id. Two tests may still pick the same one at the same moment, or a server may hold
    // it; the X server's lock file tells whose server it is, and the one that lost (its
    // server gives up at once) tries the next number. A lock left by a server that was
    // killed is the new server's to take over.
    int number = 100 + static_cast<int>(::getpid() % 800);
    for (int attempt = 0; attempt < 64; ++attempt, ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        displayName_ = ":" + std::to_string(number);
        // -noreset: the server would otherwise start over whenever its last client leaves,
        // refusing whoever connects meanwhile.
        display_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", displayName_, "-nolisten", "tcp", "-noreset",
                                     "-screen", "0", "1280x800x24"},
            std::vector<std::string>{}, root() / ("xvfb-" + std::to_string(number) + ".log"));
        const auto ours = [&] {
            std::ifstream in(lock);
            int owner = 0;
            return in >> owner && owner == display_->pid();
        };
        if (waitUntil([&] { return display_->exited() || (ours() && accepts(socket)); }) &&
            !display_->exited())
            return;
        display_.reset();
    }
    displayName_.clear();
    throw std::runtime_error("Xvfb did not start on any display number");
}

void PrivateSession::startCompositor(bool xwayland) {
    if (compositor_) return;
    const std::filesystem::path run = root() / "run";
    waylandDisplay_ = "wayland-velomar";
    // The headless backend has no input devices, so weston makes no seat; the CPU renderer
    // needs no GPU. Its helper clients (the shell's panel and background) run in its
    // process group and go with it, XWayland too.
    std::vector<std::string> argv{"weston",      "--backend=headless-backend.so", "--use-pixman",
                                  "--no-config", "--socket=" + waylandDisplay_,   "--width=1280",
                                  "--height=800"};
    if (xwayland) argv.emplace_back("--xwayland");
    compositor_ = std::make_unique<ChildProcess>(
        argv, std::vector<std::string>{"XDG_RUNTIME_DIR=" + run.string()}, root() / "weston.log");
    if (!waitUntil([&] { return accepts(run / waylandDisplay_); }))
        throw std::runtime_error("weston did not start: " + compositor_->output());
    if (!xwayland) return;
    // weston picks the display number itself and says which.
    const std::string said = "xserver listening on display ";
    std::string::size_type at = std::string::npos;
    if (!waitUntil([&] { return (at = compositor_->output().find(said)) != std::string::npos; }))
        throw std::runtime_error("weston's XWayland did not listen: " + compositor_->output());
    const std::string output = compositor_->output();
    const auto begin = at + said.size();
    displayName_ = output.substr(begin, output.find_first_of("\r\n", begin) - begin);
}

std::vector<std::string> PrivateSession::environment() const {
    std::vector<std::string> env{
        "DBUS_SESSION_BUS_ADDRESS=" + busAddress_,
        "XDG_RUNTIME_DIR=" + (root() / "run").string(),
        "HOME=" + (root() / "home").string(),
        "XDG_CONFIG_HOME=" + (root() / "home" / ".config").string(),
        "XDG_DATA_HOME=" + (root() / "home" / ".local" / "share").string(),
        // Single-instance programs (CopyQ, KeePassXC) meet their running copy through a
        // socket in the temporary folder: one of the session's own, never the user's.
        "TMPDIR=" + (root() / "tmp").string(),
        "QT_QPA_PLATFORM=xcb",
        "GDK_BACKEND=x11",
        "NO_AT_BRIDGE=1",
        "PYTHONUNBUFFERED=1",
    };
    if (!displayName_.empty()) env.push_back("DISPLAY=" + displayName_);
    if (!waylandDisplay_.empty()) env.push_back("WAYLAND_DISPLAY=" + waylandDisplay_);
    if (!systemBusAddress_.empty()) env.push_back("DBUS_SYSTEM_BUS_ADDRESS=" + systemBusAddress_);
    return env;
}

ChildProcess& PrivateSession::start(const std::string& name, std::vector<std::string> argv,
                                    const std::vector<std::string>& extra) {
    std::vector<std::string> env = environment();
    env.insert(env.end(), extra.begin(), extra.end());
    programs_.push_back(std::make_unique<ChildProcess>(
        std::move(argv), env, root() / (name + "-" + std::to_string(programs_.size()) + ".log")));
    return *programs_.back();
}

void PrivateSession::stopPrograms() {
    while (!programs_.empty()) programs_.pop_back();
}

}  // namespace velomar::test
