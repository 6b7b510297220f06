// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageWindow.h"

#include "ScreenCentre.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace platform::qt {

namespace {

// Turns a message request into a modal box and reduces the ways of leaving it to one DialogResult.
// Buttons, Escape and the Y and N keys go through finish(), which stores the result and marks the
// box as answered; closeEvent() reads that mark and falls back to Cancel without it. The
// constructor fills buttons_, which the key handling consults to learn which buttons exist.
QStyle::StandardPixmap iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Confirmation: return QStyle::SP_MessageBoxQuestion;
    case MessageKind::Warning: return QStyle::SP_MessageBoxWarning;
    case MessageKind::Error: return QStyle::SP_MessageBoxCritical;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

MessageWindow::MessageWindow(const MessageRequest& request, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , request_(request)
{
    setWindowTitle(QString::fromStdString(request.caption));
    setWindowModality(Qt::ApplicationModal);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(iconOf(request.kind), nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);

    auto* text = new QLabel(QString::fromStdString(request.text), this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setObjectName(QStringLiteral("messageText"));
    // Lines wrap only where they would be wider than half the screen; a
    // wrapping QLabel would otherwise pick a narrow column of its own.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const int halfScreen = screen->availableGeometry().width() / 2;
        int widest = 0;
        for (const QString& line : text->text().split(QLatin1Char('\n')))
            widest = std::max(widest, text->fontMetrics().horizontalAdvance(line));
        // With 1920 pixels available, a widest line of 300 gives a minimum of 301 and stays whole,
        // while one of 1500 gives 960 and wraps.
        text->setMinimumWidth(std::min(widest + 1, halfScreen));
        text->setMaximumWidth(halfScreen);
    }

    auto* message = new QHBoxLayout;
    message->addWidget(icon);
    message->addWidget(text, 1);

    auto* row = new QHBoxLayout;
    row->addStretch();
    // Every button is auto-default: while one has the focus, Enter presses
    // it; when none has, Enter presses the preset default again.
    for (DialogButton which : request.buttons) {
        auto* button = new QPushButton(QString::fromUtf8(buttonWords(which)), this);
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, [this, which] { finish(which); });
        buttons_[which] = button;
        row->addWidget(button);
    }
    row->addStretch();
    // The lookup gives null when the default is not among the requested buttons; then none is
    // preset.
    if (QPushButton* preset = button(request.defaultButton)) {
        preset->setDefault(true);
        preset->setFocus();
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setAccessibleName(windowTitle());
    setAccessibleDescription(text->text());
}

QPushButton* MessageWindow::button(DialogButton which) const
{
    const auto found = buttons_.find(which);
    return found != buttons_.end() ? found->second : nullptr;
}

void MessageWindow::finish(DialogButton pressed)
{
    // Result and mark are set before done(), so slots on the finished signal already see the
    // answer. An exec() returns the DialogResult's number, not Accepted or Rejected.
    result_ = resultOf(pressed);
    finishedByButton_ = true;
    done(static_cast<int>(result_));
}

void MessageWindow::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // QDialog would reject on Escape; here the request names the answer, whether or not that
    // button is in the row.
    if (plain && event->key() == Qt::Key_Escape) {
        finish(request_.escapeButton);
        return;
    }
    // Y and N press Yes and No, with or without Alt.
    const bool letter = plain || event->modifiers() == Qt::AltModifier;
    // Shift or Ctrl with the letter doesn't count, and without a Yes button the key goes on to
    // QDialog.
    if (letter && event->key() == Qt::Key_Y && button(DialogButton::Yes)) {
        finish(DialogButton::Yes);
        return;
    }
    if (letter && event->key() == Qt::Key_N && button(DialogButton::No)) {
        finish(DialogButton::No);
        return;
    }
    QDialog::keyPressEvent(event);
}

void MessageWindow::closeEvent(QCloseEvent* event)
{
    // The mark keeps a close event that follows finish() from replacing the chosen answer with
    // Cancel.
    if (!finishedByButton_)
        result_ = DialogResult::Cancel;
    QDialog::closeEvent(event);
}

void MessageWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(*this);
}

} // namespace platform::qt
