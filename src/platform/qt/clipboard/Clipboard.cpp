// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipboard.h"

#include "ClipboardBackends.h"
#if defined(TASTORUN_HAVE_WAYLAND)
#  include "EditorWidget.h"
#  include "WaylandClipboard.h"
#endif

#include <QGuiApplication>

namespace platform {

// Picks the clipboard back end by the name of the running Qt platform, among those compiled in.
// The application must exist first: X11Clipboard takes its connection from it and throws when
// there is none.
std::unique_ptr<ClipboardBackend> ClipboardBackend::createSystem()
{
#if defined(TASTORUN_HAVE_XCB)
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<qt::X11Clipboard>();
#endif
#if defined(TASTORUN_HAVE_WAYLAND)
    // A prefix test, so that names such as "wayland-egl" match too.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::make_unique<qt::WaylandClipboard>(std::string(), ClearingPace::unknownPeriod,
                                                  &qt::EditorWidget::receives,
                                                  qEnvironmentVariable("DISPLAY").toStdString());
#endif
    // Also reached on xcb or Wayland when that back end is not compiled in.
    return std::make_unique<qt::QtClipboard>();
}

} // namespace platform
