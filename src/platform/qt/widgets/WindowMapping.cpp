// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowMapping.h"

#include "WindowActivation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::qt {

namespace {

template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t* qtConnection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    return connection != nullptr && xcb_connection_has_error(connection) == 0 ? connection : nullptr;
}

// Unmapped, and not a window manager's client: a window manager sets
// WM_STATE on every window it manages, iconic and withdrawn ones too, and
// keeps it while it runs.
bool lostOnTheWay(xcb_connection_t* x, xcb_window_t window)
{
    constexpr char wmStateName[] = "WM_STATE";
    const auto attributesCookie = xcb_get_window_attributes(x, window);
    const auto atomCookie = xcb_intern_atom(x, 1, static_cast<std::uint16_t>(std::strlen(wmStateName)), wmStateName);
    const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(x, attributesCookie, nullptr), &std::free);
    const ReplyPointer<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(x, atomCookie, nullptr), &std::free);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_UNMAPPED)
        return false;
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return true;  // nobody has ever set one on this display
    const ReplyPointer<xcb_get_property_reply_t> state(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
                               nullptr),
        &std::free);
    return state && state->type == XCB_ATOM_NONE;
}

class MapWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && isOwnWindow(watched))
            lookLater(static_cast<QWidget*>(watched), mapChecks);
        return false;
    }

private:
    void lookLater(QWidget* window, int looksLeft)
    {
        QTimer::singleShot(mapCheckPeriod, this, [this, shown = QPointer<QWidget>(window), looksLeft] {
            // Only a window Qt has put on the screen: a dialog shown by
            // another (a native file dialog's stand-in) has no window of
            // its own there, and asking for its id would make one.
            QWindow* handle = shown.isNull() || !shown->isVisible() ? nullptr : shown->windowHandle();
            if (handle == nullptr || handle->handle() == nullptr || !handle->isVisible()
                || shown->testAttribute(Qt::WA_DontShowOnScreen) || handle->isExposed())
                return;
            xcb_connection_t* x = qtConnection();
            if (x == nullptr)
                return;
            const auto id = static_cast<xcb_window_t>(handle->winId());
            if (lostOnTheWay(x, id)) {
                xcb_map_window(x, id);
                xcb_flush(x);
            }
            if (looksLeft > 1)
                lookLater(shown, looksLeft - 1);
        });
    }
};

} // namespace

void mapShownWindowsAgainIfLost(QObject* owner)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QCoreApplication::instance()->installEventFilter(new MapWatcher(owner));
}

} // namespace platform::qt
