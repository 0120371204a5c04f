// The program as the executable, under a real window manager: an X server of its own without a
// screen (Xvfb), openbox, and a panel at the foot of the screen. Each row starts the program three
// times on a fresh program folder, with "Always On Top" on or off; at the first start one window
// is dragged by its title bar to stand flush beside the main window and another is dragged
// elsewhere. The frames are read from the X server: every window's frame stands at the next two
// starts where it stood when the program was closed, the settings keep the place of the client
// area the window manager shows, and the windows are on top exactly when the option is on.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/managed_windows.h"
#include "core/settings_files.h"
#include "core/twips.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kPanelHeight = 30;

// The program on PATH, or nothing.
std::optional<fs::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path candidate = fs::path(folder) / name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// A program the test starts, in the test's environment with `extra` set, its output in `log`;
// ended by its own process id when the object goes.
class Child {
  public:
    Child(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& extra,
          const fs::path& log, int passedFd = -1) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string line(*entry);
            if (!extra.contains(line.substr(0, line.find('=')))) environment.push_back(line);
        }
        for (const auto& [name, value] : extra)
            environment.push_back(name + "=" + value);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& line : environment)
            envp.push_back(line.data());
        envp.push_back(nullptr);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        pid_ = fork();
        if (pid_ == 0) {
            // A test that ends before its clean-up takes its X server and programs with it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (out >= 0) {
                dup2(out, STDOUT_FILENO);
                dup2(out, STDERR_FILENO);
            }
            // The descriptor a program is told to write to goes to it as descriptor 3.
            if (passedFd >= 0) dup2(passedFd, 3);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (out >= 0) close(out);
    }
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    uint32_t Pid() const { return static_cast<uint32_t>(pid_); }

    // Whether it ended within `timeout`.
    bool WaitForExit(std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        while (!Exited()) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }
    bool Exited() {
        if (pid_ <= 0 || exited_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            status_ = status;
        }
        return exited_;
    }
    int Status() const { return status_; }

    void Stop() {
        if (pid_ <= 0 || Exited()) return;
        kill(pid_, SIGTERM);
        if (!WaitForExit(3000ms)) {
            kill(pid_, SIGKILL);
            WaitForExit(3000ms);
        }
    }

  private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

struct Rect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    int Right() const { return X + Width; } // the first column past it
    bool operator==(const Rect&) const = default;
};

std::string Text(const Rect& r) {
    return std::to_string(r.Width) + "x" + std::to_string(r.Height) + " at " + std::to_string(r.X) + "," +
           std::to_string(r.Y);
}

// A window of the program as the X server has it: its client area, and the frame the window
// manager put around it (the child of the root window that holds it).
struct ShownWindow {
    uint32_t Id = 0;
    std::string Title;
    Rect Client;
    Rect Frame;
    bool Above = false; // the window manager keeps it above others
};

// The test's connection to its X server.
class XServer {
  public:
    explicit XServer(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~XServer() {
        if (connection_) xcb_disconnect(connection_);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Connected() const { return root_ != 0; }

    xcb_atom_t Atom(const char* name) {
        const auto found = atoms_.find(name);
        if (found != atoms_.end()) return found->second;
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        free(reply);
        atoms_[name] = atom;
        return atom;
    }

    // A property of 32-bit items (cardinals, windows, atoms).
    std::vector<uint32_t> Words(uint32_t window, const char* property) {
        if (window == 0) window = root_;
        std::vector<uint32_t> words;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
            nullptr);
        if (reply && reply->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            words.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        free(reply);
        return words;
    }

    std::string Chars(uint32_t window, const char* property) {
        std::string text;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
            nullptr);
        if (reply && reply->format == 8)
            text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        static_cast<size_t>(xcb_get_property_value_length(reply)));
        free(reply);
        return text;
    }

    bool WindowManagerRunning() { return !Words(root_, "_NET_SUPPORTING_WM_CHECK").empty(); }

    Rect WorkArea() {
        const std::vector<uint32_t> area = Words(root_, "_NET_WORKAREA");
        if (area.size() < 4) return {};
        return {static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                static_cast<int>(area[3])};
    }

