// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClearingPace.h"
#include "ClipboardBackend.h"

#include <functional>
#include <memory>
#include <string>

class QObject;

namespace platform::qt {

class FocusedClipboard;
class XwaylandClipboard;

// The clipboard on a Wayland desktop. A Wayland program may set the
// clipboard only with the serial of an input event of its own, so Qt's
// clear does nothing while another window has the focus. Compositors with
// the data-control protocol (wlroots-based ones such as sway, and KWin) let a
// client set the selection of every seat whoever has the focus: this backend
// has its own connection to the compositor and keeps the clipboard of each
// seat an empty text of its own (not none, which clipboard managers fill
// with their last copy), set again on the tick wherever that has gone and
// at once when another program copies (at most once a pace period; the tick
// does the rest). The primary
// selection is left alone. Without data-control (GNOME's mutter) it
// empties every program's clipboard through Xwayland where an X11 display
// is given (XwaylandClipboard), with FocusedClipboard's clearing just
// before a key or press reaches the editor as a second line; without
// Xwayland, FocusedClipboard (on the ticks too, while this program has the
// focus) is all there is.
class WaylandClipboard final : public ClipboardBackend {
public:
    // display: a socket name as in WAYLAND_DISPLAY; empty for the one Qt
    // uses. The connection is made here, and again by the tick after one
    // breaks. pacePeriod: that of the ticks, until setPacePeriod() gives
    // another. goesToEditor: whether a press sent to an object goes to the
    // editor, for the focused fallback. x11Display: the Xwayland display as
    // in DISPLAY, used only where the compositor has no data-control; empty
    // for none.
    explicit WaylandClipboard(std::string display = {},
                              ClearingPace::Clock::duration pacePeriod = ClearingPace::unknownPeriod,
                              std::function<bool(const QObject*)> goesToEditor = {},
                              std::string x11Display = {});
    ~WaylandClipboard() override;
    WaylandClipboard(const WaylandClipboard&) = delete;
    WaylandClipboard& operator=(const WaylandClipboard&) = delete;

    // Throws Error("Cannot open clipboard") when there is no connection to
    // the compositor, or the connection has broken since the last tick.
    void clear() override;
    void setPacePeriod(ClearingPace::Clock::duration period) override;

    // How the clipboard is being emptied, as the compositor allows it.
    enum class Mode {
        NotConnected,
        DataControl,  // every seat's clipboard, focused or not
        FocusedOnly,  // through Qt, while this program has the focus
        Xwayland,     // every program's, through Xwayland; and as FocusedOnly
        NoSeat,       // nothing to empty: the compositor has no seat
    };
    Mode mode() const;

    class Connection;

private:
    void connect();

    std::string display_;
    std::string x11Display_;
    ClearingPace pace_;
    std::function<bool(const QObject*)> goesToEditor_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<FocusedClipboard> focused_;
    std::unique_ptr<XwaylandClipboard> xwayland_;
};

} // namespace platform::qt
