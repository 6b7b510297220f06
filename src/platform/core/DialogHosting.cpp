// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogHosting.h"

#include <cassert>

namespace platform {

namespace {

// Keeps the process's one dialog host and the error box caption in function-local statics, created
// at first use. A host must be set before dialogHost() is called; setting another destroys the
// previous one, ending references to it.
std::unique_ptr<DialogHost>& installedHost()
{
    static std::unique_ptr<DialogHost> host;
    return host;
}

std::string& caption()
{
    static std::string text;
    return text;
}

} // namespace

DialogHost& dialogHost()
{
    assert(installedHost() != nullptr && "the application puts in a dialog host at start");
    return *installedHost();
}

void setDialogHost(std::unique_ptr<DialogHost> host)
{
    installedHost() = std::move(host);
}

const std::string& errorBoxCaption()
{
    return caption();
}

void setErrorBoxCaption(std::string text)
{
    caption() = std::move(text);
}

} // namespace platform
