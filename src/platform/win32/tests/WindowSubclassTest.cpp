// SPDX-License-Identifier: GPL-3.0-or-later
// The subclass chain on real windows: a message-only window of the test's
// own class (no display needed), with procedures that write down what they
// see and do what each case asks: pass the message on, keep it, take
// themselves or another out, add one, send a message of their own, or
// destroy the window.
#include "WindowSubclass.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// The test process makes its windows on a desktop of a window station of
// its own. On WinSta0, Wine leaves the desktop's windows to explorer.exe,
// which makes the desktop window first and the parent of message-only
// windows just after; a thread whose first look at the desktop falls in
// between keeps the desktop window with no such parent for good, and every
// HWND_MESSAGE window it asks for is made as a top-level window instead,
// which fails without a display driver. With many test programs at once
// that happens whenever explorer.exe (re)starts: on a new wineserver, and
// a second after the last program on the desktop has ended. On any other
// window station the wineserver makes both windows in the one request that
// first asks for them, and no explorer.exe is involved. Once per process,
// before the thread makes its first window: a thread with windows can't
// change its desktop.
void useDesktopOfOwnWindowStation()
{
    static bool done = false;
    if (done)
        return;
    const std::wstring name = L"TastorunWindowSubclassTest" + std::to_wstring(GetCurrentProcessId());
    const HWINSTA station = CreateWindowStationW(name.c_str(), 0, WINSTA_ALL_ACCESS, nullptr);
    ASSERT_NE(station, nullptr) << GetLastError();
    ASSERT_TRUE(SetProcessWindowStation(station)) << GetLastError();
    const HDESK desktop = CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    ASSERT_NE(desktop, nullptr) << GetLastError();
    ASSERT_TRUE(SetThreadDesktop(desktop)) << GetLastError();
    done = true;
}

