// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuImpl.h"

#include "Dispatcher.h"

namespace platform {

MenuItem::Impl& implOf(const MenuItem& item) { return *item.d; }

MenuItem::~MenuItem() = default;

std::string MenuItem::caption() const
{
    return d->caption;
}

ShortCut MenuItem::shortCut() const
{
    return d->shortCut;
}

void choose(MenuItem& item)
{
    implOf(item).dispatcher.dispatch(item.onClick);
}

MainMenu::MainMenu(Form& owner)
    : d(std::make_unique<Impl>(owner))
{
}

// Defaulted here, where MenuImpl.h has made Impl a complete type: the smart pointer's deleter
// needs that, and a header's forward declaration would not do.
MainMenu::~MainMenu() = default;

} // namespace platform
