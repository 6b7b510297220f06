// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11SelectionClearer.h"

#include <xcb/xfixes.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <cstdlib>
#include <cstring>

namespace platform::qt {

namespace {

constexpr const char* atomNames[] = {"CLIPBOARD", "TARGETS", "UTF8_STRING", "text/plain;charset=utf-8"};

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

X11SelectionClearer::X11SelectionClearer(xcb_connection_t* x, ClearingPace& pace)
    : x_(x)
    , ownIdBase_(xcb_get_setup(x)->resource_id_base)
    , ownIdMask_(xcb_get_setup(x)->resource_id_mask)
    , pace_(pace)
{
    static_assert(std::size(atomNames) == AtomCount);
    // The atoms are asked for now and their answers collected at the first
    // clear, so that start-up does not wait for the X server.
    for (int index = 0; index < AtomCount; ++index)
        atomRequests_[index] = xcb_intern_atom(x_, 0, static_cast<std::uint16_t>(std::strlen(atomNames[index])),
                                               atomNames[index])
                                   .sequence;
    xcb_flush(x_);
}

X11SelectionClearer::~X11SelectionClearer()
{
    if (!started_ || xcb_connection_has_error(x_) != 0)
        return;
    if (xfixesNotify_ != 0)
        xcb_xfixes_select_selection_input(x_, root_, atoms_[Clipboard], 0);
    // An owner window that goes away leaves the selection to nobody.
    xcb_destroy_window(x_, window_);
    xcb_flush(x_);
}

bool X11SelectionClearer::start()
{
    for (int index = 0; index < AtomCount; ++index)
        atoms_[index] = atomReply(x_, atomRequests_[index]);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x_));
    if (std::find(std::begin(atoms_), std::end(atoms_), xcb_atom_t{XCB_ATOM_NONE}) != std::end(atoms_)
        || screens.rem == 0)
        return false;
    root_ = screens.data->root;
    // Never mapped: no window manager or compositor ever shows or focuses it.
    window_ = xcb_generate_id(x_);
    xcb_create_window(x_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xfixesNotify_ = selectionNotifyCode(x_);
    if (xfixesNotify_ != 0)
        xcb_xfixes_select_selection_input(x_, root_, atoms_[Clipboard], ownerEvents);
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
    // XFixes would have told if another had taken it since.
    if (xfixesNotify_ == 0 || owner_ != Owner::Clearer)
        claim();
    return xcb_connection_has_error(x_) == 0;
}

void X11SelectionClearer::claim()
{
    xcb_set_selection_owner(x_, window_, atoms_[Clipboard], XCB_CURRENT_TIME);
    xcb_flush(x_);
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
    const bool text = request.target == atoms_[Utf8String] || request.target == atoms_[TextPlainUtf8];
    if (request.selection == atoms_[Clipboard] && (request.target == atoms_[Targets] || text)) {
        // Old clients name no property.
        notify.property = request.property != XCB_ATOM_NONE ? request.property : request.target;
        if (text) {
            discardErrors(xcb_change_property_checked(x_, XCB_PROP_MODE_REPLACE, request.requestor,
                                                      notify.property, request.target, 8, 0, nullptr));
        } else {
            const std::array<xcb_atom_t, 2> offered{atoms_[Utf8String], atoms_[TextPlainUtf8]};
            discardErrors(xcb_change_property_checked(x_, XCB_PROP_MODE_REPLACE, request.requestor,
                                                      notify.property, XCB_ATOM_ATOM, 32,
                                                      static_cast<std::uint32_t>(offered.size()),
                                                      offered.data()));
        }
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
    // Another program's copy, or nobody's clipboard, is taken back at once,
    // unless that was done less than a pace period ago: then the tick does
    // it. The program's own copies are left to the tick.
    const bool takeBack = owner_ == Owner::Other || owner_ == Owner::Nobody;
    if (takeBack && pace_.allowNow(ClearingPace::Clock::now()) && xcb_connection_has_error(x_) == 0)
        claim();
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
    if (type == XCB_SELECTION_CLEAR) {
        const auto* lost = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        if (lost->owner != window_)
            return false;
        // Where XFixes reports owners it tells the same, in order with the
        // rest; without it the next tick takes the clipboard back.
        if (xfixesNotify_ == 0)
            owner_ = Owner::Unknown;
        return true;
    }
    if (xfixesNotify_ != 0 && type == xfixesNotify_) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (notify->window == root_ && notify->selection == atoms_[Clipboard])
            ownerChanged(notify->owner);
        return false;  // Qt's clipboard follows the owner's changes too
    }
    return false;
}

} // namespace platform::qt
