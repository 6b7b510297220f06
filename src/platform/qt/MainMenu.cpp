// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainMenu.h"

#include "Form.h"
#include "FormImpl.h"
#include "MenuImpl.h"
#include "QtHandles.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace platform {

namespace {

// A menu item as a Qt action.
class QtMenuItem final : public MenuItem::Impl {
public:
    QtMenuItem(QAction* itemAction, Dispatcher& itemDispatcher) : Impl(itemDispatcher), action(itemAction) {}

    QAction* const action; // the form's window owns it
};

QtMenuItem& qtItemOf(const MenuItem& item)
{
    return static_cast<QtMenuItem&>(implOf(item));
}

QKeySequence keySequence(ShortCut shortCut)
{
    if (shortCut.isEmpty())
        return {};
    const bool ctrl = (shortCut.value & ShortCut::ctrlFlag) != 0;
    const int key = shortCut.value & ~ShortCut::ctrlFlag;
    return QKeySequence(QKeyCombination(ctrl ? Qt::ControlModifier : Qt::NoModifier,
                                        static_cast<Qt::Key>(key)));
}

} // namespace

MenuItem::MenuItem(Form& owner)
{
    auto* action = new QAction(windowOf(owner));
    d = std::make_unique<QtMenuItem>(action, dispatcherOf(owner));
    // Queued, so the command runs once the menu bar has left keyboard mode:
    // a dialog it opens would otherwise hand the focus back to the bar when
    // it closes, out of reach of Tab.
    QObject::connect(action, &QAction::triggered, action, [this] { choose(*this); }, Qt::QueuedConnection);
}

QAction* actionOf(const MenuItem& item) { return qtItemOf(item).action; }

void MainMenu::define(const std::vector<Entry>& entries)
{
    // The menu bar takes room from the client area; keep the outer height.
    Form& owner = d->owner;
    const int height = owner.height();
    QMenuBar* bar = windowOf(owner)->menuBar();
    const auto place = [](const Entry& entry) {
        QtMenuItem& item = qtItemOf(*entry.item);
        item.define(entry);
        item.action->setText(QString::fromStdString(entry.caption));
        item.action->setShortcut(keySequence(entry.shortCut));
        return item.action;
    };
    for (const Entry& entry : entries) {
        QAction* action = place(entry);
        if (!entry.children.empty()) {
            auto* menu = new QMenu(bar);
            for (const Entry& child : entry.children)
                menu->addAction(place(child));
            action->setMenu(menu);
        }
        bar->addAction(action);
    }
    owner.setHeight(height);
}

} // namespace platform