    // The panel: a dock along the foot of the screen that keeps `height` pixels from other windows.
    // Whether the window manager took it within a few seconds; it is mapped again while it has not
    // (a window mapped while the window manager still starts may be passed over).
    bool ShowPanel(int height) {
        const uint32_t panel = xcb_generate_id(connection_);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const uint32_t background = screen->black_pixel;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, panel, root_, 0,
                          static_cast<int16_t>(kScreenHeight - height), kScreenWidth,
                          static_cast<uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL, &background);
        const xcb_atom_t dock = Atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, panel, Atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &dock);
        const uint32_t strut[12] = {
            0, 0, 0, static_cast<uint32_t>(height), 0, 0, 0, 0, 0, 0, 0, kScreenWidth - 1};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, panel, Atom("_NET_WM_STRUT_PARTIAL"),
                            XCB_ATOM_CARDINAL, 32, 12, strut);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, panel, Atom("_NET_WM_STRUT"),
                            XCB_ATOM_CARDINAL, 32, 4, strut);
        for (int attempt = 0; attempt < 5; ++attempt) {
            xcb_unmap_window(connection_, panel);
            xcb_map_window(connection_, panel);
            xcb_flush(connection_);
            const auto end = Clock::now() + 2s;
            while (Clock::now() < end) {
                if (WorkArea().Height == kScreenHeight - height) return true;
                std::this_thread::sleep_for(50ms);
            }
        }
        return false;
    }

    // The managed windows of the process `pid`.
    std::vector<ShownWindow> WindowsOf(uint32_t pid) {
        std::vector<ShownWindow> shown;
        const xcb_atom_t above = Atom("_NET_WM_STATE_ABOVE");
        for (const uint32_t id : ClientsOf(pid)) {
            ShownWindow window;
            window.Id = id;
            window.Title = Chars(id, "_NET_WM_NAME");
            const std::optional<Rect> client = ClientRect(id);
            const std::optional<Rect> frame = FrameRect(id);
            if (!client || !frame) continue;
            window.Client = *client;
            window.Frame = *frame;
            for (const uint32_t state : Words(id, "_NET_WM_STATE"))
                if (state == above) window.Above = true;
            shown.push_back(window);
        }
        return shown;
    }

    // The managed window of the process `pid` with the title `title`; 0 when there is none.
    uint32_t WindowTitled(uint32_t pid, const std::string& title) {
        for (const uint32_t id : ClientsOf(pid))
            if (Chars(id, "_NET_WM_NAME") == title) return id;
        return 0;
    }

    // The colour (0xRRGGBB) the screen shows at the point x, y of the window; none when the window
    // is not on the screen.
    std::optional<uint32_t> PixelOf(uint32_t window, int x, int y) {
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                              static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1, ~0u),
                                nullptr);
        std::optional<uint32_t> colour;
        if (reply && xcb_get_image_data_length(reply) >= 4) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, xcb_get_image_data(reply), 4);
            colour = pixel & 0xFFFFFF;
        }
        free(reply);
        return colour;
    }

    // Asks the window to close, as the window manager's close box does.
    void Close(uint32_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom("WM_PROTOCOLS");
        event.data.data32[0] = Atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

  private:
    // The windows of the process `pid` that the window manager manages.
    std::vector<uint32_t> ClientsOf(uint32_t pid) {
        std::vector<uint32_t> clients;
        for (const uint32_t id : Words(root_, "_NET_CLIENT_LIST")) {
            const std::vector<uint32_t> owner = Words(id, "_NET_WM_PID");
            if (!owner.empty() && owner[0] == pid) clients.push_back(id);
        }
        return clients;
    }

    std::optional<Rect> Geometry(uint32_t window) {
        xcb_get_geometry_reply_t* reply =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (!reply) return std::nullopt;
        const Rect rect{reply->x, reply->y, reply->width + 2 * reply->border_width,
                        reply->height + 2 * reply->border_width};
        free(reply);
        return rect;
    }

    std::optional<uint32_t> Parent(uint32_t window) {
        xcb_query_tree_reply_t* reply =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        if (!reply) return std::nullopt;
        const uint32_t parent = reply->parent;
        free(reply);
        return parent;
    }

    std::optional<Rect> ClientRect(uint32_t window) {
        const std::optional<Rect> size = Geometry(window);
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
        if (!size || !reply) {
            free(reply);
            return std::nullopt;
        }
        const Rect rect{reply->dst_x, reply->dst_y, size->Width, size->Height};
        free(reply);
        return rect;
    }

    // The frame: the child of the root window that holds the client.
    std::optional<Rect> FrameRect(uint32_t window) {
        uint32_t frame = window;
        for (;;) {
            const std::optional<uint32_t> parent = Parent(frame);
            if (!parent) return std::nullopt;
            if (*parent == root_) break;
            frame = *parent;
        }
        return Geometry(frame);
    }

    xcb_connection_t* connection_ = nullptr;
    uint32_t root_ = 0;
    std::map<std::string, xcb_atom_t> atoms_;
};

