// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

struct wl_registry;
struct wl_seat;

namespace platform::qt {

// The data-control protocol on one connection: a device per seat through
// which the seat's clipboard is set, whoever has the focus. Two protocols
// carry it, the same but for their names: wlroots' zwlr_data_control and the
// standard ext_data_control; each is one instance of this interface.
class DataControl {
public:
    static constexpr char wlrManagerName[] = "zwlr_data_control_manager_v1";
    static constexpr char extManagerName[] = "ext_data_control_manager_v1";

    static std::unique_ptr<DataControl> bindWlr(wl_registry* registry, std::uint32_t name,
                                                std::uint32_t version);
    static std::unique_ptr<DataControl> bindExt(wl_registry* registry, std::uint32_t name,
                                                std::uint32_t version);

    virtual ~DataControl() = default;

    // One seat's device, as the events name it.
    class Device {
    public:
        virtual ~Device() = default;
    };

    virtual void addSeat(std::uint32_t seatName, wl_seat* seat) = 0;
    virtual void removeSeat(std::uint32_t seatName) = 0;
    // Sets the clipboard to an empty text of this program's own: of every
    // seat where it is not that already, or of one seat. It stays until
    // another program copies, and goes with this object.
    virtual void clearEverySeat() = 0;
    virtual void clear(const Device& device) = 0;

    // Called when another program has set a seat's clipboard (or when a new
    // device finds it set); not for the primary selection.
    std::function<void(const Device&)> onForeignSelection;
};

} // namespace platform::qt
