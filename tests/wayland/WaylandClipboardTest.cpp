// SPDX-License-Identifier: GPL-3.0-or-later
// The Wayland clipboard backend against a compositor of the tests' own:
// which protocol it binds, what every tick asks for, the clearing at once
// when another program copies and its pace, the primary selection left
// alone, seats that come and go, and a compositor that goes away.
#include "FakeCompositor.h"

#include "Error.h"
#include "WaylandClipboard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "RowName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;
using platform::qt::WaylandClipboard;
using Mode = WaylandClipboard::Mode;

// Runs the event loop, where the backend reads its events, until the
// condition holds or two seconds have passed.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

// A clear that must fail with the clipboard error.
std::string clearError(WaylandClipboard& clipboard)
{
    try {
        clipboard.clear();
    } catch (const platform::Error& error) {
        return error.what();
    }
    return "no error";
}

class WaylandClipboardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The sockets go into a runtime folder of the tests' own.
        runtime_.emplace();
        ASSERT_TRUE(runtime_->isValid());
        setenv("XDG_RUNTIME_DIR", runtime_->path().toLocal8Bit().constData(), 1);
    }
    static void TearDownTestSuite() { runtime_.reset(); }

    void SetUp() override
    {
        static int count = 0;
        socket_ = "tastorun-test-" + std::to_string(++count);
    }

    FakeCompositor& start(FakeCompositor::Options options = {})
    {
        compositor_.emplace(socket_, options);
        return *compositor_;
    }

    std::unique_ptr<WaylandClipboard> connect(platform::ClearingPace::Clock::duration pace = 100ms)
    {
        return std::make_unique<WaylandClipboard>(socket_, pace);
    }

    std::string socket_;
    std::optional<FakeCompositor> compositor_;

private:
    static inline std::optional<QTemporaryDir> runtime_;
};

struct ProtocolCase {
    const char* name;
    bool wlr;
    bool ext;
    const char* bound;
};

void PrintTo(const ProtocolCase& row, std::ostream* out) { *out << row.name; }

class EachProtocol : public WaylandClipboardTest, public ::testing::WithParamInterface<ProtocolCase> {};

// The tick empties each seat's clipboard that is not this program's empty
// text (here two copies the clearing at once left to it, and a seat empty
// from the start) and asks nothing of those that are.
TEST_P(EachProtocol, ATickEmptiesEverySeatThatHoldsSomething)
{
    FakeCompositor& compositor = start({GetParam().wlr, GetParam().ext, 3});
    auto clipboard = connect(60s);
    ASSERT_TRUE(pumpUntil([&] { return compositor.devices() == 3; }));
    EXPECT_EQ(compositor.boundManager(), GetParam().bound);
    EXPECT_EQ(clipboard->mode(), Mode::DataControl);
    compositor.copyFromElsewhere(0);
    ASSERT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }));

    compositor.copyFromElsewhere(0);
    compositor.copyFromElsewhere(1);
    pumpFor(100);
    ASSERT_TRUE(compositor.holdsSelection(0) && compositor.holdsSelection(1)) << "emptied before the tick";
    clipboard->clear();
    EXPECT_TRUE(pumpUntil([&] {
        return compositor.holdsEmptyTextOfClient(0) && compositor.holdsEmptyTextOfClient(1);
    }));

    // Ticks a little apart, as the timer's are: the emptying's news has
    // come back in between.
    for (int tick = 0; tick < 3; ++tick) {
        pumpFor(60);
        clipboard->clear();
    }
    pumpFor(60);
    EXPECT_EQ(compositor.clearsOf(0), 2);
    EXPECT_EQ(compositor.clearsOf(1), 1);
    EXPECT_EQ(compositor.clearsOf(2), 1);
}

TEST_P(EachProtocol, AnotherProgramsCopyIsEmptiedBeforeTheTick)
{
    FakeCompositor& compositor = start({GetParam().wlr, GetParam().ext, 1});
    auto clipboard = connect();
    ASSERT_TRUE(pumpUntil([&] { return compositor.devices() == 1; }));

    compositor.copyFromElsewhere(0);
    EXPECT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }));
}

