// The session's ICE transport: starting it, handing signals between the
// agent and the program, the link's hooks over the agent, and the signal
// files through which the two seats swap those signals.

#include "netplay/rnet_ice_signal.h"

#include <cstdlib>
#include <cstring>

#include "netplay/rnet_session.h"

// The files used when ice_signal_write gets no context: no local file and an empty remote path
// until they are opened.
RnetIceSignalFiles g_IceSignalFiles = {nullptr, {0}, 0};

// ---- The session's agent ---------------------------------------------------------

int rnet_ice_link_send(void* ice, const uint8_t* data, int length) {
    // The agent's result goes straight back to the link: the length sent, or -1 outside the
    // connected and completed states.
    return rnet_ice_send(static_cast<RNetIce*>(ice), data, length);
}

// The link reads 0 whenever rnet_ice_recv reports that no datagram waits, and otherwise the
// datagram's length.
int rnet_ice_link_recv(void* ice, uint8_t* buffer, int capacity) {
    int length = 0;
    return rnet_ice_recv(static_cast<RNetIce*>(ice), buffer, capacity, &length) == 0 ? length : 0;
}

// Goes to the session's signal writer with the writer's own context, not the session; without a
// writer the signal is dropped.
void rnet_ice_on_signal(const RNetIceSignal* signal, void* context) {
    RnetSession* s = static_cast<RnetSession*>(context);
    if (s && signal && s->callbacks.signal_writer) s->callbacks.signal_writer(signal, s->callbacks.context);
}

void rnet_ice_add_signal(RnetSession* s, const RNetIceSignal* signal) {
    if (s && s->ice) rnet_ice_take_signal(s->ice, signal);
}

int rnet_start_ice(RnetSession* s, const RNetIceConfig* config) {
    if (!s || !config) return -1;
    // The new agent is made from this copy, which is taken before the old agent is destroyed.
    const RNetIceConfig copy = *config;
    if (s->ice) {
        rnet_ice_destroy(s->ice);
        s->ice = nullptr;
    }
    RNetIce* ice = rnet_ice_create(&copy, rnet_ice_on_signal, s);
    if (!ice) return -1;
    s->ice = ice;
    // The link is closed and set up anew, so it carries only the agent's hooks, which cast
    // hook_context back to the agent.
    rnet_link_close(&s->link);
    rnet_link_init(&s->link);
    s->link.send_hook = rnet_ice_link_send;
    s->link.recv_hook = rnet_ice_link_recv;
    s->link.hook_context = ice;
    s->link.kind = RNET_LINK_HOOKS;
    // On failure the link is closed before the agent is destroyed, and s->ice is cleared, so
    // nothing is left pointing at the freed agent.
    if (rnet_ice_start(ice) != 0) {
        // Nothing of a transport that did not start keeps running.
        rnet_link_close(&s->link);
        rnet_ice_destroy(ice);
        s->ice = nullptr;
        return -1;
    }
    // The state is set only when gathering has started.
    s->state = RNET_STATE_IDLE;
    return 0;
}

// ---- Signal files ------------------------------------------------------------------

int ice_signal_open(RnetIceSignalFiles* files, const char* folder, int seat) {
    // Seat 0 writes sig0.txt and reads sig1.txt; seat 1 does the reverse, e.g. seat 1 in "x"
    // writes x/sig1.txt and reads x/sig0.txt.
    if (!files || !folder || seat < 0 || seat > 1) return -1;
    char path[sizeof files->remote_path];
    // A path cut short by snprintf fails the open before any earlier file is closed.
    if (std::snprintf(path, sizeof path, "%s/sig%d.txt", folder, seat) >= static_cast<int>(sizeof path)) return -1;
    if (std::snprintf(files->remote_path, sizeof files->remote_path, "%s/sig%d.txt", folder, 1 - seat) >=
        static_cast<int>(sizeof files->remote_path))
        return -1;
    ice_signal_close(files);
    // The file is opened for appending, so earlier lines stay, and the other file is read again
    // from its start.
    files->local = std::fopen(path, "ab");
    files->offset = 0;
    return files->local ? 0 : -1;
}

void ice_signal_close(RnetIceSignalFiles* files) {
    if (!files || !files->local) return;
    std::fclose(files->local);
    files->local = nullptr;
}

