// SPDX-License-Identifier: GPL-3.0-or-later
// What a clipboard manager does at its most stubborn: takes the X11
// CLIPBOARD and takes it back the moment it loses it, for SECONDS seconds.
// Prints "owned" once it holds the clipboard, then "lost N" at the end: how
// many times another client took it away. Requests for the clipboard's
// data are refused, so that nobody waits on it.
//
//   tastorun_clipboard_keeper SECONDS
#include <xcb/xcb.h>

#include <poll.h>
#include <time.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void refuse(xcb_connection_t* x, const xcb_selection_request_event_t& request)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = XCB_ATOM_NONE;
    std::array<char, 32> wire{};
    std::memcpy(wire.data(), &notify, sizeof notify);
    xcb_send_event(x, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, wire.data());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SECONDS\n", argv[0]);
        return 64;
    }
    const double seconds = std::atof(argv[1]);
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x) != 0) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 9, "CLIPBOARD"), nullptr);
    if (atom == nullptr)
        return 1;
    const xcb_atom_t clipboard = atom->atom;
    std::free(atom);

    const xcb_window_t window = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    // The current time: a client that takes a selection back at once, as a
    // clipboard manager does, takes it from whoever set it last.
    xcb_set_selection_owner(x, window, clipboard, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, clipboard), nullptr);
    const bool owned = owner != nullptr && owner->owner == window;
    std::free(owner);
    if (!owned) {
        std::puts("not owned");
        return 2;
    }
    std::puts("owned");
    std::fflush(stdout);

    long lost = 0;
    const double deadline = monotonicNow() + seconds;
    while (monotonicNow() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(x);
        if (event == nullptr) {
            if (xcb_connection_has_error(x) != 0)
                return 1;
            pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
            poll(&fd, 1, 10);
            continue;
        }
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_CLEAR) {
            ++lost;
            xcb_set_selection_owner(x, window, clipboard, XCB_CURRENT_TIME);
            xcb_flush(x);
        } else if (type == XCB_SELECTION_REQUEST) {
            refuse(x, *reinterpret_cast<const xcb_selection_request_event_t*>(event));
            xcb_flush(x);
        }
        std::free(event);
    }
    std::printf("lost %ld\n", lost);
    xcb_disconnect(x);
    return 0;
}