INSTANTIATE_TEST_SUITE_P(Protocols, EachProtocol,
                         ::testing::Values(ProtocolCase{"wlr", true, false, "zwlr_data_control_manager_v1"},
                                           ProtocolCase{"ext", false, true, "ext_data_control_manager_v1"},
                                           ProtocolCase{"both", true, true, "zwlr_data_control_manager_v1"}),
                         RowName());

TEST_F(WaylandClipboardTest, ACopyHeldAtStartIsEmptiedAtOnce)
{
    FakeCompositor& compositor = start();
    compositor.copyFromElsewhere(0);
    auto clipboard = connect();
    EXPECT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }));
}

// Once the program has gone nothing of its own is left on the clipboard:
// neither its empty text nor anything else.
TEST_F(WaylandClipboardTest, GoingAwayLeavesNothingOnTheClipboard)
{
    FakeCompositor& compositor = start();
    auto clipboard = connect();
    compositor.copyFromElsewhere(0);
    ASSERT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }));
    clipboard.reset();
    // The compositor takes the program's objects down one at a time, the
    // device and its source each under its own lock, so the three are
    // waited for together.
    EXPECT_TRUE(pumpUntil([&] {
        return compositor.devices() == 0 && !compositor.holdsEmptyTextOfClient(0) && !compositor.holdsSelection(0);
    })) << "devices " << compositor.devices() << ", the empty text " << compositor.holdsEmptyTextOfClient(0)
        << ", a selection " << compositor.holdsSelection(0);
}

TEST_F(WaylandClipboardTest, AtMostOneClearingAtOncePerPeriodTheTickDoesTheRest)
{
    FakeCompositor& compositor = start();
    auto clipboard = connect(60s);
    ASSERT_TRUE(pumpUntil([&] { return compositor.devices() == 1; }));

    compositor.copyFromElsewhere(0);
    ASSERT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }));
    // A clipboard manager taking the clipboard straight back.
    compositor.copyFromElsewhere(0);
    pumpFor(200);
    EXPECT_TRUE(compositor.holdsSelection(0)) << "cleared again within the period";
    EXPECT_EQ(compositor.clearsOf(0), 1);

    clipboard->clear();
    EXPECT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }));
}

TEST_F(WaylandClipboardTest, OnceThePeriodHasPassedACopyIsEmptiedAtOnceAgain)
{
    FakeCompositor& compositor = start();
    auto clipboard = connect(100ms);
    ASSERT_TRUE(pumpUntil([&] { return compositor.devices() == 1; }));

    compositor.copyFromElsewhere(0);
    ASSERT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }));
    pumpFor(150);
    compositor.copyFromElsewhere(0);
    EXPECT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }, 90));
}

// Until the ticks give their period, one copy is emptied at once and later
// ones wait for a tick; the period given then paces the clearing.
TEST_F(WaylandClipboardTest, ThePaceIsThePeriodTheTicksGive)
{
    FakeCompositor& compositor = start();
    auto clipboard = connect(platform::ClearingPace::unknownPeriod);
    ASSERT_TRUE(pumpUntil([&] { return compositor.devices() == 1; }));

    compositor.copyFromElsewhere(0);
    ASSERT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }));
    pumpFor(150);
    compositor.copyFromElsewhere(0);
    pumpFor(150);
    EXPECT_TRUE(compositor.holdsSelection(0)) << "emptied at once again before a period was given";

    clipboard->setPacePeriod(100ms);
    clipboard->clear();
    ASSERT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }));
    pumpFor(150);
    compositor.copyFromElsewhere(0);
    EXPECT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }, 90));
}

TEST_F(WaylandClipboardTest, OtherProgramsPrimarySelectionIsLeftAlone)
{
    FakeCompositor& compositor = start();
    auto clipboard = connect();
    ASSERT_TRUE(pumpUntil([&] { return compositor.devices() == 1; }));

    // The seat's clipboard is emptied, at once and by the ticks; its
    // primary selection stays.
    compositor.copyFromElsewhere(0, true);
    compositor.copyFromElsewhere(0);
    ASSERT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }));
    for (int tick = 0; tick < 3; ++tick) {
        compositor.copyFromElsewhere(0);
        pumpFor(30);
        clipboard->clear();
        ASSERT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(0); }));
    }
    EXPECT_TRUE(compositor.holdsSelection(0, true));
}

