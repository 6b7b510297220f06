// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainMenu.h"

#include "Application.h"
#include "Form.h"
#include "QtHandles.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace platform {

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
    : action_(new QAction(windowOf(owner)))
{
    // Queued, so the command runs once the menu bar has left keyboard mode:
    // a dialog it opens would otherwise hand the focus back to the bar when
    // it closes, out of reach of Tab.
    QObject::connect(
        action_, &QAction::triggered, action_,
        [this] { Application::instance().dispatch(onClick); }, Qt::QueuedConnection);
}

QAction* actionOf(const MenuItem& item) { return item.action_; }

std::string MenuItem::caption() const
{
    return action_->text().toStdString();
}

void MenuItem::click()
{
    Application::instance().dispatch(onClick);
}

MainMenu::MainMenu(Form& owner)
    : owner_(owner)
{
}

void MainMenu::define(const std::vector<Entry>& entries)
{
    // The menu bar takes room from the client area; keep the outer height.
    const int height = owner_.height();
    QMenuBar* bar = windowOf(owner_)->menuBar();
    for (const Entry& entry : entries) {
        QAction* action = entry.item->action_;
        action->setText(QString::fromStdString(entry.caption));
        if (!entry.children.empty()) {
            auto* menu = new QMenu(bar);
            for (const Entry& child : entry.children) {
                QAction* childAction = child.item->action_;
                childAction->setText(QString::fromStdString(child.caption));
                childAction->setShortcut(keySequence(child.shortCut));
                child.item->shortCut_ = child.shortCut;
                menu->addAction(childAction);
            }
            action->setMenu(menu);
        }
        action->setShortcut(keySequence(entry.shortCut));
        entry.item->shortCut_ = entry.shortCut;
        bar->addAction(action);
    }
    owner_.setHeight(height);
}

} // namespace platform
