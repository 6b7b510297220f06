// SPDX-License-Identifier: GPL-3.0-or-later
// The clock: one tick of Timer1 when nothing changed and right after the
// window was resized, beside what a tick costs at the least; and ten hours of
// ticks in a row, to see whether memory or the cost of a tick creeps up.
#include "BenchSupport.h"

#include "Tastorun.h"

#include "Dispatcher.h"
#include "platform/Application.h"
#include "QtHandles.h"
#include "TimerMode.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QTimer>
#include <QTimerEvent>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of this thread: what a stretch of ticks cost, whatever else the
// machine was doing meanwhile.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct PerTick {
    double cpu;
    double wall;
};

// What a tick shows when it worked: the seconds on the clock.
std::string checkClock(TForm1& form)
{
    if (form.Label2.caption() != std::to_string(ElapsedSeconds))
        return "the clock shows " + form.Label2.caption() + ", not " + std::to_string(ElapsedSeconds);
    return {};
}

// Runs tick once an iteration and returns how many ran. The clock changes
// its figure every tenth tick; the repaints that asks for happen outside the
// measurement, every thousand ticks, and once at the end.
template <class Tick>
std::int64_t runTicks(benchmark::State& state, Tick tick)
{
    std::int64_t ticks = 0;
    for (auto _ : state) {
        tick();
        if (++ticks % 1000 == 0) {
            state.PauseTiming();
            bench::settle();
            state.ResumeTiming();
        }
    }
    bench::settle();
    return ticks;
}

// Timer1's tick with the clock running and nothing else changing.
void tickUnchanged(benchmark::State& state)
{
    bench::MainWindow& window = bench::MainWindow::get();
    TForm1* started = window.startWith(state, bench::kilobyte);
    if (started == nullptr)
        return;
    TForm1& form = *started;
    const std::int32_t secondsBefore = ElapsedSeconds;
    const std::int64_t ticks = runTicks(state, [&form] { platform::fire(form.Timer1); });
    std::string error = checkClock(form);
    if (error.empty() && ElapsedSeconds - secondsBefore < ticks / 10 - 1)
        error = "the clock did not advance";
    if (!error.empty())
        state.SkipWithError(error.c_str());
}

// A tick as a timeout of Timer1 runs it: the time read, the due ticks
// counted from the timer's start (one here, the time moving on a period a
// timeout), then the handler; beside the handler alone, this is what making
// up missed ticks costs a tick that missed none.
void tickFromTimeout(benchmark::State& state)
{
    bench::MainWindow& window = bench::MainWindow::get();
    TForm1* started = window.startWith(state, bench::kilobyte);
    if (started == nullptr)
        return;
    TForm1& form = *started;
    // Starts the timer's count afresh; driven by hand, no Qt timer runs.
    form.Timer1.define(100, true);
    Clock::time_point at = Clock::now();
    const std::int32_t secondsBefore = ElapsedSeconds;
    const std::int64_t ticks = runTicks(state, [&form, &at] {
        benchmark::DoNotOptimize(Clock::now());
        at += std::chrono::milliseconds(100);
        platform::catchUp(form.Timer1, at);
    });
    std::string error = checkClock(form);
    // One handler call a timeout: the clock moves a second every ten.
    const std::int64_t seconds = ElapsedSeconds - secondsBefore;
    if (error.empty() && (seconds < ticks / 10 - 1 || seconds > ticks / 10 + 1))
        error = "the clock moved " + std::to_string(seconds) + " s in " + std::to_string(ticks) + " timeouts";
    if (!error.empty())
        state.SkipWithError(error.c_str());
}

