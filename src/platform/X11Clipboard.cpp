// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClipboardBackends.h"

#include "Error.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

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

} // namespace

X11Clipboard::X11Clipboard()
{
    // Ask for the atom now and collect the answer at the first clear, so
    // that start-up does not wait for the X server.
    atomRequest_ = xcb_intern_atom(connection(), 0, std::strlen(clipboardName), clipboardName).sequence;
}

std::uint32_t X11Clipboard::clipboardAtom()
{
    if (clipboardAtom_ == XCB_ATOM_NONE) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(connection(), xcb_intern_atom_cookie_t{atomRequest_}, nullptr);
        if (reply == nullptr)
            throw Error("Cannot open clipboard");
        clipboardAtom_ = reply->atom;
        std::free(reply);
    }
    return clipboardAtom_;
}

void X11Clipboard::clear()
{
    xcb_connection_t* x = connection();
    const xcb_atom_t clipboard = clipboardAtom();
    // Owner None at the server's current time always wins; the X server tells
    // the previous owner, which then drops its copy. No reply is awaited.
    // The primary selection is left alone: a program that loses it drops
    // the user's text selection, and the editor refuses other programs'
    // primary selections anyway.
    xcb_set_selection_owner(x, XCB_NONE, clipboard, XCB_CURRENT_TIME);
    xcb_flush(x);
}

} // namespace platform
