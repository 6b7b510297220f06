// SPDX-License-Identifier: GPL-3.0-or-later
#include "Form.h"

#include "Application.h"
#include "Control.h"
#include "QtHandles.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

namespace platform {

// Builds the top-level window, with a menu bar and a client area that holds the controls, and
// reports its activation to the Form. Form's sizes differ from Qt's: they include a fixed frame
// allowance and leave out the menu bar, so the height setter and getter both convert through
// menuBarHeight(). define() therefore sets font, then width, then height, as each can change the
// bar's height.
class FormWindow final : public QMainWindow {
public:
    explicit FormWindow(Form& form)
        : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                   | Qt::WindowCloseButtonHint)
        , form_(form)
    {
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QMainWindow::event(event);
        if (event->type() == QEvent::WindowActivate)
            form_.windowActivated();
        return handled;
    }

private:
    Form& form_;
};

Form::Form()
    : window_(std::make_unique<FormWindow>(*this))
    , client_(new QWidget(window_.get()))
{
    window_->setCentralWidget(client_);
    // The Form's unique_ptr owns the window; if closing deleted it as well, it would be freed
    // twice.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
}

Form::~Form() = default;

void Form::define(const Definition& definition)
{
    window_->setWindowTitle(QString::fromStdString(definition.caption));

    QFont font = window_->font();
    font.setFamilies({QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(definition.fontPixelHeight);
    window_->setFont(font);
    window_->menuBar()->setFont(font);

    if (!definition.iconResource.empty()) {
        const QIcon icon(QString::fromStdString(definition.iconResource));
        window_->setWindowIcon(icon);
        // The application (task switcher, taskbar) carries the same icon.
        if (QApplication::windowIcon().isNull())
            QApplication::setWindowIcon(icon);
    }

    window_->move(definition.left, definition.top);
    // Width comes before height, because a narrow window can wrap the menu bar onto more rows,
    // which setHeight() has to add.
    setWidth(definition.width);
    setHeight(definition.height);
}

void Form::setTabOrder(std::initializer_list<Control*> controls)
{
    const Control* previous = nullptr;
    for (const Control* control : controls) {
        // Qt links tab order in pairs: A, B, C becomes A to B, then B to C.
        if (previous != nullptr)
            QWidget::setTabOrder(widgetOf(*previous), widgetOf(*control));
        previous = control;
    }
}

int Form::menuBarHeight() const
{
    const QMenuBar* bar = window_->menuBar();
    const int wrapped = bar->heightForWidth(window_->width());
    // heightForWidth() may give no usable height, and then the size hint stands in.
    return wrapped > 0 ? wrapped : bar->sizeHint().height();
}

int Form::left() const { return window_->frameGeometry().x(); }
int Form::top() const { return window_->frameGeometry().y(); }
int Form::width() const { return window_->width() + frameWidth; }
// With a bar 25 pixels high, a window 325 high counts as 300 plus frameHeight; setHeight()
// reverses this.
int Form::height() const { return window_->height() - menuBarHeight() + frameHeight; }

void Form::setWidth(int width)
{
    if (width != this->width())
        window_->resize(width - frameWidth, window_->height());
}

void Form::setHeight(int height)
{
    if (height != this->height())
        window_->resize(window_->width(), height - frameHeight + menuBarHeight());
}

std::string Form::caption() const
{
    return window_->windowTitle().toStdString();
}

void Form::show()
{
    window_->show();
}

void Form::windowActivated()
{
    // Qt sends WindowActivate whenever the window regains the focus, but onActivate runs just the
    // first time.
    if (activated_)
        return;
    // Set before the handler runs, so that a dialog it opens and closes can't start it again.
    activated_ = true;
    Application::instance().dispatch(onActivate);
}

QWidget* clientAreaOf(const Form& form) { return form.client_; }
QMainWindow* windowOf(const Form& form) { return form.window_.get(); }

} // namespace platform
