// SPDX-License-Identifier: GPL-3.0-or-later
#include "XwaylandClipboard.h"

#include "X11SelectionClearer.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform::qt {

// One connection and the clearer on it. Its events are read from the Qt
// event loop; a clearer's first clear waits for replies, and whatever
// events xcb read meanwhile are handed on before the loop waits again.
class XwaylandClipboard::Connection {
public:
    Connection(xcb_connection_t* x, ClearingPace& pace)
        : x_{x}
        , clearer_(x, pace)
        , notifier_(xcb_get_file_descriptor(x), QSocketNotifier::Read)
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { readEvents(); });
    }

    bool broken() const { return xcb_connection_has_error(x_) != 0; }

    void clear()
    {
        clearer_.clear();
        handQueued();
    }

private:
    void readEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x_)) {
            clearer_.handleEvent(event);
            std::free(event);
        }
        if (broken())
            notifier_.setEnabled(false);  // the next tick lets it go
    }

    void handQueued()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(x_)) {
            clearer_.handleEvent(event);
            std::free(event);
        }
    }

    // Disconnects after the clearer has gone, and its window with it.
    struct Owned {
        xcb_connection_t* x;
        ~Owned() { xcb_disconnect(x); }
        operator xcb_connection_t*() const { return x; }
    };

    Owned x_;
    X11SelectionClearer clearer_;
    QSocketNotifier notifier_;
};

XwaylandClipboard::XwaylandClipboard(std::string display, ClearingPace& pace,
                                     std::chrono::milliseconds retryPeriod)
    : display_(std::move(display))
    , pace_(pace)
    , retryPace_(retryPeriod)
{
    tryConnecting();
}

XwaylandClipboard::~XwaylandClipboard()
{
    connection_.reset();
    if (pending_.valid())
        xcb_disconnect(pending_.get());
}

bool XwaylandClipboard::connected() const
{
    return connection_ != nullptr && !connection_->broken();
}

void XwaylandClipboard::clear()
{
    if (connection_ != nullptr && connection_->broken())
        connection_.reset();
    collect();
    if (connection_ != nullptr)
        connection_->clear();
    else if (!pending_.valid())
        tryConnecting();
}

void XwaylandClipboard::tryConnecting()
{
    if (!retryPace_.allowNow(ClearingPace::Clock::now()))
        return;
    ++attempts_;
    pending_ = std::async(std::launch::async, [display = display_] {
        return xcb_connect(display.c_str(), nullptr);
    });
}

// Takes over a connection that the thread has finished making.
void XwaylandClipboard::collect()
{
    if (!pending_.valid() || pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    xcb_connection_t* x = pending_.get();
    // xcb returns a connection in an error state rather than none.
    if (xcb_connection_has_error(x) != 0) {
        xcb_disconnect(x);
        return;
    }
    connection_ = std::make_unique<Connection>(x, pace_);
}

} // namespace platform::qt
