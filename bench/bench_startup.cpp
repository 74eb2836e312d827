// From process start to the window shown: the program is started on the X server named by
// DISPLAY, the root window is watched for its window being mapped, and then its paper strip is
// read back until it is drawn white. Also idle CPU and memory of the running program, from
// /proc. Prints medians of 10.
//   bench_startup PATH-TO-ljudora

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

// POSIX leaves it to the program to declare this; no header is bound to.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// xcb hands out replies and events as malloc'd memory that the caller must release with free(),
// not delete.
template <typename T> struct FreeDeleter
{
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

struct ConnectionDeleter
{
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// The child inherits this environment, DISPLAY included, so it opens its window on the same X
// server that main() watches. Returns -1 when it could not be started.
pid_t spawn(const char* program)
{
    pid_t pid = 0;
    char* argv[] = {const_cast<char*>(program), nullptr};
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return -1;
    return pid;
}

// The waitpid reaps the child, so no zombie is left and the next round starts only after this
// program has ended.
void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Reads a single pixel and compares its first three bytes, ignoring a fourth if there is one. No
// reply, or too little data, counts as not white, so the caller simply tries again.
bool pixelIsWhite(xcb_connection_t* c, xcb_window_t w, int x, int y)
{
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, x, y, 1, 1, ~0u), nullptr));
    if (!image || xcb_get_image_data_length(image.get()) < 3)
        return false;
    const uint8_t* p = xcb_get_image_data(image.get());
    return p[0] == 0xff && p[1] == 0xff && p[2] == 0xff;
}

// Milliseconds from spawn to the paper drawn, or -1.
double timeToShown(xcb_connection_t* c, xcb_window_t root, const char* program, pid_t& pid)
{
    const auto start = Clock::now();
    pid = spawn(program);
    // One deadline for both loops below: time spent waiting for the map leaves less for the
    // drawing.
    const auto deadline = start + std::chrono::seconds(10);
    xcb_window_t mapped = XCB_NONE;
    while (Clock::now() < deadline && mapped == XCB_NONE) {
        std::unique_ptr<xcb_generic_event_t, FreeDeleter<xcb_generic_event_t>> e(
            xcb_poll_for_event(c));
        if (!e) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        // The top bit only marks events sent by another client with SendEvent, so it is masked off
        // before the comparison.
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e.get());
            Reply<xcb_get_geometry_reply_t> g(
                xcb_get_geometry_reply(c, xcb_get_geometry(c, map->window), nullptr));
            // The window is recognised by its size alone, 312 x 162, as a child of the root. If
            // the program's window changes size, this must follow, or each round ends in -1. The
            // geometry reply is null if the window has already gone.
            if (map->event == root && g && g->width == 312 && g->height == 162)
                mapped = map->window;
        }
    }
    // Mapped does not yet mean drawn, so a point on the paper is polled until it turns white.
    // Skipped when no window was found in time.
    while (mapped != XCB_NONE && Clock::now() < deadline) {
        if (pixelIsWhite(c, mapped, 150, 120))
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return -1;
}

// utime + stime in clock ticks, and VmRSS in kB.
long long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The second field is the program's name in parentheses and may itself hold spaces or
    // brackets, so splitting starts after the last closing one.
    const auto close = line.rfind(')');
    std::vector<std::string> fields;
    std::string field;
    // Starts past the bracket and blank, at field 3 of the line. Hence fields[11] is field 14,
    // utime, and fields[12] is field 15, stime. The extra turn at i == line.size() stores the last
    // field, which has no blank after it.
    for (size_t i = close + 2; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += line[i];
        }
    }
    return std::stoll(fields[11]) + std::stoll(fields[12]);
}

// stoll skips the blanks after the label and stops at the unit: "VmRSS:   51200 kB" gives 51200.
// Returns -1 if there is no such line.
long long rssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_startup PATH-TO-ljudora\n");
        return 2;
    }
    std::unique_ptr<xcb_connection_t, ConnectionDeleter> c(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(c.get())) {
        std::fprintf(stderr, "bench_startup: no X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Must be selected before the first spawn, or the window could be mapped without an event
    // reaching this connection.
    xcb_change_window_attributes(c.get(), root, XCB_CW_EVENT_MASK, &mask);
    // xcb buffers requests; without the flush the selection might not be sent before the program
    // starts.
    xcb_flush(c.get());

    std::vector<double> shown;
    for (int i = 0; i < 10; ++i) {
        pid_t pid = -1;
        shown.push_back(timeToShown(c.get(), root, argv[1], pid));
        if (i < 9)
            stop(pid);
        else {
            // The last one stays for the idle figures.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            const long long rss = rssKb(pid);
            const long long before = cpuTicks(pid);
            std::this_thread::sleep_for(std::chrono::seconds(10));
            const long long ticks = cpuTicks(pid) - before;
            // Ticks to seconds, then to a share of the 10 s slept: 5 ticks at 100 per second are
            // 0.05 s, or 0.5 percent of one core.
            const double cpu = 100.0 * ticks / sysconf(_SC_CLK_TCK) / 10.0;
            std::printf("idle cpu_percent=%.2f rss_mb=%.1f\n", cpu, rss / 1024.0);
            std::printf("pid %d\n", pid);
            std::fflush(stdout);
            // The caller may queue clips and read RSS again; it stops the program.
        }
    }
    std::sort(shown.begin(), shown.end());
    // With ten sorted figures the median is the mean of the fifth and sixth. A round that timed
    // out is in there as -1 and sorts first.
    std::printf("startup shown_ms=%.1f\n", (shown[4] + shown[5]) / 2);
    return 0;
}
