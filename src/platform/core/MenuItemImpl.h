// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MainMenu.h"

#include <string>

namespace platform {

class Dispatcher;

// A menu item's caption and shortcut as the menu was defined with, and the
// dispatcher of its form, the same in every back end. A back end derives
// from it for the item in its native menu, which runs click() when chosen.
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

} // namespace platform
