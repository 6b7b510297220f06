// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormCore.h"

#include "Dispatcher.h"
#include "Form.h"

namespace platform {

FormCore::FormCore(Form& owner)
    : form(owner)
    , dispatcher(&errorBoxDispatcher())
{
}

bool FormCore::firstSeenActive()
{
    if (seenActive_)
        return false;
    seenActive_ = true;
    return true;
}

void FormCore::windowActivated()
{
    if (activated_)
        return;
    // Set before the handler runs, so an activation that arrives while onActivate is still
    // running, say around its own dialog, does not run it twice.
    activated_ = true;
    dispatcher->dispatch(form.onActivate);
}

} // namespace platform
