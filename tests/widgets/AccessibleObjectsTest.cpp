// SPDX-License-Identifier: GPL-3.0-or-later
// Win32 only: what a screen reader reads of the main window through the
// system's accessibility interface (MSAA, which UI Automation also reads
// for these controls), and what another program reads of a label with
// WM_GETTEXT: the labels keep their text in the program, so nothing else
// would show a wrong or missing name. The same names are read off Qt's
// accessibility interface in QtEditorTest.
#include "FormFixture.h"
#include "RowName.h"

#include "ControlImpl.h"

#include <windows.h>
#include <oleacc.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string utf8Of(const wchar_t* text, int length)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

struct Accessible {
    std::string name;
    long role = 0;
};

// The control's accessible object as a screen reader asks for it.
Accessible accessibleOf(HWND control)
{
    Accessible read;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object)))
        || object == nullptr) {
        ADD_FAILURE() << "no accessible object";
        return read;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (SUCCEEDED(object->get_accName(self, &name)) && name != nullptr) {
        read.name = utf8Of(name, static_cast<int>(SysStringLen(name)));
        SysFreeString(name);
    }
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
        read.role = role.lVal;
    object->Release();
    return read;
}

std::string sentText(HWND control)
{
    const auto length = static_cast<int>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = static_cast<int>(SendMessageW(control, WM_GETTEXT, text.size(),
                                                      reinterpret_cast<LPARAM>(text.data())));
    return utf8Of(text.data(), copied);
}

class AccessibleObjects : public FormFixture {
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
    void TearDown() override
    {
        CoUninitialize();
        FormFixture::TearDown();
    }

    void typeInATest()
    {
        open();
        platform::test::click(form->Button1);
        tick(9);
        type("ab");
    }

    // Whether the system makes accessible objects at all: its own for the
    // button, which the program leaves to it. 64-bit Wine 8 makes none.
    bool systemHasAccessibleObjects() const
    {
        IAccessible* standard = nullptr;
        if (FAILED(CreateStdAccessibleObject(implOf(form->Button2).handle(), OBJID_CLIENT, IID_IAccessible,
                                             reinterpret_cast<void**>(&standard))))
            return false;
        standard->Release();
        return true;
    }
};

struct NameCase {
    const char* name;
    HWND (*control)(const TForm1&);
    const char* expected;
    long role; // 0: the system's own, which Wine does not give for every control
};

void PrintTo(const NameCase& row, std::ostream* out) { *out << row.name; }

class AccessibleNames : public AccessibleObjects, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AccessibleNames, AScreenReaderHearsTheControlByItsName)
{
    typeInATest();
    if (!systemHasAccessibleObjects())
        GTEST_SKIP() << "the system makes no accessible object, not even its own for a button";
    const NameCase& row = GetParam();
    const Accessible read = accessibleOf(row.control(*form));
    EXPECT_EQ(read.name, row.expected);
    if (row.role != 0) {
        EXPECT_EQ(read.role, row.role);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, AccessibleNames,
    ::testing::Values(
        NameCase{"count", [](const TForm1& f) { return implOf(f.Label1).handle(); }, "Количество знаков: 1",
                 ROLE_SYSTEM_STATICTEXT},
        NameCase{"seconds", [](const TForm1& f) { return implOf(f.Label2).handle(); }, "Время (сек): 1",
                 ROLE_SYSTEM_STATICTEXT},
        NameCase{"rate", [](const TForm1& f) { return implOf(f.Label3).handle(); }, "Результат (зн/мин): 60",
                 ROLE_SYSTEM_STATICTEXT},
        NameCase{"caption", [](const TForm1& f) { return implOf(f.Label10).handle(); }, "Количество знаков",
                 ROLE_SYSTEM_STATICTEXT},
        NameCase{"editor", [](const TForm1& f) { return implOf(f.RichEdit1).handle(); }, "Текст для набора", 0},
        NameCase{"finish", [](const TForm1& f) { return implOf(f.Button2).handle(); }, "Финиш", 0}),
    RowName());

// Sent from another thread, the messages come through the window's queue
// as another program's do.
TEST_F(AccessibleObjects, AnotherProgramReadsEachLabelAsShown)
{
    typeInATest();
    const HWND labels[] = {implOf(form->Label1).handle(), implOf(form->Label3).handle(),
                           implOf(form->Label10).handle()};
    std::vector<std::string> read;
    std::atomic<bool> done = false;
    std::thread other([&] {
        for (const HWND label : labels)
            read.push_back(sentText(label));
        done = true;
    });
    while (!done)
        platform::test::processEvents();
    other.join();
    EXPECT_EQ(read, (std::vector<std::string>{"1", "60", "Количество знаков"}));
}

} // namespace