TEST_F(WaylandClipboardTest, SeatsThatComeAndGo)
{
    FakeCompositor& compositor = start();
    auto clipboard = connect(60s);
    ASSERT_TRUE(pumpUntil([&] { return compositor.devices() == 1; }));

    // A seat plugged in later is emptied too (at once: the first clearing
    // of the period).
    compositor.addSeat();
    ASSERT_TRUE(pumpUntil([&] { return compositor.devices() == 2; }));
    compositor.copyFromElsewhere(1);
    ASSERT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(1); }));

    // A seat that goes while its copy waits for the tick: the tick empties
    // the seat left, asks nothing of the one gone, and the connection holds.
    compositor.copyFromElsewhere(0);
    pumpFor(30);
    compositor.removeSeat(0);
    ASSERT_TRUE(pumpUntil([&] { return compositor.devices() == 1; }));
    compositor.copyFromElsewhere(1);
    pumpFor(30);
    clipboard->clear();
    ASSERT_TRUE(pumpUntil([&] { return compositor.holdsEmptyTextOfClient(1); }));
    EXPECT_EQ(clipboard->mode(), Mode::DataControl);
    EXPECT_EQ(compositor.clearsOf(1), 2);
    EXPECT_EQ(compositor.clearsOf(0), 0);
}

// Messages Qt would log, such as a clear with no seat.
std::vector<std::string>* captured = nullptr;
void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (captured != nullptr)
        captured->push_back(message.toStdString());
}

TEST_F(WaylandClipboardTest, WithoutASeatThereIsNothingToEmptyAndNothingIsLogged)
{
    start({true, false, 0});
    auto clipboard = connect();
    EXPECT_EQ(clipboard->mode(), Mode::NoSeat);

    std::vector<std::string> messages;
    captured = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    for (int tick = 0; tick < 5; ++tick)
        EXPECT_NO_THROW(clipboard->clear());
    pumpFor(50);
    qInstallMessageHandler(previous);
    captured = nullptr;
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST_F(WaylandClipboardTest, WithoutDataControlOnlyTheFocusedProgramsClearingIsLeft)
{
    start({false, false, 1});
    auto clipboard = connect();
    EXPECT_EQ(clipboard->mode(), Mode::FocusedOnly);
    EXPECT_NO_THROW(clipboard->clear());
}

TEST_F(WaylandClipboardTest, WithoutDataControlAndWithXwaylandOutOfReachTheFocusedClearingIsAllThereIs)
{
    start({false, false, 1});
    auto clipboard = std::make_unique<WaylandClipboard>(socket_, 100ms, nullptr, ":64999");
    for (int tick = 0; tick < 5; ++tick) {
        EXPECT_NO_THROW(clipboard->clear());
        pumpFor(20);
    }
    EXPECT_EQ(clipboard->mode(), Mode::FocusedOnly);
}

TEST_F(WaylandClipboardTest, ACompositorThatGoesAwayIsAClipboardErrorUntilOneIsBack)
{
    start();
    auto clipboard = connect();
    ASSERT_TRUE(pumpUntil([&] { return compositor_->devices() == 1; }));

    compositor_.reset();
    ASSERT_TRUE(pumpUntil([&] { return clipboard->mode() == Mode::NotConnected; }));
    EXPECT_EQ(clearError(*clipboard), "Cannot open clipboard");
    // Each tick tries again, and fails while there is no compositor.
    EXPECT_EQ(clearError(*clipboard), "Cannot open clipboard");

    FakeCompositor& back = start();
    back.copyFromElsewhere(0);
    EXPECT_NO_THROW(clipboard->clear());
    EXPECT_EQ(clipboard->mode(), Mode::DataControl);
    EXPECT_TRUE(pumpUntil([&] { return back.devices() == 1 && back.holdsEmptyTextOfClient(0); }));
}

TEST_F(WaylandClipboardTest, NoCompositorAtStartIsAClipboardErrorAtTheTick)
{
    auto clipboard = connect();
    EXPECT_EQ(clipboard->mode(), Mode::NotConnected);
    EXPECT_EQ(clearError(*clipboard), "Cannot open clipboard");

    FakeCompositor& compositor = start();
    EXPECT_NO_THROW(clipboard->clear());
    EXPECT_TRUE(pumpUntil([&] { return compositor.devices() == 1; }));
}

} // namespace
