// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClearingPace.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>

struct xcb_connection_t;

namespace platform::qt {

// Where the compositor offers no data-control (GNOME's mutter) but runs
// Xwayland, every program's clipboard can still be emptied: Wayland clients'
// copies are held on the X11 side by the compositor's own proxy, and an X11
// client that takes CLIPBOARD with an empty text becomes the Wayland
// clipboard's source too (X11SelectionClearer). This is that X11 client: a connection
// of its own to the Xwayland display, kept for the program's life, which
// also keeps Xwayland running where the compositor starts it on demand.
//
// A display that can't be reached, or a connection that breaks, is no
// error: the caller's focused clearing carries on alone, and the connection
// is tried again at most once a retry period. Connecting happens on a
// thread of its own, since a compositor that starts Xwayland on demand
// answers only once Xwayland is up.
class XwaylandClipboard {
public:
    // display: as in DISPLAY. pace: the owner's, which follows the ticks'
    // period.
    XwaylandClipboard(std::string display, ClearingPace& pace,
                      std::chrono::milliseconds retryPeriod = std::chrono::seconds(5));
    ~XwaylandClipboard();
    XwaylandClipboard(const XwaylandClipboard&) = delete;
    XwaylandClipboard& operator=(const XwaylandClipboard&) = delete;

    // The tick's clearing where connected; otherwise a connection is tried,
    // if the last try is a retry period ago. Throws nothing.
    void clear();

    // Whether a working connection is in place.
    bool connected() const;
    // How many times a connection has been tried.
    int attempts() const { return attempts_; }

    class Connection;

private:
    void collect();
    void tryConnecting();

    std::string display_;
    ClearingPace& pace_;
    ClearingPace retryPace_;
    int attempts_ = 0;
    std::future<xcb_connection_t*> pending_;
    std::unique_ptr<Connection> connection_;
};

} // namespace platform::qt
