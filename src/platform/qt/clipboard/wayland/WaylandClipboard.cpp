// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandClipboard.h"

#include "DataControl.h"
#include "Error.h"
#include "FocusedClipboard.h"
#include "XwaylandClipboard.h"

#include <QSocketNotifier>

#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::qt {

// One connection to the compositor with its seats and, where offered, the
// data-control manager. Its events are read from the Qt event loop.
class WaylandClipboard::Connection {
public:
    static std::unique_ptr<Connection> open(const std::string& display, ClearingPace& pace)
    {
        wl_display* handle = wl_display_connect(display.empty() ? nullptr : display.c_str());
        if (handle == nullptr)
            return nullptr;
        auto connection = std::unique_ptr<Connection>(new Connection(handle, pace));
        if (!connection->start())
            return nullptr;
        return connection;
    }

    ~Connection()
    {
        notifier_.reset();
        control_.reset();
        for (const Seat& seat : seats_)
            releaseSeat(seat);
        if (registry_ != nullptr)
            wl_registry_destroy(registry_);
        wl_display_disconnect(display_);
    }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool broken() const { return broken_ || wl_display_get_error(display_) != 0; }
    bool hasDataControl() const { return control_ != nullptr; }
    bool hasSeat() const { return !seats_.empty(); }

    void clearEverySeat()
    {
        if (control_ != nullptr)
            control_->clearEverySeat();
        flush();
    }

private:
    struct Seat {
        std::uint32_t name;
        std::uint32_t version;
        wl_seat* proxy;
    };
    struct ManagerGlobal {
        std::uint32_t name;
        std::uint32_t version;
    };

    Connection(wl_display* display, ClearingPace& pace) : display_(display), pace_(pace) {}

    bool start()
    {
        registry_ = wl_display_get_registry(display_);
        static const wl_registry_listener listener = {&Connection::global, &Connection::globalRemove};
        wl_registry_add_listener(registry_, &listener, this);
        // The globals arrive in answer to the registry request.
        if (wl_display_roundtrip(display_) < 0)
            return false;
        // The wlr protocol where both are offered: it is what the
        // compositors on these desktops have been tested with.
        if (wlrManager_)
            control_ = DataControl::bindWlr(registry_, wlrManager_->name, wlrManager_->version);
        else if (extManager_)
            control_ = DataControl::bindExt(registry_, extManager_->name, extManager_->version);
        if (control_ != nullptr) {
            control_->onForeignSelection = [this](const DataControl::Device& device) { clearAtOnce(device); };
            for (const Seat& seat : seats_)
                control_->addSeat(seat.name, seat.proxy);
        }
        notifier_ = std::make_unique<QSocketNotifier>(wl_display_get_fd(display_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
        flush();
        return !broken();
    }

    static void global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                       std::uint32_t version)
    {
        auto* self = static_cast<Connection*>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0)
            self->addSeat(name, version);
        else if (std::strcmp(interface, DataControl::wlrManagerName) == 0)
            self->wlrManager_ = ManagerGlobal{name, version};
        else if (std::strcmp(interface, DataControl::extManagerName) == 0)
            self->extManager_ = ManagerGlobal{name, version};
    }

    static void globalRemove(void* data, wl_registry*, std::uint32_t name)
    {
        auto* self = static_cast<Connection*>(data);
        for (auto seat = self->seats_.begin(); seat != self->seats_.end(); ++seat) {
            if (seat->name == name) {
                if (self->control_ != nullptr)
                    self->control_->removeSeat(name);
                releaseSeat(*seat);
                self->seats_.erase(seat);
                return;
            }
        }
    }

    void addSeat(std::uint32_t name, std::uint32_t offered)
    {
        // Version 5 is the first that can be released; no seat event is read.
        const std::uint32_t version = offered < 5 ? offered : 5;
        auto* proxy = static_cast<wl_seat*>(wl_registry_bind(registry_, name, &wl_seat_interface, version));
        seats_.push_back(Seat{name, version, proxy});
        // A seat plugged in later gets its device at once.
        if (control_ != nullptr)
            control_->addSeat(name, proxy);
    }

