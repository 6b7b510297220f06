// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClearingPace.h"

#include <QTimer>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>

namespace platform::qt {

// Empties the X11 CLIPBOARD on one connection, whoever owns it: it takes the
// clipboard with a hidden window of its own (an unmapped 1x1 InputOnly
// window), answers a request for its targets with an empty list and refuses
// every other target, then gives the clipboard up, from the same client, by
// making nobody its owner: once the one who asked has read the answer (it
// deletes the property), or after a hold period where nobody asks. On a
// plain X server, where nobody asks, it only makes nobody the owner. The
// primary selection is left alone.
//
// Taking it first matters on Xwayland. A Wayland client's copy is held
// there by the compositor's own X11 proxy; mutter empties the Wayland
// clipboard when an X11 owner of its record gives the selection up, so the
// clearer becomes that owner (mutter asks it for its targets, and the empty
// list offers nothing to paste) before it lets go. A release that comes
// before mutter has read the answer leaves the copy where it was; merely
// making nobody the owner is acted on only while mutter has an X11 owner
// on record, which depends on what happened before; offering TARGETS or
// TIMESTAMP in the list leaves a paste that returns junk.
//
// Another client taking the clipboard is reported through XFixes and
// answered by a clearing at once, at most once a pace period (a clipboard
// manager that takes it straight back would make that a busy loop); the
// ticks do the rest. Where the owner is known to be nobody, a tick does
// nothing, but for one more claim after each held one: a compositor slow to
// take a claim in may still hold the copy with nothing on the X11 side to
// show it.
//
// The window is kept for the clearer's life: an X11 owner that goes away
// without giving the selection up makes mutter drop its record of it.
//
// The connection is the caller's, who hands every event read from it to
// handleEvent() on this thread.
class X11SelectionClearer {
public:
    // holdPeriod: how long a claim nobody asks about is held. Mutter asks
    // for the targets within a few milliseconds, a loaded one within a few
    // tens. Zero on a plain X server: no claim, nobody is made the owner.
    // pace: the owner's, which follows the ticks' period.
    X11SelectionClearer(xcb_connection_t* x, ClearingPace& pace, std::chrono::milliseconds holdPeriod);

    // The hold period for an X server that carries a Wayland compositor's
    // clipboard (Xwayland).
    static constexpr std::chrono::milliseconds xwaylandHold{50};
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

    bool start();
    void claim(bool retry);
    void release();
    void answer(const xcb_selection_request_event_t& request);
    void discardErrors(xcb_void_cookie_t cookie);
    void stopWatchingReader();
    Owner ownerOf(xcb_window_t window) const;
    void ownerChanged(xcb_window_t window);

    xcb_connection_t* x_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t window_ = XCB_NONE;
    unsigned int clipboardRequest_ = 0;
    unsigned int targetsRequest_ = 0;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    std::uint8_t xfixesNotify_ = 0;
    std::uint32_t ownIdBase_ = 0;
    std::uint32_t ownIdMask_ = 0;
    bool started_ = false;

    Owner owner_ = Owner::Unknown;
    bool claimed_ = false;        // a claim whose release is still to come
    bool claimSeen_ = false;      // XFixes has reported it
    bool claimIsRetry_ = false;
    xcb_window_t reader_ = XCB_NONE;  // reading the answer to the claim's TARGETS
    xcb_atom_t readerProperty_ = XCB_ATOM_NONE;
    bool retryDue_ = false;       // the next tick claims once more, whoever owns it
    ClearingPace& pace_;
    QTimer hold_;
};

} // namespace platform::qt
