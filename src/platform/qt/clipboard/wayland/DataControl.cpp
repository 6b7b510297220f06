// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataControl.h"

#include <wayland-client.h>

#include "ext-data-control-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"

#include <algorithm>
#include <vector>

namespace platform::qt {

namespace {

// What differs between the two protocols: their names.
struct Wlr {
    using Manager = zwlr_data_control_manager_v1;
    using DeviceProxy = zwlr_data_control_device_v1;
    using Offer = zwlr_data_control_offer_v1;
    using Listener = zwlr_data_control_device_v1_listener;
    static constexpr std::uint32_t highestVersion = 2;
    static const wl_interface& managerInterface() { return zwlr_data_control_manager_v1_interface; }
    static DeviceProxy* getDevice(Manager* m, wl_seat* seat) { return zwlr_data_control_manager_v1_get_data_device(m, seat); }
    static int listen(DeviceProxy* d, const Listener* l, void* data) { return zwlr_data_control_device_v1_add_listener(d, l, data); }
    static void setNoSelection(DeviceProxy* d) { zwlr_data_control_device_v1_set_selection(d, nullptr); }
    static void destroy(DeviceProxy* d) { zwlr_data_control_device_v1_destroy(d); }
    static void destroy(Offer* o) { zwlr_data_control_offer_v1_destroy(o); }
    static void destroy(Manager* m) { zwlr_data_control_manager_v1_destroy(m); }
};

struct Ext {
    using Manager = ext_data_control_manager_v1;
    using DeviceProxy = ext_data_control_device_v1;
    using Offer = ext_data_control_offer_v1;
    using Listener = ext_data_control_device_v1_listener;
    static constexpr std::uint32_t highestVersion = 1;
    static const wl_interface& managerInterface() { return ext_data_control_manager_v1_interface; }
    static DeviceProxy* getDevice(Manager* m, wl_seat* seat) { return ext_data_control_manager_v1_get_data_device(m, seat); }
    static int listen(DeviceProxy* d, const Listener* l, void* data) { return ext_data_control_device_v1_add_listener(d, l, data); }
    static void setNoSelection(DeviceProxy* d) { ext_data_control_device_v1_set_selection(d, nullptr); }
    static void destroy(DeviceProxy* d) { ext_data_control_device_v1_destroy(d); }
    static void destroy(Offer* o) { ext_data_control_offer_v1_destroy(o); }
    static void destroy(Manager* m) { ext_data_control_manager_v1_destroy(m); }
};

template <class P>
class DataControlOf final : public DataControl {
public:
    explicit DataControlOf(typename P::Manager* manager) : manager_(manager) {}

    ~DataControlOf() override
    {
        for (const auto& device : devices_)
            P::destroy(device->proxy);
        P::destroy(manager_);
    }

    DataControlOf(const DataControlOf&) = delete;
    DataControlOf& operator=(const DataControlOf&) = delete;

    void addSeat(std::uint32_t seatName, wl_seat* seat) override
    {
        auto device = std::make_unique<SeatDevice>();
        device->owner = this;
        device->seatName = seatName;
        device->proxy = P::getDevice(manager_, seat);
        P::listen(device->proxy, &listener, device.get());
        devices_.push_back(std::move(device));
    }

    void removeSeat(std::uint32_t seatName) override
    {
        forget([seatName](const SeatDevice& d) { return d.seatName == seatName; });
    }

    void clearEverySeat() override
    {
        // A seat's clipboard that is empty already is left alone: asking
        // ten times a second would wake the compositor for nothing.
        for (const auto& device : devices_)
            if (device->holdsSomething)
                P::setNoSelection(device->proxy);
    }

    void clear(const Device& device) override
    {
        P::setNoSelection(static_cast<const SeatDevice&>(device).proxy);
    }

private:
    struct SeatDevice final : Device {
        DataControlOf* owner = nullptr;
        std::uint32_t seatName = 0;
        typename P::DeviceProxy* proxy = nullptr;
        // As the compositor last said: it tells each change, also ours.
        bool holdsSomething = false;
    };

    template <class Match>
    void forget(Match match)
    {
        const auto gone = std::find_if(devices_.begin(), devices_.end(),
                                       [&](const auto& d) { return match(*d); });
        if (gone == devices_.end())
            return;
        P::destroy((*gone)->proxy);
        devices_.erase(gone);
    }

    // An offer announces data that a selection event names next; nothing
    // is read from it.
    static void dataOffer(void*, typename P::DeviceProxy*, typename P::Offer*) {}

    static void selection(void* data, typename P::DeviceProxy*, typename P::Offer* offer)
    {
        auto* device = static_cast<SeatDevice*>(data);
        device->holdsSomething = offer != nullptr;
        if (offer == nullptr)
            return;  // emptied, by this program or another
        P::destroy(offer);
        if (device->owner->onForeignSelection)
            device->owner->onForeignSelection(*device);
    }

    // The compositor has dropped the device (its seat is gone).
    static void finished(void* data, typename P::DeviceProxy*)
    {
        auto* device = static_cast<SeatDevice*>(data);
        device->owner->forget([device](const SeatDevice& d) { return &d == device; });
    }

    // Other programs' primary selections are theirs to keep.
    static void primarySelection(void*, typename P::DeviceProxy*, typename P::Offer* offer)
    {
        if (offer != nullptr)
            P::destroy(offer);
    }

    static constexpr typename P::Listener listener = {&dataOffer, &selection, &finished, &primarySelection};

    typename P::Manager* manager_;
    std::vector<std::unique_ptr<SeatDevice>> devices_;
};

template <class P>
std::unique_ptr<DataControl> bind(wl_registry* registry, std::uint32_t name, std::uint32_t offered)
{
    const std::uint32_t version = std::min(offered, P::highestVersion);
    auto* manager = static_cast<typename P::Manager*>(
        wl_registry_bind(registry, name, &P::managerInterface(), version));
    return std::make_unique<DataControlOf<P>>(manager);
}

} // namespace

std::unique_ptr<DataControl> DataControl::bindWlr(wl_registry* registry, std::uint32_t name,
                                                  std::uint32_t version)
{
    return bind<Wlr>(registry, name, version);
}

std::unique_ptr<DataControl> DataControl::bindExt(wl_registry* registry, std::uint32_t name,
                                                  std::uint32_t version)
{
    return bind<Ext>(registry, name, version);
}

} // namespace platform::qt
