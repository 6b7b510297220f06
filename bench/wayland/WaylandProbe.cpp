// SPDX-License-Identifier: GPL-3.0-or-later
// Another program copying on a Wayland compositor with data-control, for
// the benchmarks: it sets the clipboard of the first seat to a text of its
// own, again and again, and prints how long each copy lasted until someone
// (the program under test) emptied it, which the compositor tells the copy's
// source as "cancelled".
//
//   tastorun_bench_wayland copy-to-empty ROUNDS GAP_MS
//
// waits GAP_MS after each loss before the next copy and prints one line per
// copy: the microseconds from the copy until its loss, or "timeout" after two
// seconds.
#include <wayland-client.h>

#include "wlr-data-control-unstable-v1-client.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
    wl_display* display = nullptr;
    wl_seat* seat = nullptr;
    zwlr_data_control_manager_v1* manager = nullptr;
    zwlr_data_control_device_v1* device = nullptr;
    bool lost = false;
    Clock::time_point lostAt{};
};

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    auto* probe = static_cast<Probe*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && probe->seat == nullptr)
        probe->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0)
        probe->manager = static_cast<zwlr_data_control_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1));
}

void globalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr char copiedText[] = "copied by another program";

void send(void*, zwlr_data_control_source_v1*, const char*, std::int32_t fd)
{
    const ssize_t written = write(fd, copiedText, sizeof copiedText - 1);
    (void)written;  // a reader that went away is no concern of the probe
    close(fd);
}

void cancelled(void* data, zwlr_data_control_source_v1* source)
{
    auto* probe = static_cast<Probe*>(data);
    probe->lost = true;
    probe->lostAt = Clock::now();
    zwlr_data_control_source_v1_destroy(source);
}

// Events on the probe's own device (offers of the selection) are not read.
void dataOffer(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {}
void selection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    if (offer != nullptr)
        zwlr_data_control_offer_v1_destroy(offer);
}
void finished(void*, zwlr_data_control_device_v1*) {}
void primarySelection(void*, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer)
{
    if (offer != nullptr)
        zwlr_data_control_offer_v1_destroy(offer);
}

// Dispatches events until the copy is lost or the deadline passes.
bool waitForLoss(Probe& probe, Clock::time_point deadline)
{
    while (!probe.lost) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        while (wl_display_prepare_read(probe.display) != 0)
            wl_display_dispatch_pending(probe.display);
        wl_display_flush(probe.display);
        pollfd watched{wl_display_get_fd(probe.display), POLLIN, 0};
        if (poll(&watched, 1, static_cast<int>(left.count())) > 0) {
            if (wl_display_read_events(probe.display) < 0)
                return false;
        } else {
            wl_display_cancel_read(probe.display);
        }
        if (wl_display_dispatch_pending(probe.display) < 0)
            return false;
    }
    return true;
}

int copyToEmpty(int rounds, int gapMs)
{
    Probe probe;
    probe.display = wl_display_connect(nullptr);
    if (probe.display == nullptr) {
        std::fprintf(stderr, "no Wayland compositor to connect to\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(probe.display);
    static const wl_registry_listener registryListener = {&global, &globalRemove};
    wl_registry_add_listener(registry, &registryListener, &probe);
    wl_display_roundtrip(probe.display);
    if (probe.seat == nullptr || probe.manager == nullptr) {
        std::fprintf(stderr, "the compositor has no seat or no data-control\n");
        return 1;
    }
    probe.device = zwlr_data_control_manager_v1_get_data_device(probe.manager, probe.seat);
    static const zwlr_data_control_device_v1_listener deviceListener = {&dataOffer, &selection, &finished,
                                                                         &primarySelection};
    zwlr_data_control_device_v1_add_listener(probe.device, &deviceListener, &probe);
    wl_display_roundtrip(probe.display);

    static const zwlr_data_control_source_v1_listener sourceListener = {&send, &cancelled};
    for (int round = 0; round < rounds; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        zwlr_data_control_source_v1* source = zwlr_data_control_manager_v1_create_data_source(probe.manager);
        zwlr_data_control_source_v1_add_listener(source, &sourceListener, &probe);
        zwlr_data_control_source_v1_offer(source, "text/plain;charset=utf-8");
        zwlr_data_control_source_v1_offer(source, "text/plain");
        probe.lost = false;
        zwlr_data_control_device_v1_set_selection(probe.device, source);
        wl_display_flush(probe.display);
        const Clock::time_point copiedAt = Clock::now();
        if (waitForLoss(probe, copiedAt + std::chrono::seconds(2))) {
            const auto took = std::chrono::duration_cast<std::chrono::microseconds>(probe.lostAt - copiedAt);
            std::printf("%lld\n", static_cast<long long>(took.count()));
        } else {
            std::printf("timeout\n");
            zwlr_data_control_source_v1_destroy(source);
        }
        std::fflush(stdout);
    }
    zwlr_data_control_device_v1_destroy(probe.device);
    zwlr_data_control_manager_v1_destroy(probe.manager);
    wl_seat_destroy(probe.seat);
    wl_registry_destroy(registry);
    wl_display_disconnect(probe.display);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "copy-to-empty")
        return copyToEmpty(std::atoi(argv[2]), std::atoi(argv[3]));
    std::fprintf(stderr, "usage: %s copy-to-empty ROUNDS GAP_MS\n", argv[0]);
    return 2;
}
