// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MainMenu.h"

#include "Dispatcher.h"
#include "FormImpl.h"
#include "Utf16.h"

#include <string>
#include <vector>

namespace platform {

// A menu item's command in its form's window, its shortcut as given, and
// the dispatcher of its form.
class MenuItem::Impl {
public:
    Impl(FormWindow::Command& itemCommand, Dispatcher& itemDispatcher)
        : command(itemCommand), dispatcher(itemDispatcher) {}
    ~Impl() { command.run = nullptr; }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    FormWindow::Command& command; // the form's window keeps it
    Dispatcher& dispatcher;
    ShortCut shortCut;
};

class MainMenu::Impl {
public:
    explicit Impl(Form& menuOwner) : owner(menuOwner) {}

    Form& owner;
};

MenuItem::Impl& implOf(const MenuItem& item) { return *item.d; }

namespace {

// "Ctrl+N" beside the caption, where the menu shows a shortcut.
std::wstring menuText(const std::string& caption, ShortCut shortCut)
{
    std::wstring text = win32::toUtf16(caption);
    if (shortCut.isEmpty())
        return text;
    const bool ctrl = (shortCut.value & ShortCut::ctrlFlag) != 0;
    text += L'\t';
    if (ctrl)
        text += L"Ctrl+";
    text += static_cast<wchar_t>(shortCut.value & ~ShortCut::ctrlFlag);
    return text;
}

// The key code of a shortcut is a virtual key (a letter's is its capital).
// Ctrl is its only modifier: with Shift or Alt as well it does not match.
ACCEL acceleratorOf(ShortCut shortCut, WORD command)
{
    const bool ctrl = (shortCut.value & ShortCut::ctrlFlag) != 0;
    ACCEL accel{};
    accel.fVirt = static_cast<BYTE>(FVIRTKEY | (ctrl ? FCONTROL : 0));
    accel.key = static_cast<WORD>(shortCut.value & ~ShortCut::ctrlFlag);
    accel.cmd = command;
    return accel;
}

} // namespace

MenuItem::MenuItem(Form& owner)
{
    FormWindow::Command& command = nativeOf(owner).addCommand({});
    d = std::make_unique<Impl>(command, dispatcherOf(owner));
    command.run = [this] { d->dispatcher.dispatch(onClick); };
}

MenuItem::~MenuItem() = default;

std::string MenuItem::caption() const
{
    return d->command.caption;
}

ShortCut MenuItem::shortCut() const
{
    return d->shortCut;
}

void MenuItem::click()
{
    d->dispatcher.dispatch(onClick);
}

MainMenu::MainMenu(Form& owner)
    : d(std::make_unique<Impl>(owner))
{
}

MainMenu::~MainMenu() = default;

void MainMenu::define(const std::vector<Entry>& entries)
{
    const HMENU bar = CreateMenu();
    std::vector<ACCEL> shortcuts;
    const auto place = [&shortcuts](const Entry& entry) {
        MenuItem::Impl& item = implOf(*entry.item);
        item.command.caption = entry.caption;
        item.shortCut = entry.shortCut;
        if (!entry.shortCut.isEmpty())
            shortcuts.push_back(acceleratorOf(entry.shortCut, item.command.id));
        return menuText(entry.caption, entry.shortCut);
    };
    for (const Entry& entry : entries) {
        const std::wstring text = place(entry);
        if (entry.children.empty()) {
            // A command on the menu bar itself.
            AppendMenuW(bar, MF_STRING, implOf(*entry.item).command.id, text.c_str());
            continue;
        }
        const HMENU dropDown = CreatePopupMenu();
        for (const Entry& child : entry.children)
            AppendMenuW(dropDown, MF_STRING, implOf(*child.item).command.id, place(child).c_str());
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(dropDown), text.c_str());
    }
    // The menu bar takes its room from the window: the client area stays.
    nativeOf(d->owner).setMenu(bar, std::move(shortcuts));
}

} // namespace platform
