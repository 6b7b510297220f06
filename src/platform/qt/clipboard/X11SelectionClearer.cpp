// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11SelectionClearer.h"

#include <xcb/xfixes.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace platform::qt {

namespace {

constexpr char clipboardName[] = "CLIPBOARD";
constexpr char targetsName[] = "TARGETS";

xcb_atom_t atomReply(xcb_connection_t* x, unsigned int request)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(x, xcb_intern_atom_cookie_t{request}, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The XFixes event code for selection changes; 0 where the server has no
// XFixes that reports them.
std::uint8_t selectionNotifyCode(xcb_connection_t* x)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x, &xcb_xfixes_id);
    if (extension == nullptr || extension->present == 0)
        return 0;
    xcb_xfixes_query_version_reply_t* version = xcb_xfixes_query_version_reply(
        x, xcb_xfixes_query_version(x, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr);
    const bool selectionEvents = version != nullptr && version->major_version >= 1;
    std::free(version);
    return selectionEvents ? static_cast<std::uint8_t>(extension->first_event + XCB_XFIXES_SELECTION_NOTIFY) : 0;
}

constexpr std::uint32_t ownerEvents = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                      | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                      | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;

} // namespace

X11SelectionClearer::X11SelectionClearer(xcb_connection_t* x, ClearingPace& pace,
                                         std::chrono::milliseconds holdPeriod)
    : x_(x)
    , ownIdBase_(xcb_get_setup(x)->resource_id_base)
    , ownIdMask_(xcb_get_setup(x)->resource_id_mask)
    , pace_(pace)
{
    // The atoms are asked for now and their answers collected at the first
    // clear, so that start-up does not wait for the X server.
    clipboardRequest_ = xcb_intern_atom(x_, 0, std::strlen(clipboardName), clipboardName).sequence;
    targetsRequest_ = xcb_intern_atom(x_, 0, std::strlen(targetsName), targetsName).sequence;
    xcb_flush(x_);
    hold_.setSingleShot(true);
    hold_.setInterval(holdPeriod);
    QObject::connect(&hold_, &QTimer::timeout, [this] { release(); });
}

X11SelectionClearer::~X11SelectionClearer()
{
    if (!started_ || xcb_connection_has_error(x_) != 0)
        return;
    if (xfixesNotify_ != 0)
        xcb_xfixes_select_selection_input(x_, root_, clipboard_, 0);
    // An owner window that goes away leaves the selection to nobody.
    xcb_destroy_window(x_, window_);
    xcb_flush(x_);
}

bool X11SelectionClearer::start()
{
    clipboard_ = atomReply(x_, clipboardRequest_);
    targets_ = atomReply(x_, targetsRequest_);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x_));
    if (clipboard_ == XCB_ATOM_NONE || targets_ == XCB_ATOM_NONE || screens.rem == 0)
        return false;
    root_ = screens.data->root;
    // Never mapped: no window manager or compositor ever shows or focuses it.
    window_ = xcb_generate_id(x_);
    xcb_create_window(x_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xfixesNotify_ = selectionNotifyCode(x_);
    if (xfixesNotify_ != 0)
        xcb_xfixes_select_selection_input(x_, root_, clipboard_, ownerEvents);
    xcb_flush(x_);
    started_ = true;
    return xcb_connection_has_error(x_) == 0;
}

bool X11SelectionClearer::clear()
{
    if (xcb_connection_has_error(x_) != 0)
        return false;
    if (!started_ && !start())
        return false;
    // A claim under way gives the clipboard up by itself.
    if (claimed_)
        return true;
    // Nobody owns it, and XFixes would have told otherwise.
    if (xfixesNotify_ != 0 && owner_ == Owner::Nobody && !retryDue_)
        return true;
    const bool retry = retryDue_;
    retryDue_ = false;
    claim(retry);
    return xcb_connection_has_error(x_) == 0;
}

