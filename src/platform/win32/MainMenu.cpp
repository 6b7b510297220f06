// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MainMenu.h"

#include "FormImpl.h"
#include "MenuImpl.h"
#include "Utf16.h"

#include <string>
#include <vector>

namespace platform {

namespace {

// A menu item as a command of its form's window.
class Win32MenuItem final : public MenuItem::Impl {
public:
    Win32MenuItem(win32::FormWindow::Command& itemCommand, Dispatcher& itemDispatcher)
        : Impl(itemDispatcher), command(itemCommand) {}
    ~Win32MenuItem() override { command.run = nullptr; }

    win32::FormWindow::Command& command; // the form's window keeps it
};

Win32MenuItem& win32ItemOf(const MenuItem& item)
{
    return static_cast<Win32MenuItem&>(implOf(item));
}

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
    win32::FormWindow::Command& command = nativeOf(owner).addCommand({});
    d = std::make_unique<Win32MenuItem>(command, dispatcherOf(owner));
    command.run = [this] { choose(*this); };
}

void MainMenu::define(const std::vector<Entry>& entries)
{
    const HMENU bar = CreateMenu();
    std::vector<ACCEL> shortcuts;
    const auto place = [&shortcuts](const Entry& entry) {
        Win32MenuItem& item = win32ItemOf(*entry.item);
        item.define(entry);
        if (!entry.shortCut.isEmpty())
            shortcuts.push_back(acceleratorOf(entry.shortCut, item.command.id));
        return menuText(entry.caption, entry.shortCut);
    };
    for (const Entry& entry : entries) {
        const std::wstring text = place(entry);
        if (entry.children.empty()) {
            // A command on the menu bar itself.
            AppendMenuW(bar, MF_STRING, win32ItemOf(*entry.item).command.id, text.c_str());
            continue;
        }
        const HMENU dropDown = CreatePopupMenu();
        for (const Entry& child : entry.children)
            AppendMenuW(dropDown, MF_STRING, win32ItemOf(*child.item).command.id, place(child).c_str());
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(dropDown), text.c_str());
    }
    // The menu bar takes its room from the window: the client area stays.
    nativeOf(d->owner).setMenu(bar, std::move(shortcuts));
}

} // namespace platform
