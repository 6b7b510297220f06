// SPDX-License-Identifier: GPL-3.0-or-later
#include "DataControl.h"

#include <wayland-client.h>

#include "ext-data-control-v1-client.h"
#include "wlr-data-control-unstable-v1-client.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace platform::qt {

namespace {

// The types of the empty text offered: those text is pasted as.
constexpr const char* emptyTextTypes[] = {"text/plain;charset=utf-8", "UTF8_STRING"};

// What differs between the two protocols: their names.
struct Wlr {
    using Manager = zwlr_data_control_manager_v1;
    using DeviceProxy = zwlr_data_control_device_v1;
    using Offer = zwlr_data_control_offer_v1;
    using Listener = zwlr_data_control_device_v1_listener;
    using Source = zwlr_data_control_source_v1;
    using SourceListener = zwlr_data_control_source_v1_listener;
    static constexpr std::uint32_t highestVersion = 2;
    static const wl_interface& managerInterface() { return zwlr_data_control_manager_v1_interface; }
    static DeviceProxy* getDevice(Manager* m, wl_seat* seat) { return zwlr_data_control_manager_v1_get_data_device(m, seat); }
    static int listen(DeviceProxy* d, const Listener* l, void* data) { return zwlr_data_control_device_v1_add_listener(d, l, data); }
    static Source* createSource(Manager* m) { return zwlr_data_control_manager_v1_create_data_source(m); }
    static int listen(Source* s, const SourceListener* l, void* data) { return zwlr_data_control_source_v1_add_listener(s, l, data); }
    static void offer(Source* s, const char* type) { zwlr_data_control_source_v1_offer(s, type); }
    static void setSelection(DeviceProxy* d, Source* s) { zwlr_data_control_device_v1_set_selection(d, s); }
    static void destroy(Source* s) { zwlr_data_control_source_v1_destroy(s); }
    static void destroy(DeviceProxy* d) { zwlr_data_control_device_v1_destroy(d); }
    static void destroy(Offer* o) { zwlr_data_control_offer_v1_destroy(o); }
    static void destroy(Manager* m) { zwlr_data_control_manager_v1_destroy(m); }
};

struct Ext {
    using Manager = ext_data_control_manager_v1;
    using DeviceProxy = ext_data_control_device_v1;
    using Offer = ext_data_control_offer_v1;
    using Listener = ext_data_control_device_v1_listener;
    using Source = ext_data_control_source_v1;
    using SourceListener = ext_data_control_source_v1_listener;
    static constexpr std::uint32_t highestVersion = 1;
    static const wl_interface& managerInterface() { return ext_data_control_manager_v1_interface; }
    static DeviceProxy* getDevice(Manager* m, wl_seat* seat) { return ext_data_control_manager_v1_get_data_device(m, seat); }
    static int listen(DeviceProxy* d, const Listener* l, void* data) { return ext_data_control_device_v1_add_listener(d, l, data); }
    static Source* createSource(Manager* m) { return ext_data_control_manager_v1_create_data_source(m); }
    static int listen(Source* s, const SourceListener* l, void* data) { return ext_data_control_source_v1_add_listener(s, l, data); }
    static void offer(Source* s, const char* type) { ext_data_control_source_v1_offer(s, type); }
    static void setSelection(DeviceProxy* d, Source* s) { ext_data_control_device_v1_set_selection(d, s); }
    static void destroy(Source* s) { ext_data_control_source_v1_destroy(s); }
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
        // A source that goes leaves its seat's clipboard empty: nothing of
        // this program's stays on it.
        for (const auto& device : devices_)
            release(*device);
        P::destroy(manager_);
    }

    DataControlOf(const DataControlOf&) = delete;
    DataControlOf& operator=(const DataControlOf&) = delete;

    void addSeat(std::uint32_t seatName, wl_seat* seat) override
    {
        auto device = std::make_unique<SeatDevice>();
        device->owner = this;
        device->seatName = seatName;
        // The seat is used for this request alone and stays the caller's to release.
        device->proxy = P::getDevice(manager_, seat);
        // The compositor announces the current selection to a new device, so the listener is
        // attached before events are next dispatched. The pointer given stays good after the move
        // below, which hands over ownership but leaves the object in place.
        P::listen(device->proxy, &listener, device.get());
        devices_.push_back(std::move(device));
    }

