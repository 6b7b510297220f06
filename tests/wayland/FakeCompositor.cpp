// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeCompositor.h"

#include <wayland-server.h>

#include "ext-data-control-v1-server.h"
#include "wlr-data-control-unstable-v1-server.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The two data-control protocols differ only in their interfaces' names:
// requests and events have the same numbers, so one implementation (and the
// wlr event senders) serves both.
struct Protocol {
    const char* name;
    const wl_interface* manager;
    const wl_interface* device;
    const wl_interface* source;
    const wl_interface* offer;
    // The version the manager's global is announced with; a client may bind a lower one.
    int version;
    // The lowest bound version whose devices are told of the primary selection; announceTo() skips
    // it for devices below that.
    int primarySince;
};

// With version 2 and primarySince 2, a client that binds version 1 hears of the clipboard alone.
const Protocol wlrProtocol{"zwlr_data_control_manager_v1", &zwlr_data_control_manager_v1_interface,
                          &zwlr_data_control_device_v1_interface, &zwlr_data_control_source_v1_interface,
                          &zwlr_data_control_offer_v1_interface, 2, 2};
// Here primarySince is 1, so a client of this protocol hears of the primary selection at the first
// version already.
const Protocol extProtocol{"ext_data_control_manager_v1", &ext_data_control_manager_v1_interface,
                          &ext_data_control_device_v1_interface, &ext_data_control_source_v1_interface,
                          &ext_data_control_offer_v1_interface, 1, 1};

// Serves as the destroy or release request of the objects below. Destroying the resource runs the
// destructor set with its implementation, which is what frees a Source or a Device.
void destroyResource(wl_client*, wl_resource* resource)
{
    wl_resource_destroy(resource);
}

} // namespace

// Owns the Wayland display and the thread that runs it. Client requests arrive as callbacks on
// that thread; a test's changes are queued by call() and run there too, while its questions go
// through read() under the mutex. Both ways of changing a selection end in announce(), so clients
// hear of a test's copy just as they hear of another client's.
class FakeCompositor::State {
public:
    State(const std::string& socket, Options options)
    {
        managers_.reserve(2);
        display_ = wl_display_create();
        // A failure here comes before the eventfd and the thread exist. The destructor does not
        // run when a constructor throws, so the display is destroyed by hand.
        if (wl_display_add_socket(display_, socket.c_str()) != 0) {
            wl_display_destroy(display_);
            throw std::runtime_error("the test compositor can't listen on " + socket);
        }
        if (options.wlr)
            managers_.push_back(Manager{this, &wlrProtocol});
        if (options.ext)
            managers_.push_back(Manager{this, &extProtocol});
        // Each global gets the address of its entry as user data, so they are made after the last
        // entry is added, and managers_ must not grow later.
        for (Manager& manager : managers_)
            wl_global_create(display_, manager.protocol->manager, manager.protocol->version, &manager,
                             &State::bindManager);
        // No lock is needed for these seats, as the compositor's thread has not started yet.
        for (int i = 0; i < options.seats; ++i)
            createSeat();
        // The eventfd lets other threads interrupt the event loop, which sleeps until a descriptor
        // is ready. Its counter adds up the writes, so several posts may be answered by one run of
        // runCommands().
        wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        wakeSource_ = wl_event_loop_add_fd(wl_display_get_event_loop(display_), wake_, WL_EVENT_READABLE,
                                           &State::runCommands, this);
        // Started last, when the socket, the globals and the wake-up source are in place. From
        // here on the display belongs to this thread until the destructor has joined it.
        thread_ = std::thread([this] { wl_display_run(display_); });
    }