// Each signal becomes one line: kind, flag, then the text with newlines written as \n and
// backslashes as \\, carriage returns dropped; e.g. kind 3, flag 0, text "a", newline, "b" gives 3
// 0 a\nb with a literal backslash. The flush lets the other seat see whole lines.
void ice_signal_write(const RNetIceSignal* signal, void* context) {
    RnetIceSignalFiles* files = context ? static_cast<RnetIceSignalFiles*>(context) : &g_IceSignalFiles;
    if (!files->local || !signal) return;
    std::fprintf(files->local, "%d %u ", static_cast<int>(signal->kind), static_cast<unsigned>(signal->flag));
    for (size_t i = 0; i < sizeof signal->text && signal->text[i]; ++i) {
        const char c = signal->text[i];
        if (c == '\r') continue;
        if (c == '\n') {
            std::fputs("\\n", files->local);
        } else if (c == '\\') {
            std::fputs("\\\\", files->local);
        } else {
            std::fputc(c, files->local);
        }
    }
    std::fputc('\n', files->local);
    std::fflush(files->local);
}

namespace {

// One complete line (its trailing newlines and carriage returns stripped)
// to the consumer.  False when it is no signal line.
bool feed_line(const char* line, RnetIceSignalFn take, void* context) {
    // A line needs two spaces: the kind before the first, the flag between them, the text after
    // the second.
    const char* first = std::strchr(line, ' ');
    if (!first) return false;
    const char* second = std::strchr(first + 1, ' ');
    if (!second) return false;
    RNetIceSignal signal{};
    const int kind = static_cast<int>(std::strtol(line, nullptr, 10));
    // The other seat's own kinds become remote ones here: 1 turns into 2 and 3 into 4, while 5 and
    // 6 pass unchanged.
    signal.kind = kind == RNET_ICE_LOCAL_DESCRIPTION ? RNET_ICE_REMOTE_DESCRIPTION
                  : kind == RNET_ICE_LOCAL_CANDIDATE ? RNET_ICE_REMOTE_CANDIDATE
                                                     : kind;
    signal.flag = static_cast<uint8_t>(std::strtoul(first + 1, nullptr, 10));
    signal.marker = 255;
    size_t out = 0;
    // Undoes the escaping; text beyond 2,047 bytes is dropped, and the zeroed signal keeps it
    // terminated.
    for (const char* p = second + 1; *p && out < RNET_ICE_TEXT_MAX; ++p) {
        if (p[0] == '\\' && p[1] == 'n') {
            signal.text[out++] = '\n';
            ++p;
        } else if (p[0] == '\\' && p[1] == '\\') {
            signal.text[out++] = '\\';
            ++p;
        } else {
            signal.text[out++] = *p;
        }
    }
    take(&signal, context);
    return true;
}

void add_to_session(const RNetIceSignal* signal, void* session) {
    rnet_ice_add_signal(static_cast<RnetSession*>(session), signal);
}

}  // namespace

void ice_signal_read(RnetIceSignalFiles* files, RnetSession* s) {
    if (s && s->ice) ice_signal_scan(files, add_to_session, s);
}

void ice_signal_scan(RnetIceSignalFiles* files, RnetIceSignalFn take, void* context) {
    if (!files || !take || !files->remote_path[0]) return;
    FILE* f = std::fopen(files->remote_path, "rb");
    if (!f) return;
    // Bytes before the offset were taken on earlier scans.
    if (std::fseek(f, static_cast<long>(files->offset), SEEK_SET) != 0) {
        std::fclose(f);
        return;
    }
    // The two extra bytes hold the newline and the terminator, so a line of
    // RNET_ICE_SIGNAL_LINE_MAX characters still fits.
    char line[RNET_ICE_SIGNAL_LINE_MAX + 2];
    for (;;) {
        const long start = std::ftell(f);
        if (!std::fgets(line, sizeof line, f)) break;
        const long end = std::ftell(f);
        // The length comes from file positions rather than strlen, so a zero byte inside a line
        // does not shorten it.
        const size_t length = end > start ? static_cast<size_t>(end - start) : 0;
        if (length == 0) break;
        if (line[length - 1] != '\n') {
            // Unfinished: the other seat is still writing it.
            if (length < sizeof line - 1) break;
            // Longer than any signal: skip it once it is whole.
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {
            }
            // The rest of the long line is not written yet: it is read again from the kept offset
            // on a later scan.
            if (c == EOF) break;
            std::fprintf(stderr, "rnet_ice: skipped a signal line longer than %d characters in %s\n",
                         RNET_ICE_SIGNAL_LINE_MAX, files->remote_path);
            std::fflush(stderr);
            // Moves past the skipped line so it is never read again.
            files->offset = static_cast<uint32_t>(std::ftell(f));
            continue;
        }
        // The newline and carriage returns are stripped before parsing.
        size_t n = std::strlen(line);
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
        // A line that is no signal keeps the offset before it; the next
        // good line moves it past both.
        if (feed_line(line, take, context)) files->offset = static_cast<uint32_t>(end);
    }
    std::fclose(f);
}