    void removeSeat(std::uint32_t seatName) override
    {
        // A seat with no device, perhaps because finished() dropped it earlier, is passed over.
        forget([seatName](const SeatDevice& d) { return d.seatName == seatName; });
    }

    void clearEverySeat() override
    {
        // A seat whose clipboard is this program's empty text already is
        // left alone: asking ten times a second would wake the compositor,
        // and every clipboard manager, for nothing.
        for (const auto& device : devices_)
            if (device->source == nullptr)
                offerEmptyText(*device);
    }

    void clear(const Device& device) override
    {
        offerEmptyText(const_cast<SeatDevice&>(static_cast<const SeatDevice&>(device)));
    }

private:
    struct SeatDevice final : Device {
        DataControlOf* owner = nullptr;
        std::uint32_t seatName = 0;
        typename P::DeviceProxy* proxy = nullptr;
        // The empty text this program offers as the seat's clipboard, until
        // the compositor cancels it (another program has copied, or
        // emptied the clipboard).
        typename P::Source* source = nullptr;
    };

    // The seat's clipboard becomes an empty text of this program's own
    // rather than none: clipboard managers put their last copy back on a
    // clipboard that has none, and leave an empty text alone.
    void offerEmptyText(SeatDevice& device)
    {
        if (device.source != nullptr)
            P::destroy(device.source);
        device.source = P::createSource(manager_);
        P::listen(device.source, &sourceListener, &device);
        for (const char* type : emptyTextTypes)
            P::offer(device.source, type);
        P::setSelection(device.proxy, device.source);
    }

    static void release(SeatDevice& device)
    {
        if (device.source != nullptr)
            P::destroy(device.source);
        device.source = nullptr;
        P::destroy(device.proxy);
    }

    // A paste of the empty text: nothing is written.
    static void send(void*, typename P::Source*, const char*, std::int32_t fd) { close(fd); }

    static void cancelled(void* data, typename P::Source* source)
    {
        auto* device = static_cast<SeatDevice*>(data);
        P::destroy(source);
        if (device->source == source)
            device->source = nullptr;
    }

    static constexpr typename P::SourceListener sourceListener = {&send, &cancelled};

    template <class Match>
    void forget(Match match)
    {
        const auto gone = std::find_if(devices_.begin(), devices_.end(),
                                       [&](const auto& d) { return match(*d); });
        if (gone == devices_.end())
            return;
        release(**gone);
        devices_.erase(gone);
    }

    // An offer announces data that a selection event names next; nothing
    // is read from it.
    static void dataOffer(void*, typename P::DeviceProxy*, typename P::Offer*) {}

    static void selection(void* data, typename P::DeviceProxy*, typename P::Offer* offer)
    {
        auto* device = static_cast<SeatDevice*>(data);
        // Emptied by another program (or empty from the start): the tick
        // offers the empty text again, with no hurry.
        if (offer == nullptr)
            return;
        P::destroy(offer);
        // The program's own empty text, still in place: the compositor
        // cancels it before another program's copy takes its place.
        if (device->source != nullptr)
            return;
        if (device->owner->onForeignSelection)
            device->owner->onForeignSelection(*device);
    }

    // The compositor has dropped the device (its seat is gone).
    static void finished(void* data, typename P::DeviceProxy*)
    {
        auto* device = static_cast<SeatDevice*>(data);
        // Matches by address, so another device of the same seat name would be kept. The device is
        // freed in this call and must not be used after it.
        device->owner->forget([device](const SeatDevice& d) { return &d == device; });
    }

    // Other programs' primary selections are theirs to keep.
    static void primarySelection(void*, typename P::DeviceProxy*, typename P::Offer* offer)
    {
        if (offer != nullptr)
            P::destroy(offer);
    }

    // The handlers stand in the order of the protocol's events. The table is static because
    // libwayland keeps its address, not a copy.
    static constexpr typename P::Listener listener = {&dataOffer, &selection, &finished, &primarySelection};

    typename P::Manager* manager_;
    std::vector<std::unique_ptr<SeatDevice>> devices_;
};

template <class P>
std::unique_ptr<DataControl> bind(wl_registry* registry, std::uint32_t name, std::uint32_t offered)
{
    // Binding above the offered version is a protocol error, and above highestVersion the events
    // would outgrow the listener. For Wlr, an offer of 1 gives 1 and an offer of 3 gives 2.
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