    ~State()
    {
        // Stopping the loop goes through the queue as well, so commands posted earlier run first.
        post([this] { wl_display_terminate(display_); });
        // The calls below touch the display from this thread, which is sound only after the loop's
        // thread has ended. Destroying the clients runs the destructors of their sources and
        // devices, and these still use the mutex, seats_ and devices_.
        thread_.join();
        // Closes every client's connection: they see the compositor go away.
        wl_display_destroy_clients(display_);
        wl_event_source_remove(wakeSource_);
        wl_display_destroy(display_);
        close(wake_);
    }

    // Runs `command` on the compositor's thread and waits for it.
    void call(const std::function<void()>& command)
    {
        std::unique_lock lock(mutex_);
        // Commands run in the order they are posted and finished_ goes up by one for each, so the
        // fifth command ever posted is done once finished_ reaches 5. Calling this on the
        // compositor's thread would wait for itself forever.
        const std::uint64_t ticket = ++posted_;
        commands_.push_back(command);
        const std::uint64_t one = 1;
        if (write(wake_, &one, sizeof one) != sizeof one)
            throw std::runtime_error("the test compositor can't be woken");
        // Waiting gives up the mutex, which runCommands() needs before it can start. As the caller
        // stays here until its command has run, the command may capture the caller's locals by
        // reference.
        done_.wait(lock, [&] { return finished_ >= ticket; });
    }

    template <class T>
    T read(const std::function<T()>& query) const
    {
        // Runs the query on the calling thread, not the compositor's: the mutex alone keeps the
        // state still meanwhile.
        std::lock_guard lock(mutex_);
        return query();
    }

    // What one clipboard or primary selection holds. With held false and source null it is empty;
    // the two are not set together, since a null source given to setSelection() is what sets held.
    struct Selection {
        bool held = false;              // another program's copy
        wl_resource* source = nullptr;  // or a client's source
    };
    // What a client's source offers.
    struct Source {
        // Lets the resource's destructor, a plain function without captures, reach the seats.
        State* state;
        std::vector<std::string> types;
    };
    // A removed seat keeps its entry with a null global, so the indexes of the seats after it do
    // not shift.
    struct Seat {
        wl_global* global = nullptr;
        Selection clipboard;
        Selection primary;
        // Counts the clipboard requests of clients, whether they set a source or clear it. The
        // primary selection and copies from elsewhere leave it as it is.
        int clears = 0;
    };
    struct Manager {
        State* state;
        const Protocol* protocol;
    };
    // A client's data-control device for one seat. It is freed by the destructor of its resource,
    // which takes it out of devices_ first.
    struct Device {
        State* state;
        const Protocol* protocol;
        wl_resource* resource;
        int seat;
    };

    // Only on the compositor's thread, with the mutex held.
    void createSeat()
    {
        // The global carries the seat's index in place of a pointer, because seats_ may move its
        // elements as it grows. getDevice() turns it back into a number.
        auto index = static_cast<std::intptr_t>(seats_.size());
        seats_.push_back(Seat{});
        seats_.back().global = wl_global_create(display_, &wl_seat_interface, 7,
                                                reinterpret_cast<void*>(index), &State::bindSeat);
    }

    void removeSeat(int index)
    {
        Seat& seat = seats_.at(static_cast<std::size_t>(index));
        // The devices are told they are finished but stay in devices_ until their clients destroy
        // them.
        for (Device* device : devicesOf(index))
            zwlr_data_control_device_v1_send_finished(device->resource);
        wl_global_destroy(seat.global);
        seat.global = nullptr;
    }

    // A null source stands for a copy made by another program. If a client's source held the
    // clipboard, that source is cancelled, held becomes true and the devices get a fresh offer.
    void setSelection(int index, bool primary, wl_resource* source)
    {
        Seat& seat = seats_.at(static_cast<std::size_t>(index));
        Selection& selection = primary ? seat.primary : seat.clipboard;
        // A client setting the same source again must not have it cancelled while it still holds
        // the selection.
        if (selection.source != nullptr && selection.source != source)
            zwlr_data_control_source_v1_send_cancelled(selection.source);
        selection = Selection{source == nullptr, source};
        if (!primary && source != nullptr)
            ++seat.clears;
        announce(index, primary);
    }

