// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardBackends.h"

#include "ClearingPace.h"
#include "Error.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || xcb_connection_has_error(connection) != 0)
        throw Error("Cannot open clipboard");
    return connection;
}

constexpr char clipboardName[] = "CLIPBOARD";

// Owner None at the server's current time always wins; the X server tells
// the previous owner, which then drops its copy. No reply is awaited.
void emptySelection(xcb_connection_t* x, xcb_atom_t selection)
{
    xcb_set_selection_owner(x, XCB_NONE, selection, XCB_CURRENT_TIME);
    xcb_flush(x);
}

} // namespace

// Empties CLIPBOARD the moment another program takes it, so that a copy
// made elsewhere is gone before it can be pasted rather than at the next
// tick. XFixes reports every change of the selection's owner.
//
// The events come on Qt's own connection, through a native event filter,
// rather than on a second connection of our own: Qt's reader thread already
// reads that connection and hands every event to the filters on the main
// thread, in every event loop (modal dialogs included), so there is no
// second socket to watch and keep alive and no events can sit unread in
// xcb's queue. Qt has set up XFixes on that connection for its own
// clipboard; asking for the same version again changes nothing for Qt. The
// selection input is asked for on the root window, which no window of Qt's
// is, so Qt's own requests for its selection window are left as they are
// and our events are told apart by their window.
class X11Clipboard::OwnerWatch final : public QAbstractNativeEventFilter {
public:
    OwnerWatch(xcb_connection_t* x, xcb_window_t root, xcb_atom_t clipboard, std::uint8_t firstEvent,
               ClearingPace& pace)
        : x_(x)
        , root_(root)
        , clipboard_(clipboard)
        , notifyType_(static_cast<std::uint8_t>(firstEvent + XCB_XFIXES_SELECTION_NOTIFY))
        , ownIdBase_(xcb_get_setup(x)->resource_id_base)
        , ownIdMask_(xcb_get_setup(x)->resource_id_mask)
        , pace_(pace)
    {
        xcb_xfixes_select_selection_input(x_, root_, clipboard_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        xcb_flush(x_);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~OwnerWatch() override
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
        if (xcb_connection_has_error(x_) == 0) {
            xcb_xfixes_select_selection_input(x_, root_, clipboard_, 0);
            xcb_flush(x_);
        }
    }

    OwnerWatch(const OwnerWatch&) = delete;
    OwnerWatch& operator=(const OwnerWatch&) = delete;

    // Creates the watch, or returns null where the X server has no XFixes:
    // the ticks alone empty the clipboard there.
    static std::unique_ptr<OwnerWatch> start(xcb_connection_t* x, xcb_atom_t clipboard, ClearingPace& pace)
    {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x, &xcb_xfixes_id);
        if (extension == nullptr || extension->present == 0)
            return nullptr;
        xcb_xfixes_query_version_reply_t* version = xcb_xfixes_query_version_reply(
            x, xcb_xfixes_query_version(x, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr);
        const bool selectionEvents = version != nullptr && version->major_version >= 1;
        std::free(version);
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
        if (!selectionEvents || screens.rem == 0)
            return nullptr;
        return std::make_unique<OwnerWatch>(x, screens.data->root, clipboard, extension->first_event, pace);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != notifyType_)
            return false;
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->window != root_ || notify->selection != clipboard_
            || notify->subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER)
            return false;
        // Owner None is our own clearing (or another program's, which is
        // just as good); a window of this program is the editor's own copy,
        // which the ticks empty as before.
        if (notify->owner == XCB_NONE || (notify->owner & ~ownIdMask_) == ownIdBase_)
            return false;
        // A program that takes the clipboard back at once would keep this
        // busy: beyond one clearing per period its copies wait for the tick.
        // Errors go unreported here; the tick reports a clipboard that
        // can't be had.
        if (pace_.allowNow(ClearingPace::Clock::now()) && xcb_connection_has_error(x_) == 0)
            emptySelection(x_, clipboard_);
        return false; // Qt's clipboard follows the owner's changes too
    }

private:
    xcb_connection_t* x_;
    xcb_window_t root_;
    xcb_atom_t clipboard_;
    std::uint8_t notifyType_;
    std::uint32_t ownIdBase_;
    std::uint32_t ownIdMask_;
    // A clipboard taken back at once is left to the tick after one
    // immediate clearing in each period of the ticks.
    ClearingPace& pace_;
};

X11Clipboard::X11Clipboard()
{
    // Ask for the atom now and collect the answer at the first clear, so
    // that start-up does not wait for the X server.
    atomRequest_ = xcb_intern_atom(connection(), 0, std::strlen(clipboardName), clipboardName).sequence;
}

X11Clipboard::~X11Clipboard() = default;

std::uint32_t X11Clipboard::clipboardAtom()
{
    if (clipboardAtom_ == XCB_ATOM_NONE) {
        xcb_connection_t* x = connection();
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(x, xcb_intern_atom_cookie_t{atomRequest_}, nullptr);
        if (reply == nullptr)
            throw Error("Cannot open clipboard");
        clipboardAtom_ = reply->atom;
        std::free(reply);
        // From the first clear on, copies are also emptied as they are made.
        watch_ = OwnerWatch::start(x, clipboardAtom_, pace_);
    }
    return clipboardAtom_;
}

void X11Clipboard::setPacePeriod(ClearingPace::Clock::duration period)
{
    pace_.setPeriod(period);
}

void X11Clipboard::clear()
{
    xcb_connection_t* x = connection();
    // The primary selection is left alone: a program that loses it drops
    // the user's text selection, and the editor refuses other programs'
    // primary selections anyway.
    emptySelection(x, clipboardAtom());
}

} // namespace platform
