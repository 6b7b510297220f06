// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

// A Wayland compositor of the tests' own, on a thread of its own: seats and
// the data-control protocols, nothing else. It keeps each seat's clipboard
// and primary selection as data-control defines them, lets the test copy
// "from another program", and counts what its clients ask for. A real
// compositor can't be made to lose a seat or go away and come back while
// the program runs; this one can.
class FakeCompositor {
public:
    struct Options {
        bool wlr = true;   // offers zwlr_data_control_manager_v1
        bool ext = false;  // offers ext_data_control_manager_v1
        int seats = 1;
    };

    // Listens on `socket` in $XDG_RUNTIME_DIR.
    FakeCompositor(std::string socket, Options options);
    ~FakeCompositor();
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

    // Another program sets the seat's clipboard (or primary selection).
    void copyFromElsewhere(int seat, bool primary = false);
    void addSeat();
    void removeSeat(int seat);

    // Whether the seat's clipboard (primary selection) holds another
    // program's copy now.
    bool holdsSelection(int seat, bool primary = false) const;
    // Whether the seat's clipboard is a client's source offering text
    // (as an empty clipboard is kept); the source sends nothing.
    bool holdsEmptyTextOfClient(int seat) const;
    // How often a client set the seat's clipboard, to none or to a source.
    int clearsOf(int seat) const;
    // Data-control devices the clients hold, over all seats.
    int devices() const;
    // The data-control manager a client bound last; empty if none.
    std::string boundManager() const;

    class State;

private:
    std::unique_ptr<State> state_;
};