    // A client's request with a null source ends here. The selection becomes empty, unlike after
    // setSelection() with null, and the devices are sent a null offer.
    void clearSelection(int index, bool primary)
    {
        Seat& seat = seats_.at(static_cast<std::size_t>(index));
        Selection& selection = primary ? seat.primary : seat.clipboard;
        if (selection.source != nullptr)
            zwlr_data_control_source_v1_send_cancelled(selection.source);
        selection = Selection{};
        if (!primary)
            ++seat.clears;
        announce(index, primary);
    }

    std::vector<Seat> seats_;
    // Pointers to devices whose resources still exist, added in getDevice().
    std::vector<Device*> devices_;
    // The protocol name of the manager bound last, empty until a client binds one.
    std::string boundManager_;

private:
    std::vector<Device*> devicesOf(int seat) const
    {
        std::vector<Device*> found;
        for (Device* device : devices_)
            if (device->seat == seat)
                found.push_back(device);
        return found;
    }

    // Queues like call() but does not wait.
    void post(const std::function<void()>& command)
    {
        std::lock_guard lock(mutex_);
        ++posted_;
        commands_.push_back(command);
        const std::uint64_t one = 1;
        if (write(wake_, &one, sizeof one) != sizeof one)
            throw std::runtime_error("the test compositor can't be woken");
    }

    static int runCommands(int fd, std::uint32_t, void* data)
    {
        auto* self = static_cast<State*>(data);
        std::uint64_t count = 0;
        // Reading sets the eventfd's counter back to zero; otherwise the loop would find it
        // readable again at once.
        if (::read(fd, &count, sizeof count) < 0)
            return 0;
        std::lock_guard lock(self->mutex_);
        // The mutex is held over the whole batch. A command must not post another, as that would
        // add to the vector being walked here.
        for (auto& command : self->commands_) {
            command();
            ++self->finished_;
        }
        self->commands_.clear();
        // Events are buffered until flushed. Doing it before the waiting callers go on means the
        // clients' events are sent off by the time call() returns.
        wl_display_flush_clients(self->display_);
        self->done_.notify_all();
        return 0;
    }

    // Tells every device of the seat what its clipboard (primary
    // selection) holds now, with a fresh offer if it holds anything.
    void announce(int index, bool primary)
    {
        const Seat& seat = seats_.at(static_cast<std::size_t>(index));
        const Selection& selection = primary ? seat.primary : seat.clipboard;
        for (Device* device : devicesOf(index))
            announceTo(*device, primary, selection.held || selection.source != nullptr);
    }

    // A client's source that goes leaves its selections empty.
    void sourceGone(wl_resource* source)
    {
        for (std::size_t index = 0; index < seats_.size(); ++index) {
            for (const bool primary : {false, true}) {
                Selection& selection = primary ? seats_[index].primary : seats_[index].clipboard;
                if (selection.source == source) {
                    selection = Selection{};
                    if (seats_[index].global != nullptr)
                        announce(static_cast<int>(index), primary);
                }
            }
        }
    }

    static void announceTo(const Device& device, bool primary, bool held)
    {
        const int version = wl_resource_get_version(device.resource);
        if (primary && version < device.protocol->primarySince)
            return;
        wl_resource* offer = nullptr;
        if (held) {
            // The id 0 has the library pick a new id on the server's side. The offer goes to the
            // client that owns the device, at the device's version.
            offer = wl_resource_create(wl_resource_get_client(device.resource), device.protocol->offer,
                                       version, 0);
            static const struct zwlr_data_control_offer_v1_interface offerRequests = {
                [](wl_client*, wl_resource*, const char*, std::int32_t fd) { close(fd); },
                &destroyResource};
            wl_resource_set_implementation(offer, &offerRequests, nullptr, nullptr);
            // The order is the protocol's: the offer is introduced, then its type is named, then
            // the selection event points to it. A null offer in that last event means the
            // selection is empty.
            zwlr_data_control_device_v1_send_data_offer(device.resource, offer);
            zwlr_data_control_offer_v1_send_offer(offer, "text/plain;charset=utf-8");
        }
        if (primary)
            zwlr_data_control_device_v1_send_primary_selection(device.resource, offer);
        else
            zwlr_data_control_device_v1_send_selection(device.resource, offer);
    }

