// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ClearingPace.h"
#include "ClipboardBackend.h"

#include <memory>

namespace platform::qt {

// Through QClipboard: for platforms without a backend of their own, such as
// the offscreen one the widget tests use.
class QtClipboard final : public ClipboardBackend {
public:
    void clear() override;
};

#if defined(TASTORUN_HAVE_XCB)
class X11SelectionClearer;

// X11 has two clipboards: CLIPBOARD (Ctrl+C, Ctrl+V) and PRIMARY (select,
// middle-click). CLIPBOARD is emptied whoever owns it, on every clear and
// also as soon as another program takes it, by X11SelectionClearer; PRIMARY
// is left alone. QClipboard can't be used for this: it only gives up
// selections that this program owns, and it waits for the X server's reply
// each time.
class X11Clipboard final : public ClipboardBackend {
public:
    X11Clipboard();
    ~X11Clipboard() override;
    void clear() override;
    void setPacePeriod(ClearingPace::Clock::duration period) override;

private:
    class EventFilter;

    ClearingPace pace_;
    std::unique_ptr<X11SelectionClearer> clearer_;
    std::unique_ptr<EventFilter> filter_;
};
#endif

} // namespace platform::qt