    static void releaseSeat(const Seat& seat)
    {
        if (seat.version >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(seat.proxy);
        else
            wl_seat_destroy(seat.proxy);
    }

    // Another program has copied: empty that seat's clipboard now, unless
    // that was done less than a pace period ago, when the tick will.
    void clearAtOnce(const DataControl::Device& device)
    {
        if (!pace_.allowNow(ClearingPace::Clock::now()))
            return;
        control_->clear(device);
        flush();
    }

    void readEvents()
    {
        if (broken())
            return;
        // Only this connection's own events, on this thread: a read that
        // can't be prepared means some are queued already.
        if (wl_display_prepare_read(display_) == 0) {
            if (wl_display_read_events(display_) < 0)
                markBroken();
        }
        if (!broken_ && wl_display_dispatch_pending(display_) < 0)
            markBroken();
        if (!broken_)
            flush();
    }

    void flush()
    {
        if (wl_display_flush(display_) < 0 && errno != EAGAIN)
            markBroken();
        if (wl_display_get_error(display_) != 0)
            markBroken();
    }

    // Nothing more is read; the next tick reports the failure and connects
    // again.
    void markBroken()
    {
        broken_ = true;
        if (notifier_ != nullptr)
            notifier_->setEnabled(false);
    }

    wl_display* display_;
    ClearingPace& pace_;
    wl_registry* registry_ = nullptr;
    std::vector<Seat> seats_;
    std::optional<ManagerGlobal> wlrManager_;
    std::optional<ManagerGlobal> extManager_;
    std::unique_ptr<DataControl> control_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool broken_ = false;
};

WaylandClipboard::WaylandClipboard(std::string display, ClearingPace::Clock::duration pacePeriod,
                                   std::function<bool(const QObject*)> goesToEditor, std::string x11Display)
    : display_(std::move(display))
    , x11Display_(std::move(x11Display))
    , pace_(pacePeriod)
    , goesToEditor_(std::move(goesToEditor))
{
    // A compositor that can't be reached now is reported by the first tick.
    connect();
}

WaylandClipboard::~WaylandClipboard() = default;

void WaylandClipboard::connect()
{
    connection_ = Connection::open(display_, pace_);
    const bool focusedOnly = connection_ != nullptr && !connection_->hasDataControl() && connection_->hasSeat();
    if (focusedOnly && focused_ == nullptr)
        focused_ = std::make_unique<FocusedClipboard>(goesToEditor_);
    else if (!focusedOnly)
        focused_.reset();
    // The X11 connection outlives a broken Wayland one: it is kept for the
    // program's life wherever the compositor has no data-control.
    if (focusedOnly && xwayland_ == nullptr && !x11Display_.empty())
        xwayland_ = std::make_unique<XwaylandClipboard>(x11Display_, pace_);
    else if (connection_ != nullptr && !focusedOnly)
        xwayland_.reset();
}

WaylandClipboard::Mode WaylandClipboard::mode() const
{
    if (connection_ == nullptr || connection_->broken())
        return Mode::NotConnected;
    if (!connection_->hasSeat())
        return Mode::NoSeat;
    if (connection_->hasDataControl())
        return Mode::DataControl;
    return xwayland_ != nullptr && xwayland_->connected() ? Mode::Xwayland : Mode::FocusedOnly;
}

void WaylandClipboard::setPacePeriod(ClearingPace::Clock::duration period)
{
    pace_.setPeriod(period);
}

void WaylandClipboard::clear()
{
    if (connection_ != nullptr && connection_->broken()) {
        connection_.reset();
        throw Error("Cannot open clipboard");
    }
    if (connection_ == nullptr) {
        connect();
        if (connection_ == nullptr)
            throw Error("Cannot open clipboard");
    }
    switch (mode()) {
    case Mode::DataControl:
        connection_->clearEverySeat();
        if (connection_->broken()) {
            connection_.reset();
            throw Error("Cannot open clipboard");
        }
        break;
    case Mode::Xwayland:
        // Every program's clipboard, this one's included. Qt's clearing
        // would only make mutter take the X11 clipboard again on this
        // program's behalf, for the clearer to empty once more; the
        // clearing before a key or press reaches the editor stays.
        xwayland_->clear();
        break;
    case Mode::FocusedOnly:
        focused_->clearIfFocused();
        // Connects again, now and then, where Xwayland was out of reach.
        if (xwayland_ != nullptr)
            xwayland_->clear();
        break;
    case Mode::NoSeat:
    case Mode::NotConnected:
        break;
    }
}

} // namespace platform::qt