    static void bindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        wl_resource* resource = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
        static const struct wl_seat_interface requests = {
            [](wl_client*, wl_resource*, std::uint32_t) {},
            [](wl_client*, wl_resource*, std::uint32_t) {},
            [](wl_client*, wl_resource*, std::uint32_t) {},
            &destroyResource};
        // Hands the seat's index on as the resource's user data, where getDevice() looks for it.
        wl_resource_set_implementation(resource, &requests, data, nullptr);
    }

    static void bindManager(wl_client* client, void* data, std::uint32_t version, std::uint32_t id)
    {
        auto* manager = static_cast<Manager*>(data);
        wl_resource* resource =
            wl_resource_create(client, manager->protocol->manager, static_cast<int>(version), id);
        static const struct zwlr_data_control_manager_v1_interface requests = {
            &createSource, &getDevice, &destroyResource};
        wl_resource_set_implementation(resource, &requests, manager, nullptr);
        // Tests read the name from their own thread through read(), so it is written under the
        // mutex.
        std::lock_guard lock(manager->state->mutex_);
        manager->state->boundManager_ = manager->protocol->name;
    }

    static void createSource(wl_client* client, wl_resource* manager, std::uint32_t id)
    {
        const Protocol* protocol = static_cast<Manager*>(wl_resource_get_user_data(manager))->protocol;
        wl_resource* source = wl_resource_create(client, protocol->source, wl_resource_get_version(manager), id);
        static const struct zwlr_data_control_source_v1_interface requests = {
            [](wl_client*, wl_resource* r, const char* type) {
                static_cast<Source*>(wl_resource_get_user_data(r))->types.emplace_back(type);
            },
            &destroyResource};
        State* self = static_cast<Manager*>(wl_resource_get_user_data(manager))->state;
        // The resource owns the Source and frees it in this destructor, which also runs when the
        // client disconnects. sourceGone() comes before the delete, since a query may follow a
        // selection's source to its Source.
        wl_resource_set_implementation(source, &requests, new Source{self, {}}, [](wl_resource* r) {
            auto* gone = static_cast<Source*>(wl_resource_get_user_data(r));
            {
                std::lock_guard guard(gone->state->mutex_);
                gone->state->sourceGone(r);
            }
            delete gone;
        });
    }

    static void getDevice(wl_client* client, wl_resource* manager, std::uint32_t id, wl_resource* seatResource)
    {
        State* self = static_cast<Manager*>(wl_resource_get_user_data(manager))->state;
        const Protocol* protocol = static_cast<Manager*>(wl_resource_get_user_data(manager))->protocol;
        // Held to the end, so no selection can change between the device joining devices_ and its
        // first announcement.
        std::lock_guard lock(self->mutex_);
        const auto seat = static_cast<int>(reinterpret_cast<std::intptr_t>(wl_resource_get_user_data(seatResource)));
        wl_resource* resource = wl_resource_create(client, protocol->device, wl_resource_get_version(manager), id);
        auto* device = new Device{self, protocol, resource, seat};
        // The entries follow the protocol's order of requests: set the selection, destroy, set the
        // primary selection.
        static const struct zwlr_data_control_device_v1_interface requests = {
            [](wl_client*, wl_resource* r, wl_resource* source) { selectionRequest(r, source, false); },
            &destroyResource,
            [](wl_client*, wl_resource* r, wl_resource* source) { selectionRequest(r, source, true); }};
        wl_resource_set_implementation(resource, &requests, device, [](wl_resource* r) {
            auto* gone = static_cast<Device*>(wl_resource_get_user_data(r));
            std::lock_guard guard(gone->state->mutex_);
            auto& all = gone->state->devices_;
            all.erase(std::remove(all.begin(), all.end(), gone), all.end());
            delete gone;
        });
        self->devices_.push_back(device);
        // A new device learns what the seat holds.
        const Seat& held = self->seats_.at(static_cast<std::size_t>(seat));
        announceTo(*device, false, held.clipboard.held || held.clipboard.source != nullptr);
        announceTo(*device, true, held.primary.held || held.primary.source != nullptr);
    }

    // Takes the mutex that setSelection() and clearSelection() expect to be held, and picks
    // between them by whether the client gave a source.
    static void selectionRequest(wl_resource* resource, wl_resource* source, bool primary)
    {
        auto* device = static_cast<Device*>(wl_resource_get_user_data(resource));
        std::lock_guard lock(device->state->mutex_);
        if (source != nullptr)
            device->state->setSelection(device->seat, primary, source);
        else
            device->state->clearSelection(device->seat, primary);
    }

    wl_display* display_ = nullptr;
    std::vector<Manager> managers_;  // reserved: the globals point into it
    int wake_ = -1;
    wl_event_source* wakeSource_ = nullptr;
    // Started in the constructor's body, when the members declared below it exist too.
    std::thread thread_;
    mutable std::recursive_mutex mutex_;
    // The _any kind, because std::condition_variable cannot wait on a recursive mutex.
    std::condition_variable_any done_;
    std::vector<std::function<void()>> commands_;
    std::uint64_t posted_ = 0;
    std::uint64_t finished_ = 0;
};

