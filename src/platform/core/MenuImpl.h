// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MainMenu.h"

#include <string>

namespace platform {

class Dispatcher;

// A menu item's caption and shortcut as the menu was defined with, and the
// dispatcher of its form, the same in every back end. A back end derives
// from it for the item in its native menu, which runs choose() when chosen;
// MainMenu::define, which builds the native menu bar, is the back end's.
class MenuItem::Impl {
public:
    explicit Impl(Dispatcher& itemDispatcher) : dispatcher(itemDispatcher) {}
    virtual ~Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // What the menu's definition gives the item.
    void define(const MainMenu::Entry& entry)
    {
        caption = entry.caption;
        shortCut = entry.shortCut;
    }

    Dispatcher& dispatcher;
    std::string caption;
    ShortCut shortCut;
};

// What choosing the item does once the menu has closed: its command, under
// the error box.
void choose(MenuItem& item);

// The form whose window a menu bar is defined in.
class MainMenu::Impl {
public:
    explicit Impl(Form& menuOwner) : owner(menuOwner) {}

    Form& owner;
};

} // namespace platform
