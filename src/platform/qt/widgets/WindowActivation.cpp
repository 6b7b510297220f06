// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowActivation.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#if defined(TASTORUN_HAVE_XCB)
#  include <xcb/xcb.h>

#  include <cstdint>
#  include <cstdlib>
#  include <memory>
#  include <string>
#endif

namespace platform::qt {

#if defined(TASTORUN_HAVE_XCB)

namespace {

template <class Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* x, const std::string& name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
                              nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool selectionOwned(xcb_connection_t* x, xcb_atom_t selection)
{
    const ReplyPointer<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, selection), nullptr), &std::free);
    return reply && reply->owner != XCB_NONE;
}

bool hasWindowProperty(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property)
{
    const ReplyPointer<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    return reply && reply->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(reply.get()) >= 4;
}

// A window manager owns the selection WM_Sn of the screen it manages
// (ICCCM), and one that follows the desktop conventions (EWMH) also names
// its check window on the root window. Either will do.
bool x11WindowManagerRunning(xcb_connection_t* x)
{
    const xcb_atom_t supportingCheck = atom(x, "_NET_SUPPORTING_WM_CHECK");
    int screen = 0;
    for (xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(x)); roots.rem != 0;
         xcb_screen_next(&roots), ++screen) {
        if (selectionOwned(x, atom(x, "WM_S" + std::to_string(screen))))
            return true;
        if (supportingCheck != XCB_ATOM_NONE && hasWindowProperty(x, roots.data->root, supportingCheck))
            return true;
    }
    return false;
}

} // namespace

#endif

bool desktopActivatesWindows()
{
#if defined(TASTORUN_HAVE_XCB)
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
        if (connection == nullptr || xcb_connection_has_error(connection) != 0)
            return true;
        return x11WindowManagerRunning(connection);
    }
#endif
    // Wayland compositors, Windows and the offscreen platform activate a
    // window that is shown.
    return true;
}

bool isOwnWindow(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (widget == nullptr || !widget->isWindow())
        return false;
    // Menus and tooltips take no focus of their own.
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip;
}

namespace {

// The window the user is back in once a dialog has closed: a modal dialog
// still open, else the main window.
QWidget* windowOnTop()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(window) != nullptr && window->isVisible())
            return window;
    return nullptr;
}

class WindowActivator final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool shownOrHidden = event->type() == QEvent::Show || event->type() == QEvent::Hide;
        // Asked each time, so that a window manager started (or gone) since
        // the program started is taken into account.
        if (!shownOrHidden || !isOwnWindow(watched) || desktopActivatesWindows())
            return false;
        if (event->type() == QEvent::Show) {
            // Qt holds the request back until the window is on the screen.
            static_cast<QWidget*>(watched)->activateWindow();
        } else {
            // Once the hidden window is gone from the screen; the X server
            // gives the focus to no window of ours when it goes.
            QTimer::singleShot(0, this, [] {
                if (QWidget* next = windowOnTop())
                    next->activateWindow();
            });
        }
        return false;
    }
};

} // namespace

void activateOwnWindowsWhereNothingElseDoes(QObject* owner)
{
    // Only an X server may have nothing that activates windows.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QCoreApplication::instance()->installEventFilter(new WindowActivator(owner));
}

} // namespace platform::qt