void X11SelectionClearer::claim(bool retry)
{
    // Nobody asks for the targets on a plain X server, where making nobody
    // the owner is enough. A claim given up at once would do no better,
    // and against a client that takes the clipboard straight back it may
    // take the clipboard from it twice, the release coming after its
    // taking back.
    if (hold_.interval() <= 0) {
        xcb_set_selection_owner(x_, XCB_NONE, clipboard_, XCB_CURRENT_TIME);
        xcb_flush(x_);
        return;
    }
    claimIsRetry_ = retry;
    xcb_set_selection_owner(x_, window_, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(x_);
    claimed_ = true;
    claimSeen_ = false;
    hold_.start();
}

void X11SelectionClearer::release()
{
    if (!claimed_)
        return;
    claimed_ = false;
    hold_.stop();
    if (xcb_connection_has_error(x_) != 0)
        return;
    stopWatchingReader();
    xcb_set_selection_owner(x_, XCB_NONE, clipboard_, XCB_CURRENT_TIME);
    xcb_flush(x_);
    // A compositor that was slow to take the claim in (it asks for the
    // targets, then makes the claim the Wayland clipboard's owner) may
    // still hold the copy, and nothing on the X11 side would show it: the
    // next tick claims once more, whoever owns the clipboard then.
    retryDue_ = !claimIsRetry_;
}

void X11SelectionClearer::answer(const xcb_selection_request_event_t& request)
{
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = XCB_ATOM_NONE;  // refused
    if (request.target == targets_ && request.selection == clipboard_) {
        // An empty list: nothing to paste. (Old clients name no property.)
        notify.property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        // The asker deletes the property once it has read it: then the
        // claim has been taken in, and the clipboard can be given up. Not
        // on a window of this connection's own, whose events are another's.
        if (claimed_ && reader_ == XCB_NONE && ownerOf(request.requestor) == Owner::Other) {
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            discardErrors(xcb_change_window_attributes_checked(x_, request.requestor, XCB_CW_EVENT_MASK, &mask));
            reader_ = request.requestor;
            readerProperty_ = notify.property;
        }
        discardErrors(xcb_change_property_checked(x_, XCB_PROP_MODE_REPLACE, request.requestor, notify.property,
                                                  XCB_ATOM_ATOM, 32, 0, nullptr));
    }
    std::array<char, 32> wire{};
    static_assert(sizeof notify <= wire.size());
    std::memcpy(wire.data(), &notify, sizeof notify);
    discardErrors(xcb_send_event_checked(x_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, wire.data()));
    xcb_flush(x_);
}

// A requestor's window may be gone by the time the answer arrives: the
// error is of no interest, and must not reach Qt's log as an event.
void X11SelectionClearer::discardErrors(xcb_void_cookie_t cookie)
{
    xcb_discard_reply(x_, cookie.sequence);
}

void X11SelectionClearer::stopWatchingReader()
{
    if (reader_ == XCB_NONE)
        return;
    const std::uint32_t none = 0;
    discardErrors(xcb_change_window_attributes_checked(x_, reader_, XCB_CW_EVENT_MASK, &none));
    reader_ = XCB_NONE;
}

X11SelectionClearer::Owner X11SelectionClearer::ownerOf(xcb_window_t window) const
{
    if (window == XCB_NONE)
        return Owner::Nobody;
    if (window == window_)
        return Owner::Clearer;
    return (window & ~ownIdMask_) == ownIdBase_ ? Owner::Own : Owner::Other;
}

void X11SelectionClearer::ownerChanged(xcb_window_t window)
{
    owner_ = ownerOf(window);
    if (claimed_) {
        if (owner_ == Owner::Clearer) {
            claimSeen_ = true;
            return;
        }
        // Changes from before the claim come first; after it, another
        // owner means another client has taken the clipboard since.
        if (!claimSeen_)
            return;
        claimed_ = false;
        hold_.stop();
        stopWatchingReader();
    }
    // Another program's copy goes at once, unless that was done less than a
    // pace period ago: then the tick does it. The program's own copies are
    // left to the tick.
    if (owner_ == Owner::Other && pace_.allowNow(ClearingPace::Clock::now()) && xcb_connection_has_error(x_) == 0)
        claim(false);
}

bool X11SelectionClearer::handleEvent(const xcb_generic_event_t* event)
{
    if (!started_)
        return false;
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_SELECTION_REQUEST) {
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (request->owner != window_)
            return false;
        answer(*request);
        return true;
    }
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (reader_ == XCB_NONE || change->window != reader_)
            return false;
        if (change->atom == readerProperty_ && change->state == XCB_PROPERTY_DELETE)
            release();
        return true;
    }
    if (type == XCB_SELECTION_CLEAR) {
        // XFixes tells the same, in order with the rest.
        return reinterpret_cast<const xcb_selection_clear_event_t*>(event)->owner == window_;
    }
    if (xfixesNotify_ != 0 && type == xfixesNotify_) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->window == root_ && notify->selection == clipboard_)
            ownerChanged(notify->owner);
        return false;  // Qt's clipboard follows the owner's changes too
    }
    return false;
}

} // namespace platform::qt
