// SPDX-License-Identifier: GPL-3.0-or-later
// Another program's drag for the tests: a window titled "Drag source" that
// starts dragging the text given on its command line as soon as a mouse
// button goes down in it, and prints how each drag ended: "copied" when a
// target took the text, "refused" when none did.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource final : public QWidget {
public:
    explicit DragSource(QString text) : text_(std::move(text))
    {
        setWindowTitle(QStringLiteral("Drag source"));
        resize(300, 300);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* payload = new QMimeData;
        payload->setText(text_);
        drag->setMimeData(payload);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("%s\n", action == Qt::CopyAction ? "copied" : "refused");
        std::fflush(stdout);
    }

private:
    QString text_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    DragSource source(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("dragged"));
    source.show();
    return QApplication::exec();
}