HWND createMessageWindow(const wchar_t* className)
{
    return CreateWindowExW(0, className, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Every case here makes its windows on that desktop.
class OnOwnDesktop : public testing::Test {
protected:
    static void SetUpTestSuite() { useDesktopOfOwnWindowStation(); }
};

using platform::win32::addSubclass;
using platform::win32::callNextProcedure;
using platform::win32::removeSubclass;
using platform::win32::SubclassProcedure;

constexpr UINT testMessage = WM_APP;
constexpr UINT nestedMessage = WM_APP + 1;
constexpr WPARAM testWParam = 1234;
constexpr LPARAM testLParam = 5678;
constexpr LRESULT windowResult = 42;
constexpr LRESULT keptResult = 100;
constexpr LRESULT destroyedResult = 200;

enum class Action {
    Pass,               // on to the next procedure
    Keep,               // answers itself; the rest of the chain sees nothing
    PassTwice,          // passes the message on, and then once more
    RemoveSelfThenPass, // takes itself out, then passes the message on
    PassThenRemoveSelf,
    RemoveOtherThenPass, // takes `other` out, then passes the message on
    AddOtherThenPass,    // adds `other` (as "late"), then passes the message on
    SendNestedThenPass,  // sends the window a message of its own first
    DestroyWindow,       // destroys the window and answers itself
};

struct Behaviour {
    std::string name;
    Action action = Action::Pass;
    int other = -1;
};

// What the window and its procedures saw, for the test under way.
struct Record {
    std::vector<std::string> trace;
    bool destroyed = false; // the window's own procedure has seen WM_NCDESTROY
    int ncDestroys = 0;
    int callsAfterDestroyed = 0;
};
Record* record = nullptr;
HWND testWindow = nullptr;

SubclassProcedure procedureAt(int index);

LRESULT handle(int index, HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    const auto& behaviour = *static_cast<const Behaviour*>(data);
    if (record->destroyed)
        ++record->callsAfterDestroyed;
    if (message != testMessage && message != nestedMessage)
        return callNextProcedure(window, message, wParam, lParam);
    if (message == nestedMessage) {
        record->trace.push_back(behaviour.name + "'");
        return callNextProcedure(window, message, wParam, lParam);
    }
    record->trace.push_back(behaviour.name);
    switch (behaviour.action) {
    case Action::Pass:
        return callNextProcedure(window, message, wParam, lParam);
    case Action::Keep:
        return keptResult;
    case Action::PassTwice:
        EXPECT_EQ(callNextProcedure(window, message, wParam, lParam), windowResult);
        return callNextProcedure(window, message, wParam, lParam);
    case Action::RemoveSelfThenPass:
        removeSubclass(window, procedureAt(index));
        return callNextProcedure(window, message, wParam, lParam);
    case Action::PassThenRemoveSelf: {
        const LRESULT result = callNextProcedure(window, message, wParam, lParam);
        removeSubclass(window, procedureAt(index));
        return result;
    }
    case Action::RemoveOtherThenPass:
        removeSubclass(window, procedureAt(behaviour.other));
        return callNextProcedure(window, message, wParam, lParam);
    case Action::AddOtherThenPass: {
        static Behaviour late{"late"};
        addSubclass(window, procedureAt(behaviour.other), &late);
        return callNextProcedure(window, message, wParam, lParam);
    }
    case Action::SendNestedThenPass:
        EXPECT_EQ(SendMessageW(window, nestedMessage, testWParam, testLParam), windowResult + 1);
        return callNextProcedure(window, message, wParam, lParam);
    case Action::DestroyWindow:
        DestroyWindow(window);
        return destroyedResult;
    }
    return 0;
}

// Distinct procedures, as the chain tells its entries apart by procedure.
template <int index>
LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, void* data)
{
    return handle(index, window, message, wParam, lParam, data);
}
constexpr std::array<SubclassProcedure, 5> procedures{&procedure<0>, &procedure<1>, &procedure<2>,
                                                      &procedure<3>, &procedure<4>};
SubclassProcedure procedureAt(int index)
{
    return procedures.at(static_cast<std::size_t>(index));
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (record != nullptr && window == testWindow) {
        if (record->destroyed)
            ++record->callsAfterDestroyed;
        if (message == testMessage || message == nestedMessage) {
            const bool sameArguments = wParam == testWParam && lParam == testLParam;
            record->trace.push_back(std::string(sameArguments ? "window" : "window(other arguments)")
                                    + (message == nestedMessage ? "'" : ""));
            return message == testMessage ? windowResult : windowResult + 1;
        }
        if (message == WM_NCDESTROY) {
            ++record->ncDestroys;
            const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
            record->destroyed = true;
            return result;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

constexpr wchar_t className[] = L"TastorunWindowSubclassTest";

struct Added {
    int procedure;
    Behaviour behaviour;
};

struct SubclassCase {
    const char* name;
    std::vector<Added> added; // in this order
    std::vector<int> removedBefore; // procedures taken out before the first message
    LRESULT firstResult;
    std::vector<std::string> first;  // what the first message passes
    std::vector<std::string> second; // and the one after it
    bool destroyBetween = false;     // the window destroyed between the two
};

std::ostream& operator<<(std::ostream& out, const SubclassCase& testCase)
{
    return out << testCase.name;
}

const SubclassCase cases[] = {
    {"NoSubclassLeftReachesTheWindowAlone", {{0, {"A"}}}, {0}, windowResult, {"window"}, {"window"}},
    {"LastAddedRunsFirst",
     {{0, {"A"}}, {1, {"B"}}, {2, {"C"}}},
     {},
     windowResult,
     {"C", "B", "A", "window"},
     {"C", "B", "A", "window"}},
    {"AddedAgainKeepsItsPlaceWithTheNewData",
     {{0, {"A"}}, {1, {"B"}}, {0, {"A2"}}},
     {},
     windowResult,
     {"B", "A2", "window"},
     {"B", "A2", "window"}},
    {"KeptMessageGoesNoFurther",
     {{0, {"A"}}, {1, {"B", Action::Keep}}, {2, {"C"}}},
     {},
     keptResult,
     {"C", "B"},
     {"C", "B"}},
    {"PassedOnTwiceReachesTheSameNextBothTimes",
     {{0, {"A"}}, {1, {"B", Action::PassTwice}}, {2, {"C"}}},
     {},
     windowResult,
     {"C", "B", "A", "window", "A", "window"},
     {"C", "B", "A", "window", "A", "window"}},
    {"RemovedFromTheMiddleBetweenMessages",
     {{0, {"A"}}, {1, {"B"}}, {2, {"C"}}},
     {1},
     windowResult,
     {"C", "A", "window"},
     {"C", "A", "window"}},
    {"RemovedFirstAndLastBetweenMessages",
     {{0, {"A"}}, {1, {"B"}}, {2, {"C"}}},
     {0, 2},
     windowResult,
     {"B", "window"},
     {"B", "window"}},
    {"RemovingOneNeverAddedChangesNothing",
     {{0, {"A"}}, {1, {"B"}}},
     {3},
     windowResult,
     {"B", "A", "window"},
     {"B", "A", "window"}},
    {"RemovesItselfInItsMessageThenPasses",
     {{0, {"A"}}, {1, {"B", Action::RemoveSelfThenPass}}, {2, {"C"}}},
     {},
     windowResult,
     {"C", "B", "A", "window"},
     {"C", "A", "window"}},
    {"LastAddedRemovesItselfInItsMessage",
     {{0, {"A"}}, {1, {"B"}}, {2, {"C", Action::RemoveSelfThenPass}}},
     {},
     windowResult,
     {"C", "B", "A", "window"},
     {"B", "A", "window"}},
    {"RemovesItselfAfterPassing",
     {{0, {"A"}}, {1, {"B", Action::PassThenRemoveSelf}}, {2, {"C"}}},
     {},
     windowResult,
     {"C", "B", "A", "window"},
     {"C", "A", "window"}},
    {"RemovesOneStillAheadInTheMessage",
     {{0, {"A"}}, {1, {"B"}}, {2, {"C", Action::RemoveOtherThenPass, 1}}},
     {},
     windowResult,
     {"C", "A", "window"},
     {"C", "A", "window"}},
    {"RemovesOneTheMessageHasPassed",
     {{0, {"A", Action::RemoveOtherThenPass, 2}}, {1, {"B"}}, {2, {"C"}}},
     {},
     windowResult,
     {"C", "B", "A", "window"},
     {"B", "A", "window"}},
    {"RemovesEveryOtherInItsMessage",
     {{0, {"A"}}, {1, {"B", Action::RemoveOtherThenPass, 0}}, {2, {"C", Action::RemoveOtherThenPass, 1}}},
     {},
     windowResult,
     {"C", "A", "window"},
     {"C", "A", "window"}},
    {"AddedInAMessageSeesTheNextOne",
     {{0, {"A"}}, {1, {"B", Action::AddOtherThenPass, 3}}},
     {},
     windowResult,
     {"B", "A", "window"},
     {"late", "B", "A", "window"}},
    {"NestedMessageFromTheFirstPassesTheWholeChain",
     {{0, {"A"}}, {1, {"B"}}, {2, {"C", Action::SendNestedThenPass}}},
     {},
     windowResult,
     {"C", "C'", "B'", "A'", "window'", "B", "A", "window"},
     {"C", "C'", "B'", "A'", "window'", "B", "A", "window"}},
    {"NestedMessageFromTheMiddleResumesWhereItLeft",
     {{0, {"A"}}, {1, {"B", Action::SendNestedThenPass}}, {2, {"C"}}},
     {},
     windowResult,
     {"C", "B", "C'", "B'", "A'", "window'", "A", "window"},
     {"C", "B", "C'", "B'", "A'", "window'", "A", "window"}},
    {"DestroyedBetweenMessages",
     {{0, {"A"}}, {1, {"B"}}, {2, {"C"}}},
     {},
     windowResult,
     {"C", "B", "A", "window"},
     {},
     true},
    {"DestroyedInsideAMessage",
     {{0, {"A"}}, {1, {"B", Action::DestroyWindow}}, {2, {"C"}}},
     {},
     destroyedResult,
     {"C", "B"},
     {}},
    {"DestroyedByTheLastAdded",
     {{0, {"A"}}, {1, {"B"}}, {2, {"C", Action::DestroyWindow}}},
     {},
     destroyedResult,
     {"C"},
     {}},
};

class WindowSubclass : public OnOwnDesktop, public testing::WithParamInterface<SubclassCase> {
protected:
    static void SetUpTestSuite()
    {
        OnOwnDesktop::SetUpTestSuite();
        if (testing::Test::HasFatalFailure())
            return;
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &windowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = className;
        ASSERT_NE(RegisterClassExW(&windowClass), 0) << GetLastError();
    }
    static void TearDownTestSuite() { UnregisterClassW(className, GetModuleHandleW(nullptr)); }

    void SetUp() override
    {
        record = &seen;
        testWindow = createMessageWindow(className);
        ASSERT_NE(testWindow, nullptr) << GetLastError();
    }
    void TearDown() override
    {
        if (IsWindow(testWindow))
            DestroyWindow(testWindow);
        testWindow = nullptr;
        record = nullptr;
    }

    LRESULT send() { return SendMessageW(testWindow, testMessage, testWParam, testLParam); }

    Record seen;
};

TEST_P(WindowSubclass, PassesMessagesInOrder)
{
    const SubclassCase& testCase = GetParam();
    const HWND window = testWindow;
    std::vector<Behaviour> behaviours;
    behaviours.reserve(testCase.added.size()); // their addresses are the chain's data
    for (const Added& added : testCase.added) {
        behaviours.push_back(added.behaviour);
        addSubclass(window, procedureAt(added.procedure), &behaviours.back());
    }
    for (const int removed : testCase.removedBefore)
        removeSubclass(window, procedureAt(removed));

    EXPECT_EQ(send(), testCase.firstResult);
    EXPECT_EQ(seen.trace, testCase.first) << "first message";
    seen.trace.clear();

    if (testCase.destroyBetween)
        DestroyWindow(window);
    if (IsWindow(window)) {
        EXPECT_EQ(send(), testCase.firstResult) << "second message";
        EXPECT_EQ(seen.trace, testCase.second) << "second message";
        seen.trace.clear();
        DestroyWindow(window);
    }

    // The window's own procedure had its WM_NCDESTROY, once, and nothing
    // of the chain runs for the window from then on: a message passed on
    // for its handle reaches neither a procedure nor the window's own.
    ASSERT_FALSE(IsWindow(window));
    EXPECT_EQ(seen.ncDestroys, 1);
    EXPECT_EQ(callNextProcedure(window, testMessage, testWParam, testLParam), 0);
    for (const SubclassProcedure procedure : procedures)
        removeSubclass(window, procedure);
    EXPECT_EQ(seen.trace, std::vector<std::string>{});
    EXPECT_EQ(seen.callsAfterDestroyed, 0);
}

INSTANTIATE_TEST_SUITE_P(Chain, WindowSubclass, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<SubclassCase>& param) {
                             return std::string(param.param.name);
                         });

// Two windows each have a chain of their own, and one going leaves the
// other's whole.
using WindowSubclassWindows = OnOwnDesktop;

TEST_F(WindowSubclassWindows, ChainsAreKeptApartPerWindow)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TastorunWindowSubclassPair";
    ASSERT_NE(RegisterClassExW(&windowClass), 0) << GetLastError();
    const auto make = [] { return createMessageWindow(L"TastorunWindowSubclassPair"); };
    const HWND first = make();
    const HWND second = make();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    static std::vector<HWND> seenBy;
    seenBy.clear();
    const SubclassProcedure counting = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          void* data) -> LRESULT {
        if (message == testMessage)
            seenBy.push_back(static_cast<HWND>(data));
        return callNextProcedure(window, message, wParam, lParam);
    };
    addSubclass(first, counting, first);
    addSubclass(second, counting, second);
    SendMessageW(second, testMessage, 0, 0);
    SendMessageW(first, testMessage, 0, 0);
    EXPECT_EQ(seenBy, (std::vector<HWND>{second, first}));

    seenBy.clear();
    DestroyWindow(first);
    SendMessageW(second, testMessage, 0, 0);
    EXPECT_EQ(seenBy, (std::vector<HWND>{second}));
    removeSubclass(second, counting);
    SendMessageW(second, testMessage, 0, 0);
    EXPECT_EQ(seenBy, (std::vector<HWND>{second}));

    DestroyWindow(second);
    UnregisterClassW(L"TastorunWindowSubclassPair", GetModuleHandleW(nullptr));
}

} // namespace