// The least a handler on the application's clock can cost: an empty handler
// through the dispatcher that every tick goes through.
void emptyDispatch(benchmark::State& state)
{
    platform::Dispatcher& dispatcher = platform::errorBoxDispatcher();
    std::int64_t calls = 0;
    const std::function<void()> handler = [&calls] { ++calls; };
    for (auto _ : state)
        dispatcher.dispatch(handler);
    if (calls != static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("the handler was not called");
}

// An empty slot on a QTimer, its timer event delivered as the event loop
// delivers it.
void qtimerEmptySlot(benchmark::State& state)
{
    QTimer timer;
    timer.start(std::chrono::hours(1));
    std::int64_t calls = 0;
    QObject::connect(&timer, &QTimer::timeout, [&calls] { ++calls; });
    for (auto _ : state) {
        QTimerEvent event(timer.timerId());
        QCoreApplication::sendEvent(&timer, &event);
    }
    if (calls != static_cast<std::int64_t>(state.iterations()))
        state.SkipWithError("the slot was not called");
}

// A tick timed on its own, after the window was resized between two sizes
// (or not, for comparison) with the resize handled first. With
// range(1) == 1 the time includes handling the events the tick leaves behind
// (the relayout and repaints its moves and resizes ask for).
void tickAfterResize(benchmark::State& state, bool resize)
{
    bench::MainWindow& window = bench::MainWindow::get();
    TForm1* started = window.startWith(state, bench::kilobyte);
    if (started == nullptr)
        return;
    TForm1& form = *started;
    QMainWindow* qtWindow = platform::windowOf(form);
    const QSize original = qtWindow->size();
    const QSize sizes[] = {original, original + QSize(160, 120)};
    const bool withEvents = state.range(0) != 0;
    std::string error;
    std::int64_t turn = 0;
    for (auto _ : state) {
        if (resize) {
            qtWindow->resize(sizes[++turn % 2]);
            bench::settle();
        }
        const Clock::time_point start = Clock::now();
        platform::fire(form.Timer1);
        if (withEvents)
            bench::settle();
        state.SetIterationTime(secondsSince(start));
        if (form.RichEdit1.width() != form.width() - 10 && error.empty())
            error = "the tick did not lay the editor out";
    }
    qtWindow->resize(original);
    bench::settle();
    platform::fire(form.Timer1);
    bench::settle();
    if (!error.empty())
        state.SkipWithError(error.c_str());
}

// Ten hours of ticks, as fast as they run, the clock running; the events the
// ticks leave behind are handled every tenth tick (each second's worth), as
// the event loop would. The cost of a tick (CPU time of the thread; the wall
// time too) is the median over ten one-minute stretches right after the
// first minute and over the last ten minutes; memory is taken after the
// first minute and at the end.
void soak(benchmark::State& state)
{
    bench::MainWindow& window = bench::MainWindow::get();
    if (const std::string error = window.start(0); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    window.setText(bench::kilobyte);
    TForm1& form = window.form();

    constexpr std::int64_t minute = 600;
    constexpr int stretches = 10;
    const std::int64_t total = std::max<std::int64_t>(bench::soakTicks, minute * (1 + 2 * stretches));
    std::int64_t ticks = 0;
    const auto run = [&](std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            platform::fire(form.Timer1);
            if (++ticks % 10 == 0)
                bench::settle();
        }
    };
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
    };
    const auto medianPerTick = [&] {
        std::vector<double> cpu;
        std::vector<double> wall;
        for (int i = 0; i < stretches; ++i) {
            const Clock::time_point start = Clock::now();
            const double startCpu = threadSeconds();
            run(minute);
            cpu.push_back((threadSeconds() - startCpu) / minute);
            wall.push_back(secondsSince(start) / minute);
        }
        return PerTick{median(cpu), median(wall)};
    };

    for (auto _ : state) {
        run(minute);
        const std::int64_t rssMinute = bench::residentKilobytes();
        const std::int64_t heapMinute = bench::heapInUse();
        const PerTick early = medianPerTick();
        run(total - ticks - minute * stretches);
        const PerTick late = medianPerTick();
        const std::int64_t rssEnd = bench::residentKilobytes();
        const std::int64_t heapEnd = bench::heapInUse();

        state.counters["ticks"] = static_cast<double>(ticks);
        state.counters["early_tick_us"] = early.cpu * 1e6;
        state.counters["late_tick_us"] = late.cpu * 1e6;
        state.counters["late_over_early"] = late.cpu / early.cpu;
        state.counters["early_tick_wall_us"] = early.wall * 1e6;
        state.counters["late_tick_wall_us"] = late.wall * 1e6;
        state.counters["rss_minute_kb"] = static_cast<double>(rssMinute);
        state.counters["rss_end_kb"] = static_cast<double>(rssEnd);
        state.counters["rss_growth_kb"] = static_cast<double>(rssEnd - rssMinute);
        state.counters["heap_minute_bytes"] = static_cast<double>(heapMinute);
        state.counters["heap_end_bytes"] = static_cast<double>(heapEnd);
        state.counters["heap_growth_bytes"] = static_cast<double>(heapEnd - heapMinute);
    }
    if (ElapsedSeconds != ticks / 10 || !checkClock(form).empty())
        state.SkipWithError(("after " + std::to_string(ticks) + " ticks the clock is at "
                             + std::to_string(ElapsedSeconds)).c_str());
}

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("Tick/Tastorun", tickUnchanged);
    benchmark::RegisterBenchmark("Tick/FromTimeout", tickFromTimeout);
    benchmark::RegisterBenchmark("Tick/EmptyDispatch", emptyDispatch);
    benchmark::RegisterBenchmark("Tick/QTimerEmptySlot", qtimerEmptySlot);
    for (const int withEvents : {0, 1}) {
        benchmark::RegisterBenchmark("Tick/AfterResize", tickAfterResize, true)
            ->Arg(withEvents)->ArgName("events")->UseManualTime();
        benchmark::RegisterBenchmark("Tick/Unchanged", tickAfterResize, false)
            ->Arg(withEvents)->ArgName("events")->UseManualTime();
    }
    benchmark::RegisterBenchmark("Soak/Ticks", soak)
        ->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