// Waits until `ready` holds, or `timeout` has passed; whether it holds.
template <typename Ready> bool WaitFor(std::chrono::milliseconds timeout, Ready ready) {
    const auto end = Clock::now() + timeout;
    while (!ready()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// The windows the program shows at each start, by title.
struct Expected {
    std::string Title;
    int Slot; // of its place in the settings
};

std::vector<Expected> ProgramWindows() {
    std::vector<Expected> windows{{" Vorna Ko", kSlotMainWindow}};
    for (const ManagedWindowEntry& row : kManagedWindows)
        windows.push_back({std::string(row.Title), row.Slot});
    return windows;
}

// Each of `expected` found among `shown`, by its title's start (some add a state to it).
std::map<std::string, ShownWindow> ByTitle(const std::vector<ShownWindow>& shown,
                                           const std::vector<Expected>& expected) {
    std::map<std::string, ShownWindow> found;
    for (const Expected& window : expected)
        for (const ShownWindow& candidate : shown)
            if (candidate.Title == window.Title ||
                (window.Slot != kSlotMainWindow && candidate.Title.starts_with(window.Title)))
                found[window.Title] = candidate;
    return found;
}

std::string Table(const std::map<std::string, ShownWindow>& windows) {
    std::string text;
    for (const auto& [title, window] : windows)
        text += "  " + title + ": frame " + Text(window.Frame) + ", client " + Text(window.Client) +
                (window.Above ? ", above" : "") + "\n";
    return text;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FramedPlacesTest : public testing::Test {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"}) {
            const std::optional<fs::path> found = FindProgram(tool);
            if (!found) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
            tools_[tool] = *found;
        }
        // The X server chooses a free display and writes its number to the pipe.
        int pipeEnds[2];
        ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
        xvfb_ = std::make_unique<Child>(
            std::vector<std::string>{tools_["Xvfb"], "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
                                     std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) +
                                         "x24"},
            std::map<std::string, std::string>{}, logs_ / "xvfb.log", pipeEnds[1]);
        close(pipeEnds[1]);
        std::string number;
        pollfd wait{pipeEnds[0], POLLIN, 0};
        while (poll(&wait, 1, 20000) > 0) {
            char c = 0;
            if (read(pipeEnds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(pipeEnds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb gave no display:\n" << ReadText(logs_ / "xvfb.log");
        display_ = ":" + number;
        x_ = std::make_unique<XServer>(display_);
        ASSERT_TRUE(x_->Connected()) << display_;
        // openbox with its own configuration, none of the machine's user's.
        const fs::path home = logs_ / "home";
        fs::create_directories(home);
        openbox_ = std::make_unique<Child>(
            std::vector<std::string>{tools_["openbox"], "--sm-disable"},
            std::map<std::string, std::string>{{"DISPLAY", display_},
                                               {"HOME", home.string()},
                                               {"XDG_CONFIG_HOME", (home / "config").string()}},
            logs_ / "openbox.log");
        ASSERT_TRUE(WaitFor(20000ms, [&] { return x_->WindowManagerRunning(); }))
            << "openbox did not start:\n"
            << ReadText(logs_ / "openbox.log");
        ASSERT_TRUE(x_->ShowPanel(kPanelHeight))
            << "the panel keeps no room: work area " << Text(x_->WorkArea()) << "\n"
            << ReadText(logs_ / "openbox.log");
    }

    void TearDown() override {
        program_.reset();
        openbox_.reset();
        x_.reset();
        xvfb_.reset();
    }

    // Starts the program on the sample, as the executable, in the program folder of `folder`.
    void StartProgram(const TempAppFolder& folder, const fs::path& rom) {
        program_ = std::make_unique<Child>(
            std::vector<std::string>{VORNA_KO_PROGRAM, rom.string()},
            std::map<std::string, std::string>{{"DISPLAY", display_},
                                               {"QT_QPA_PLATFORM", "xcb"},
                                               {"VORNA_KO_HOME", folder.Path().string()},
                                               {"FONTCONFIG_FILE", VORNA_TEST_FONTCONFIG},
                                               {"HOME", (logs_ / "home").string()},
                                               {"ASAN_OPTIONS", "detect_leaks=0"}},
            logs_ / "program.log");
        ASSERT_TRUE(program_->Started());
    }

    uint32_t ProgramPid() const { return program_->Pid(); }

    // The program's windows once every one of `expected` is shown and none has moved for a while:
    // the program and the window manager have placed them.
    std::map<std::string, ShownWindow> SettledWindows(uint32_t pid, const std::vector<Expected>& expected) {
        std::map<std::string, ShownWindow> last;
        auto stableSince = Clock::now();
        const auto end = Clock::now() + 90s;
        while (Clock::now() < end) {
            if (program_->Exited()) break;
            const std::map<std::string, ShownWindow> now = ByTitle(x_->WindowsOf(pid), expected);
            bool same = now.size() == last.size();
            for (const auto& [title, window] : now)
                same = same && last.contains(title) && last.at(title).Frame == window.Frame &&
                       last.at(title).Client == window.Client && last.at(title).Above == window.Above;
            if (!same) {
                last = now;
                stableSince = Clock::now();
            } else if (now.size() == expected.size() && Clock::now() - stableSince > 1500ms) {
                return now;
            }
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "the program's windows did not settle; shown:\n"
                      << Table(last) << "the program's output:\n"
                      << ReadText(logs_ / "program.log");
        return last;
    }

    // A drag of the window's title bar by the mouse, moving its frame by `by`.
    void DragTitleBar(const ShownWindow& window, int byX, int byY) {
        const int x = window.Frame.X + window.Frame.Width / 2;
        const int y = window.Frame.Y + (window.Client.Y - window.Frame.Y) / 2;
        const std::map<std::string, std::string> env{{"DISPLAY", display_}};
        auto xdotool = [&](std::vector<std::string> arguments) {
            arguments.insert(arguments.begin(), tools_["xdotool"]);
            Child run(arguments, env, logs_ / "xdotool.log");
            ASSERT_TRUE(run.WaitForExit(10000ms));
        };
        // In front first: the press must reach its title bar, not a window over it.
        xdotool({"windowactivate", "--sync", std::to_string(window.Id)});
        xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
        xdotool({"mousedown", "1"});
        constexpr int kSteps = 8;
        for (int step = 1; step <= kSteps; ++step) {
            xdotool({"mousemove", "--sync", std::to_string(x + byX * step / kSteps),
                     std::to_string(y + byY * step / kSteps)});
            std::this_thread::sleep_for(30ms);
        }
        xdotool({"mouseup", "1"});
    }

    // Closes the program as the user closes its main window; the close writes the settings.
    void CloseProgram(const ShownWindow& main) {
        x_->Close(main.Id);
        EXPECT_TRUE(program_->WaitForExit(60000ms))
            << "the program did not end at the close of its main window";
        EXPECT_TRUE(WIFEXITED(program_->Status()) && WEXITSTATUS(program_->Status()) == 0)
            << "status " << program_->Status() << "\n"
            << ReadText(logs_ / "program.log");
        program_.reset();
    }

    TempFolder logs_;
    std::map<std::string, std::string> tools_;
    std::unique_ptr<Child> xvfb_;
    std::unique_ptr<Child> openbox_;
    std::unique_ptr<XServer> x_;
    std::unique_ptr<Child> program_;
    std::string display_;
};

TEST_F(FramedPlacesTest, EveryWindowKeepsItsFrameOverThreeStarts) {
    const std::vector<Expected> expected = ProgramWindows();
    for (const bool onTop : {true, false}) {
        SCOPED_TRACE(onTop ? "Always On Top" : "not on top");
        // A fresh program folder with the sample; the settings of a user who left every window of
        // the Windows menu open, most at places of their own, the Level Editor where the program
        // puts it (beside the main window).
        const SampleRom rom = BuildDefaultSampleRom();
        TempAppFolder folder(rom);
        const fs::path romPath = folder.WriteRom(rom, "Sample.sfc");
        ProgramSettings settings;
        settings.RomPath = romPath.string();
        settings.AlwaysOnTop = onTop ? kCheckMarkOn : kCheckMarkOff;
        settings.OpenWindows.fill(1);
        const std::map<int, std::pair<int, int>> places = {
            {kSlotTileTable, {680, 360}},     {kSlotMapEditor, {420, 120}},     {kSlotFXEditor, {460, 160}},
            {kSlotTilesetEditor, {500, 200}}, {kSlotPaletteEditor, {540, 240}}, {kSlotTaskLog, {600, 300}}};
        for (const auto& [slot, place] : places)
            settings.WindowPositions[slot] = {PixelsToTwips(place.first), PixelsToTwips(place.second)};
        ASSERT_TRUE(SaveSettingsFiles(settings).ConfigWritten);

        std::map<std::string, ShownWindow> closedAt;
        for (int start = 1; start <= 3; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            StartProgram(folder, romPath);
            std::map<std::string, ShownWindow> shown = SettledWindows(ProgramPid(), expected);
            ASSERT_EQ(shown.size(), expected.size()) << Table(shown);
            const ShownWindow main = shown.at(" Vorna Ko");
            if (start == 1) {
                // The Map Editor dragged to stand flush beside the main window, tops level; the
                // Task Log dragged up and to the left.
                const ShownWindow& map = shown.at(" Map Editor");
                DragTitleBar(map, main.Frame.Right() - map.Frame.X, main.Frame.Y + 40 - map.Frame.Y);
                DragTitleBar(shown.at(" Task Log"), -137, -91);
                shown = SettledWindows(ProgramPid(), expected);
                ASSERT_EQ(shown.size(), expected.size()) << Table(shown);
                EXPECT_EQ(shown.at(" Map Editor").Frame.X, shown.at(" Vorna Ko").Frame.Right())
                    << "the drag did not take the Map Editor flush beside the main window\n"
                    << Table(shown);
                closedAt = shown;
            } else {
                for (const auto& [title, window] : closedAt)
                    EXPECT_EQ(Text(shown.at(title).Frame), Text(window.Frame))
                        << title << ": the frame stood elsewhere when the program was closed\n"
                        << Table(shown);
            }
            for (const auto& [title, window] : shown)
                EXPECT_EQ(window.Above, onTop) << title;
            CloseProgram(shown.at(" Vorna Ko"));
            // The settings keep each window's client corner as the window manager showed it.
            ProgramSettings stored;
            (void)LoadSettingsFiles(stored);
            for (const Expected& window : expected) {
                const Rect& client = shown.at(window.Title).Client;
                const WindowEdges& edges = stored.WindowPositions[window.Slot];
                EXPECT_EQ(std::to_string(TwipsToPixels(edges.Left)) + "," +
                              std::to_string(TwipsToPixels(edges.Top)),
                          std::to_string(client.X) + "," + std::to_string(client.Y))
                    << window.Title << " stored where its client area did not stand";
            }
        }
    }
}

// The start shows the loading window and has it drawn before the long steps: here the ROM it
// opens with its room and the windows of the settings. A window the program never drew shows
// what lay beneath it.
TEST_F(FramedPlacesTest, TheLoadingWindowIsDrawnWhileTheRomOpens) {
    const SampleRom rom = BuildDefaultSampleRom();
    TempAppFolder folder(rom);
    const fs::path romPath = folder.WriteRom(rom, "Sample.sfc");
    ProgramSettings settings;
    settings.RomPath = romPath.string();
    settings.OpenWindows.fill(1);
    ASSERT_TRUE(SaveSettingsFiles(settings).ConfigWritten);
    StartProgram(folder, romPath);
    constexpr uint32_t kLoadingBackground = 0xE0E0E0;
    uint32_t loading = 0;
    bool everShown = false;
    std::optional<uint32_t> corner;
    const auto end = Clock::now() + 60s;
    while (Clock::now() < end && !program_->Exited()) {
        if (const uint32_t id = x_->WindowTitled(ProgramPid(), "Loading")) {
            loading = id;
            everShown = true;
            corner = x_->PixelOf(id, 0, 0);
            if (corner == kLoadingBackground) break;
        } else if (everShown) {
            break; // closed: the start is over
        }
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(everShown) << "no loading window was shown\n" << ReadText(logs_ / "program.log");
    EXPECT_EQ(corner, kLoadingBackground)
        << "the loading window (" << loading << ") was never drawn: its corner showed "
        << (corner ? std::to_string(*corner) : std::string("nothing"));
}

} // namespace
