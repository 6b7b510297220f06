// SPDX-License-Identifier: GPL-3.0-or-later
#include "SessionServices.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QString>
#include <QtGlobal>

namespace platform::qt {

namespace {

// Long enough for the accessibility bus launcher to be started on demand,
// as the session bus does the first time it is asked for.
constexpr int answerTimeoutMs = 300;

QDBusMessage accessibilityBusAddressCall()
{
    // The call GTK makes, synchronously, when it initialises: it starts the
    // launcher where the session can.
    return QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                          QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
}

QDBusMessage menuRegistrarCall()
{
    // Qt exports the menu bar to a registrar that is running (it is never
    // started on demand) and waits for it to take the window; any answer,
    // even an error of its own, shows that it answers.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("com.canonical.AppMenu.Registrar"), QStringLiteral("/com/canonical/AppMenu/Registrar"),
        QStringLiteral("com.canonical.AppMenu.Registrar"), QStringLiteral("GetMenuForWindow"));
    call << 0U;
    call.setAutoStartService(false);
    return call;
}

// Whether the call was left without an answer. An error from the bus (no
// such service) comes at once, and Qt and GTK get it as fast.
bool unanswered(QDBusPendingCall& call)
{
    call.waitForFinished();
    const QDBusError::ErrorType error = call.error().type();
    return error == QDBusError::NoReply || error == QDBusError::Timeout;
}

} // namespace

void avoidWaitingOnSessionServices()
{
    // Without an address Qt finds (or starts) a session bus itself; asking
    // for one here would start it too early.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return;
    const QString name = QStringLiteral("tastorun-session-services");
    bool accessibilityUnanswered = false;
    bool registrarUnanswered = false;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        if (bus.isConnected()) {
            // Both at once: together they wait no longer than one.
            QDBusPendingCall accessibility = bus.asyncCall(accessibilityBusAddressCall(), answerTimeoutMs);
            QDBusPendingCall registrar = bus.asyncCall(menuRegistrarCall(), answerTimeoutMs);
            accessibilityUnanswered = unanswered(accessibility);
            registrarUnanswered = unanswered(registrar);
        }
    }
    QDBusConnection::disconnectFromBus(name);

    if (accessibilityUnanswered) {
        // GTK leaves its accessibility bridge out, and Qt's asks for the
        // bus's address without waiting instead of first reading the
        // launcher's status with two blocking calls. Neither can reach an
        // accessibility bus that the launcher does not give out.
        qputenv("NO_AT_BRIDGE", "1");
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    if (registrarUnanswered) {
        // The menu bar stays in the window.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    }
}

} // namespace platform::qt
