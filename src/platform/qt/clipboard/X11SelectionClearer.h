// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClearingPace.h"

#include <xcb/xcb.h>

#include <cstdint>

namespace platform::qt {

// Keeps the X11 CLIPBOARD empty on one connection, whoever copies: it takes
// the clipboard with a hidden window of its own (an unmapped 1x1 InputOnly
// window) and keeps it, offering an empty text (UTF8_STRING and
// text/plain;charset=utf-8, both ""), so that a paste anywhere inserts
// nothing. The primary selection is left alone.
//
// An owner with an empty text, rather than no owner: clipboard managers
// (diodon, GPaste, Klipper with its default "prevent empty clipboard") put
// their last copy back whenever the clipboard has no owner, and Klipper also
// whenever the owner offers no type at all. Against an empty text they keep
// still: each reads it once and stores nothing. Making nobody the owner
// instead starts a fight of hundreds of rounds a second's worth, in which
// the copy stays readable most of the time.
//
// On Xwayland the same owner empties the Wayland clipboard: the compositor's
// X11 proxy asks a new owner for its targets and makes it the Wayland
// clipboard's source. The list holds neither TARGETS nor TIMESTAMP, which
// mutter would offer Wayland clients to paste.
//
// Another client taking the clipboard is reported through XFixes and
// answered by taking it back at once, at most once a pace period (a client
// that takes it straight back would make that a busy loop); the ticks do the
// rest. While the clearer is known to own it, a tick sends nothing.
//
// Destroying the clearer gives the clipboard up: its window goes, and with
// it the clipboard's owner, so nothing of this program's stays on it.
//
// The connection is the caller's, who hands every event read from it to
// handleEvent() on this thread.
class X11SelectionClearer {
public:
    // pace: the owner's, which follows the ticks' period.
    X11SelectionClearer(xcb_connection_t* x, ClearingPace& pace);
    ~X11SelectionClearer();
    X11SelectionClearer(const X11SelectionClearer&) = delete;
    X11SelectionClearer& operator=(const X11SelectionClearer&) = delete;

    // The tick's clearing. The first call waits for the server once (the
    // atoms asked for at construction, the XFixes version); the others send
    // and wait for nothing. Returns false when the connection has failed.
    bool clear();

    // An event read from the connection; true when it was for the clearer
    // alone and should go no further. Events for others are left to them.
    bool handleEvent(const xcb_generic_event_t* event);

    // Whether another client's copy is answered at once (XFixes found).
    bool watchesOwners() const { return xfixesNotify_ != 0; }

private:
    // Who owns CLIPBOARD, as XFixes last told: this clearer's window,
    // another window of this connection (the program's own copy, left to
    // the ticks), or another program.
    enum class Owner { Unknown, Nobody, Clearer, Own, Other };

    enum AtomIndex { Clipboard, Targets, Utf8String, TextPlainUtf8, AtomCount };

    bool start();
    void claim();
    void answer(const xcb_selection_request_event_t& request);
    void discardErrors(xcb_void_cookie_t cookie);
    Owner ownerOf(xcb_window_t window) const;
    void ownerChanged(xcb_window_t window);

    xcb_connection_t* x_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t window_ = XCB_NONE;
    unsigned int atomRequests_[AtomCount] = {};
    xcb_atom_t atoms_[AtomCount] = {};
    std::uint8_t xfixesNotify_ = 0;
    std::uint32_t ownIdBase_ = 0;
    std::uint32_t ownIdMask_ = 0;
    bool started_ = false;
    Owner owner_ = Owner::Unknown;
    ClearingPace& pace_;
};

} // namespace platform::qt
