// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form.h"

#include "Control.h"
#include "FormImpl.h"
#include "FormWindow.h"
#include "QtHandles.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

namespace platform {

// The window is declared before client in the class and so is built first, which client needs
// because it takes the window as its parent. The window deletes client; Impl keeps a plain pointer
// to it.
Form::Impl::Impl(Form& owner)
    : FormCore(owner)
    , windowObject(std::make_unique<qt::FormWindow>(*this))
    , client(new QWidget(windowObject.get()))
{
    windowObject->setCentralWidget(client);
    // The unique_ptr owns the window. If Qt deleted it on closing as well, it would be destroyed
    // twice.
    windowObject->setAttribute(Qt::WA_DeleteOnClose, false);
}

// Defined here because FormWindow is only forward-declared in FormImpl.h, and the unique_ptr needs
// the complete type to delete it.
Form::Impl::~Impl() = default;

QMainWindow* Form::Impl::window() const
{
    return windowObject.get();
}

int Form::Impl::menuBarHeight() const
{
    const QMenuBar* bar = windowObject->menuBar();
    // Computed for the window's present width rather than read from the bar's geometry, which may
    // not be laid out before the window is shown. Without a positive answer the size hint is used.
    const int wrapped = bar->heightForWidth(windowObject->width());
    return wrapped > 0 ? wrapped : bar->sizeHint().height();
}

Form::Form()
    : d(std::make_unique<Impl>(*this))
{
}

Form::~Form() = default;

Form::Impl& implOf(const Form& form) { return *form.d; }
QWidget* clientAreaOf(const Form& form) { return implOf(form).client; }
QMainWindow* windowOf(const Form& form) { return implOf(form).window(); }

void Form::define(const Definition& definition)
{
    QMainWindow* window = d->window();
    window->setWindowTitle(QString::fromStdString(definition.caption));

    QFont font = window->font();
    font.setFamilies({QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(definition.fontPixelHeight);
    window->setFont(font);
    // Must come before setHeight() below: the bar's height depends on its font, and setHeight()
    // adds that height to the window's.
    window->menuBar()->setFont(font);

    if (!definition.iconResource.empty()) {
        // The program's resources hold its icons under /icons.
        const QIcon icon(QStringLiteral(":/icons/") + QString::fromStdString(definition.iconResource));
        window->setWindowIcon(icon);
        // The application (task switcher, taskbar) carries the same icon.
        if (QApplication::windowIcon().isNull())
            QApplication::setWindowIcon(icon);
    }

    window->move(definition.left, definition.top);
    // Width goes first because menuBarHeight(), which setHeight() uses, is worked out for the
    // current window width.
    setWidth(definition.width);
    setHeight(definition.height);
}

void Form::setTabOrder(std::initializer_list<Control*> controls)
{
    const Control* previous = nullptr;
    // Links neighbours in pairs: for A, B, C it calls setTabOrder(A, B), then (B, C). A list of
    // one control changes nothing.
    for (const Control* control : controls) {
        if (previous != nullptr)
            QWidget::setTabOrder(widgetOf(*previous), widgetOf(*control));
        previous = control;
    }
}

int Form::left() const { return d->window()->frameGeometry().x(); }
int Form::top() const { return d->window()->frameGeometry().y(); }
int Form::width() const { return d->window()->width() + frameWidth; }
// The inverse of setHeight(). With a menu bar 22 pixels high, setHeight(400) makes the window 400
// - 46 + 22 = 376 high, leaving 354 for the client area; this gives 376 - 22 + 46 = 400 again.
int Form::height() const { return d->window()->height() - d->menuBarHeight() + frameHeight; }

void Form::setWidth(int width)
{
    if (width != this->width())
        d->window()->resize(width - frameWidth, d->window()->height());
}

void Form::setHeight(int height)
{
    if (height != this->height())
        d->window()->resize(d->window()->width(), height - frameHeight + d->menuBarHeight());
}

std::string Form::caption() const
{
    return d->window()->windowTitle().toStdString();
}

void Form::show()
{
    d->window()->show();
}

} // namespace platform
