// SPDX-License-Identifier: GPL-3.0-or-later
// Another program's drag and drop, for the tests:
//
//   tastorun_drag_source source TEXT   a window titled "Drag source" that
//                                      drags TEXT from the moment a mouse
//                                      button goes down on it; prints "drop
//                                      accepted" or "drop refused" when the
//                                      drag ends
//   tastorun_drag_source target        a window titled "Drop target" with a
//                                      text editor that takes drops; prints
//                                      "text: ..." whenever its text changes
#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <cstdio>

namespace {

class Source final : public QLabel {
public:
    explicit Source(const QString& text)
        : QLabel(text)
    {
        setWindowTitle(QStringLiteral("Drag source"));
        setAlignment(Qt::AlignCenter);
        resize(300, 200);
    }

protected:
    // The drag starts as the button goes down, as Qt's own examples start
    // theirs: on X11 the moves that follow carry it, and on Wayland the
    // press's serial is the one a drag must start with.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        auto* dragged = new QMimeData;
        dragged->setText(text());
        drag->setMimeData(dragged);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        std::printf("drop %s\n", action == Qt::IgnoreAction ? "refused" : "accepted");
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("source")) {
        Source source(arguments.at(2));
        source.show();
        return QApplication::exec();
    }
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("target")) {
        QPlainTextEdit target;
        target.setWindowTitle(QStringLiteral("Drop target"));
        target.resize(300, 200);
        QObject::connect(&target, &QPlainTextEdit::textChanged, [&target] {
            std::printf("text: %s\n", target.toPlainText().toUtf8().constData());
            std::fflush(stdout);
        });
        target.show();
        return QApplication::exec();
    }
    std::fprintf(stderr, "usage: tastorun_drag_source source TEXT | target\n");
    return 64;
}
