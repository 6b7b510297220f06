// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainMenu.h"

#include "Dispatcher.h"
#include "Form.h"
#include "FormImpl.h"
#include "QtHandles.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace platform {

// A menu item's action, its shortcut as given, and the dispatcher of its
// form.
class MenuItem::Impl {
public:
    Impl(QAction* itemAction, Dispatcher& itemDispatcher) : action(itemAction), dispatcher(itemDispatcher) {}

    QAction* const action; // the form's window owns it
    Dispatcher& dispatcher;
    ShortCut shortCut;
};

class MainMenu::Impl {
public:
    explicit Impl(Form& menuOwner) : owner(menuOwner) {}

    Form& owner;
};

namespace {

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
    : d(std::make_unique<Impl>(new QAction(windowOf(owner)), dispatcherOf(owner)))
{
    // Queued, so the command runs once the menu bar has left keyboard mode:
    // a dialog it opens would otherwise hand the focus back to the bar when
    // it closes, out of reach of Tab.
    QObject::connect(
        d->action, &QAction::triggered, d->action,
        [this] { d->dispatcher.dispatch(onClick); }, Qt::QueuedConnection);
}

MenuItem::~MenuItem() = default;

MenuItem::Impl& implOf(const MenuItem& item) { return *item.d; }
QAction* actionOf(const MenuItem& item) { return implOf(item).action; }

std::string MenuItem::caption() const
{
    return d->action->text().toStdString();
}

ShortCut MenuItem::shortCut() const
{
    return d->shortCut;
}

void MenuItem::click()
{
    d->dispatcher.dispatch(onClick);
}

MainMenu::MainMenu(Form& owner)
    : d(std::make_unique<Impl>(owner))
{
}

MainMenu::~MainMenu() = default;

void MainMenu::define(const std::vector<Entry>& entries)
{
    // The menu bar takes room from the client area; keep the outer height.
    Form& owner = d->owner;
    const int height = owner.height();
    QMenuBar* bar = windowOf(owner)->menuBar();
    const auto place = [](const Entry& entry) {
        MenuItem::Impl& item = implOf(*entry.item);
        item.action->setText(QString::fromStdString(entry.caption));
        item.action->setShortcut(keySequence(entry.shortCut));
        item.shortCut = entry.shortCut;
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
