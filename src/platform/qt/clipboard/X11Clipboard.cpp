// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardBackends.h"

#include "Error.h"
#include "X11SelectionClearer.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <chrono>

namespace platform::qt {

namespace {

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || xcb_connection_has_error(connection) != 0)
        throw Error("Cannot open clipboard");
    return connection;
}

} // namespace

// The clearer works on Qt's own connection, its events taken from a native
// event filter, rather than on a second connection of our own: Qt's reader
// thread already reads that connection and hands every event to the filters
// on the main thread, in every event loop (modal dialogs included), so there
// is no second socket to watch and keep alive and no events can sit unread
// in xcb's queue. Qt has set up XFixes on that connection for its own
// clipboard; asking for the same version again changes nothing for Qt. The
// selection input is asked for on the root window, which no window of Qt's
// is, and the clearer's window is one Qt does not know: the events the
// clearer takes are told apart by their window, and Qt never sees those.
class X11Clipboard::EventFilter final : public QAbstractNativeEventFilter {
public:
    explicit EventFilter(X11SelectionClearer& clearer) : clearer_(clearer)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~EventFilter() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    EventFilter(const EventFilter&) = delete;
    EventFilter& operator=(const EventFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        return clearer_.handleEvent(static_cast<const xcb_generic_event_t*>(message));
    }

private:
    X11SelectionClearer& clearer_;
};

X11Clipboard::X11Clipboard()
    : clearer_(std::make_unique<X11SelectionClearer>(connection(), pace_))
    , filter_(std::make_unique<EventFilter>(*clearer_))
{
}

X11Clipboard::~X11Clipboard() = default;

void X11Clipboard::setPacePeriod(ClearingPace::Clock::duration period)
{
    pace_.setPeriod(period);
}

void X11Clipboard::clear()
{
    // The primary selection is left alone: a program that loses it drops
    // the user's text selection, and the editor refuses other programs'
    // primary selections anyway.
    if (!clearer_->clear())
        throw Error("Cannot open clipboard");
}

} // namespace platform::qt
