// SPDX-License-Identifier: GPL-3.0-or-later
#include "Clipboard.h"

#include "ClipboardBackends.h"
#if defined(TASTORUN_HAVE_WAYLAND)
#  include "EditorWidget.h"
#  include "WaylandClipboard.h"
#endif

#include <QGuiApplication>

namespace platform {

std::unique_ptr<ClipboardBackend> ClipboardBackend::createSystem()
{
#if defined(TASTORUN_HAVE_XCB)
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return std::make_unique<X11Clipboard>();
#endif
#if defined(TASTORUN_HAVE_WAYLAND)
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::make_unique<WaylandClipboard>(std::string(), ClearingPace::unknownPeriod,
                                                  &EditorWidget::receives,
                                                  qEnvironmentVariable("DISPLAY").toStdString());
#endif
    return std::make_unique<QtClipboard>();
}

} // namespace platform
