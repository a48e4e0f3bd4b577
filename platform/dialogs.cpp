#include "platform/dialogs.h"

#include <SDL.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// True when an X or Wayland display is there to show a window on.
bool have_display() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

constexpr const char* kTitle = "Zarn 2: Vorthane - choose your ROM (USA/Europe)";
constexpr const char* kFilterName = "Genesis ROM (*.bin, *.md, *.gen)";

struct Chooser {
    std::vector<std::string> argv;
};

// The desktop's file choosers, each an argument vector (no shell is ever
// involved).  Both allow only an existing file to be chosen.
std::vector<Chooser> choosers() {
    return {
        {{"zenity", "--file-selection", std::string("--title=") + kTitle,
          std::string("--file-filter=") + kFilterName + " | *.bin *.md *.gen",
          "--file-filter=All files | *"}},
        {{"kdialog", "--title", kTitle, "--getopenfilename", ".",
          std::string("*.bin *.md *.gen|") + kFilterName + "\n*|All files"}},
    };
}

enum class RunResult { NotStarted, Cancelled, Chosen };

// Runs one chooser with its standard output on a pipe and its standard error
// discarded; the chosen path is its output less the final line feed.
RunResult run_chooser(const Chooser& c, std::string* path) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return RunResult::NotStarted;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return RunResult::NotStarted;
    }
    std::string text;
    char buf[4096];
    for (;;) {
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n > 0) {
            text.append(buf, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // 127: the program could not be executed after all.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return RunResult::NotStarted;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return RunResult::Cancelled;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    *path = text;
    return RunResult::Chosen;
}

bool is_existing_file(const std::string& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool host_display_shown() {
    const bool running = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!running && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool shown = driver && ((std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) ||
                                  (asked && std::strcmp(asked, driver) == 0));
    if (!running) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

bool rom_pick_file(char* buffer, size_t size) {
    if (size == 0) return false;
    buffer[0] = 0;
    if (const char* test = std::getenv("ZARN2_PICK_ROM_TEST")) {
        std::snprintf(buffer, size, "%s", test);
        return test[0] != 0;
    }
    // The choosers need an X or Wayland display that can be reached.
    if (!have_display() || !host_display_shown()) {
        std::fputs("[native] no file chooser without a display: give the ROM's path\n", stderr);
        return false;
    }
    for (const Chooser& c : choosers()) {
        std::string path;
        RunResult r = run_chooser(c, &path);
        if (r == RunResult::NotStarted) continue;
        if (r == RunResult::Cancelled) return false;
        if (!is_existing_file(path)) return false;
        if (path.size() >= size) {
            std::fprintf(stderr, "[native] the chosen path is too long (%zu bytes): %s\n", path.size(),
                         path.c_str());
            return false;
        }
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return true;
    }
    std::fputs("[native] no file chooser could be shown (zenity or kdialog): give the ROM's path\n",
               stderr);
    return false;
}

bool host_message_box_sdl(const char* title, const char* text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, nullptr) == 0;
}

HostMessageBoxFn g_HostMessageBox = host_message_box_sdl;

bool host_show_message_box(const char* text) {
    // Without a display no box can be shown, though SDL's fallback through a
    // helper program may still report one as shown.
    if (!have_display()) return false;
    const std::string lines = message_box_lines(text);
    return g_HostMessageBox("Zarn 2: Vorthane", lines.c_str());
}

void host_message_box(const char* text) {
    if (!host_show_message_box(text)) std::fprintf(stderr, "[native] %s\n", text);
}