// On return the socket is already listening, so a client can connect at once. Throws
// std::runtime_error if the socket can't be set up.
FakeCompositor::FakeCompositor(std::string socket, Options options)
    : state_(std::make_unique<State>(socket, options))
{
}

// Defined here because destroying the unique_ptr needs the complete State.
FakeCompositor::~FakeCompositor() = default;

void FakeCompositor::copyFromElsewhere(int seat, bool primary)
{
    state_->call([&] { state_->setSelection(seat, primary, nullptr); });
}

// The new seat takes the next index: after one seat at the start, it is seat 1.
void FakeCompositor::addSeat()
{
    state_->call([&] { state_->createSeat(); });
}

void FakeCompositor::removeSeat(int seat)
{
    state_->call([&] { state_->removeSeat(seat); });
}

bool FakeCompositor::holdsSelection(int seat, bool primary) const
{
    return state_->read<bool>([&] {
        const auto& s = state_->seats_.at(static_cast<std::size_t>(seat));
        // True for a copy from elsewhere; a client's own source gives false.
        return primary ? s.primary.held : s.clipboard.held;
    });
}

bool FakeCompositor::holdsEmptyTextOfClient(int seat) const
{
    return state_->read<bool>([&] {
        wl_resource* source = state_->seats_.at(static_cast<std::size_t>(seat)).clipboard.source;
        if (source == nullptr)
            return false;
        const auto& types = static_cast<const State::Source*>(wl_resource_get_user_data(source))->types;
        // Judges by the types the source offers; its data is not asked for.
        return std::find(types.begin(), types.end(), "text/plain;charset=utf-8") != types.end();
    });
}

int FakeCompositor::clearsOf(int seat) const
{
    return state_->read<int>([&] { return state_->seats_.at(static_cast<std::size_t>(seat)).clears; });
}

// A device counts until its resource is destroyed, even if its seat has been removed.
int FakeCompositor::devices() const
{
    return state_->read<int>([&] { return static_cast<int>(state_->devices_.size()); });
}

std::string FakeCompositor::boundManager() const
{
    return state_->read<std::string>([&] { return state_->boundManager_; });
}
