// SPDX-License-Identifier: GPL-3.0-or-later
// A small X11 client for the whole-process benchmarks, on the display in
// DISPLAY:
//
//   wait-wm SECONDS               until a window manager runs
//   wait-window TITLE SECONDS     prints "ready" once it is listening, then
//                                 "<CLOCK_MONOTONIC seconds> <window id>" as
//                                 soon as a viewable window titled TITLE is
//                                 there; with a third argument "gone", waits
//                                 until there is none
//   copy-to-empty ROUNDS          in each round takes CLIPBOARD as another
//                                 program's copy would and prints
//                                 "immediate <ms>" once a program has emptied
//                                 it; then at once takes it again and prints
//                                 "tick <ms>": a program that paces its
//                                 emptying to one at once per tick period
//                                 leaves a copy made right after to its next
//                                 tick; then takes it again the moment that
//                                 tick emptied it and prints "period <ms>",
//                                 the time to the tick after. Rounds are 150
//                                 to 250 ms apart
//
// Event-driven, so the time of a window's appearance is exact to the event,
// not to a polling interval.
#include <xcb/xcb.h>

#include <poll.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

double monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class Display {
public:
    Display()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_) != 0) {
            std::fprintf(stderr, "cannot connect to the X server\n");
            std::exit(1);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~Display() { xcb_disconnect(connection_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    xcb_connection_t* c() const { return connection_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) const
    {
        const auto length = static_cast<std::uint16_t>(std::strlen(name));
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, length, name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    std::string property(xcb_window_t window, xcb_atom_t name) const
    {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr));
        if (!reply || reply->format != 8)
            return {};
        const char* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return std::string(value, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }

    bool viewable(xcb_window_t window) const
    {
        Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    std::vector<xcb_window_t> children(xcb_window_t window) const
    {
        Reply<xcb_query_tree_reply_t> reply(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!reply)
            return {};
        const xcb_window_t* first = xcb_query_tree_children(reply.get());
        return {first, first + xcb_query_tree_children_length(reply.get())};
    }

    void listen(xcb_window_t window, std::uint32_t mask) const
    {
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
    }

    // Waits up to `milliseconds` for the connection to have something to read.
    void wait(int milliseconds) const
    {
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&fd, 1, milliseconds);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_NONE;
};

int waitForWindowManager(const Display& x, double seconds)
{
    const xcb_atom_t check = x.atom("_NET_SUPPORTING_WM_CHECK");
    const double deadline = monotonicNow() + seconds;
    while (monotonicNow() < deadline) {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            x.c(), xcb_get_property(x.c(), 0, x.root(), check, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (reply && xcb_get_property_value_length(reply.get()) == 4) {
            std::puts("ok");
            return 0;
        }
        x.wait(20);
    }
    std::puts("timeout");
    return 1;
}

// The viewable window titled `title` within three levels below the root (a
// window manager's frames hold the programs' windows), or XCB_NONE. Every
// window looked at is listened to from then on, so that a window mapped
// inside it is an event here and not only found by the next look.
xcb_window_t findWindow(const Display& x, xcb_window_t parent, const std::string& title, int depth,
                        xcb_atom_t netName, std::set<xcb_window_t>& listened)
{
    for (const xcb_window_t window : x.children(parent)) {
        if (listened.insert(window).second)
            x.listen(window, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        std::string name = x.property(window, netName);
        if (name.empty())
            name = x.property(window, XCB_ATOM_WM_NAME);
        if (name == title && x.viewable(window))
            return window;
        if (depth > 1)
            if (const xcb_window_t inner = findWindow(x, window, title, depth - 1, netName, listened);
                inner != XCB_NONE)
                return inner;
    }
    return XCB_NONE;
}

int waitForWindow(const Display& x, const std::string& title, double seconds, bool gone)
{
    const xcb_atom_t netName = x.atom("_NET_WM_NAME");
    std::set<xcb_window_t> listened;
    x.listen(x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    const auto lookEverywhere = [&] { return findWindow(x, x.root(), title, 3, netName, listened); };
    xcb_window_t found = lookEverywhere();
    xcb_flush(x.c());
    std::puts("ready");
    std::fflush(stdout);

    // A window mapped is looked for at once in what was mapped, and the time
    // the event was read is the answer; a look through the whole tree (many
    // round trips, milliseconds long) only now and then, for what events
    // could not tell. Events that came in with the replies are already in
    // xcb's queue, where waiting on the socket would not see them.
    const double deadline = monotonicNow() + seconds;
    double lastFullLook = monotonicNow();
    double seen = lastFullLook;
    while ((found != XCB_NONE) == gone) {
        if (seen > deadline) {
            std::puts("timeout");
            return 1;
        }
        xcb_generic_event_t* event = xcb_poll_for_queued_event(x.c());
        if (event == nullptr) {
            x.wait(20);
            event = xcb_poll_for_event(x.c());
        }
        seen = monotonicNow();
        std::vector<xcb_window_t> mapped;
        for (; event != nullptr; event = xcb_poll_for_event(x.c())) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY)
                mapped.push_back(reinterpret_cast<xcb_map_notify_event_t*>(event)->window);
            std::free(event);
        }
        if (!gone) {
            for (const xcb_window_t window : mapped) {
                std::string name = x.property(window, netName);
                if (name.empty())
                    name = x.property(window, XCB_ATOM_WM_NAME);
                found = name == title && x.viewable(window) ? window
                                                            : findWindow(x, window, title, 2, netName, listened);
                if (found != XCB_NONE)
                    break;
            }
        }
        if (found == XCB_NONE && (gone || seen - lastFullLook > 0.2)) {
            found = lookEverywhere();
            lastFullLook = monotonicNow();
        }
        xcb_flush(x.c());
    }
    std::printf("%.6f %u\n", seen, found);
    return 0;
}

// Takes CLIPBOARD and waits for it to be taken away; returns the
// milliseconds from the request to the loss, or a negative number when
// the clipboard could not be had or was not taken within a second.
double timeToEmpty(const Display& x, xcb_window_t window, xcb_atom_t clipboard)
{
    const double asked = monotonicNow();
    xcb_set_selection_owner(x.c(), window, clipboard, XCB_CURRENT_TIME);
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(x.c(), xcb_get_selection_owner(x.c(), clipboard), nullptr));
    if (!owner || owner->owner != window)
        return -1;
    const double deadline = asked + 1.0;
    while (monotonicNow() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_queued_event(x.c());
        if (event == nullptr) {
            x.wait(5);
            event = xcb_poll_for_event(x.c());
        }
        // The time the event was read: it is exact to the event, not to a
        // polling interval, since the wait above ends when it arrives.
        const double now = monotonicNow();
        for (; event != nullptr; event = xcb_poll_for_event(x.c())) {
            const bool lost = (event->response_type & 0x7F) == XCB_SELECTION_CLEAR;
            std::free(event);
            if (lost)
                return (now - asked) * 1000;
        }
    }
    return -1;
}

int copyToEmpty(const Display& x, int rounds)
{
    const xcb_atom_t clipboard = x.atom("CLIPBOARD");
    const xcb_window_t window = xcb_generate_id(x.c());
    xcb_create_window(x.c(), XCB_COPY_FROM_PARENT, window, x.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    std::srand(static_cast<unsigned>(monotonicNow() * 1000));
    for (int round = 0; round < rounds; ++round) {
        const double immediate = timeToEmpty(x, window, clipboard);
        const double tick = immediate >= 0 ? timeToEmpty(x, window, clipboard) : -1;
        const double period = tick >= 0 ? timeToEmpty(x, window, clipboard) : -1;
        if (immediate < 0 || tick < 0 || period < 0) {
            std::puts("timeout");
            return 1;
        }
        std::printf("immediate %.3f\ntick %.3f\nperiod %.3f\n", immediate, tick, period);
        // Apart by more than a tick period, at a random point of it.
        const double gap = 0.15 + 0.1 * std::rand() / RAND_MAX;
        const double until = monotonicNow() + gap;
        while (monotonicNow() < until)
            x.wait(static_cast<int>((until - monotonicNow()) * 1000) + 1);
        while (xcb_generic_event_t* event = xcb_poll_for_event(x.c()))
            std::free(event);
    }
    return 0;
}

int usage()
{
    std::fprintf(stderr, "usage: tastorun_bench_x11 wait-wm SECONDS | wait-window TITLE SECONDS [gone] | "
                         "copy-to-empty ROUNDS\n");
    return 64;
}

} // namespace

int main(int argc, char** argv)
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 3)
        return usage();
    const std::string command = argv[1];
    const Display x;
    if (command == "wait-wm")
        return waitForWindowManager(x, std::atof(argv[2]));
    if (command == "wait-window" && argc >= 4)
        return waitForWindow(x, argv[2], std::atof(argv[3]), argc >= 5 && std::strcmp(argv[4], "gone") == 0);
    if (command == "copy-to-empty")
        return copyToEmpty(x, std::atoi(argv[2]));
    return usage();
}
