// SPDX-License-Identifier: GPL-3.0-or-later
// The least a Qt Widgets program can do what Tastorun does at start-up: a
// main window (an editor filling it, a small menu) that asks for a name in
// a modal prompt titled "Name" the first time it becomes active, and a 100 ms
// timer emptying the clipboard. The whole-process benchmarks measure
// Tastorun against it.
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

class BareWindow final : public QMainWindow {
public:
    BareWindow()
        : editor_(new QPlainTextEdit(this))
    {
        setWindowTitle(QStringLiteral("Bare"));
        QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
        file->addAction(QStringLiteral("Выход"), this, &QWidget::close);
        setCentralWidget(editor_);
        resize(617, 400);
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QMainWindow::event(event);
        if (event->type() == QEvent::WindowActivate && !asked_) {
            asked_ = true;
            // Asked while the activation is handled, the prompt's own event
            // loop running inside it.
            QInputDialog::getText(this, QStringLiteral("Name"), QStringLiteral("Введите Ваше имя:"),
                                  QLineEdit::Normal, QStringLiteral("Иван Петров"));
            editor_->setFocus();
        }
        return handled;
    }

private:
    QPlainTextEdit* editor_;
    bool asked_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    BareWindow window;
    QTimer clipboardTimer;
    QObject::connect(&clipboardTimer, &QTimer::timeout, [] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear(QClipboard::Clipboard);
        if (clipboard->supportsSelection())
            clipboard->clear(QClipboard::Selection);
    });
    clipboardTimer.start(100);
    window.show();
    return QApplication::exec();
}
