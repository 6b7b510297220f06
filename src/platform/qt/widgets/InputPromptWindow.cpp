// SPDX-License-Identifier: GPL-3.0-or-later
#include "InputPromptWindow.h"

#include "ScreenCentre.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::qt {

// Builds a modal prompt for one line of text from a request. OK and Cancel only end the dialog,
// through accept and reject; the text stays in the field, where the caller reads it. Each showing
// ends with the window being centred.
InputPromptWindow::InputPromptWindow(const InputRequest& request, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , field_(new QLineEdit(this))
{
    setWindowTitle(QString::fromStdString(request.caption));
    setWindowModality(Qt::ApplicationModal);

    auto* prompt = new QLabel(QString::fromStdString(request.prompt), this);
    // Without this, a prompt that looks like HTML would be rendered as markup.
    prompt->setTextFormat(Qt::PlainText);
    prompt->setBuddy(field_);

    // The limit holds for the default text as well as for typing: a longer default is cut to it.
    field_->setMaxLength(InputRequest::maxLength);
    field_->setText(QString::fromStdString(request.defaultText));
    field_->selectAll();
    field_->setMinimumWidth(240);
    field_->setAccessibleName(prompt->text());

    auto* ok = new QPushButton(QString::fromUtf8(buttonWords(DialogButton::OK)), this);
    auto* cancel = new QPushButton(QString::fromUtf8(buttonWords(DialogButton::Cancel)), this);
    // OK is what Enter presses from the field; a button with the focus is
    // what Enter presses while it has it.
    ok->setAutoDefault(true);
    cancel->setAutoDefault(true);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(field_);
    layout->addLayout(buttons);
    // The window keeps to the layout's size hint and can't be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    field_->setFocus();
}

void InputPromptWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // QDialog may place the window itself while being shown, so centring comes after it.
    centreOnScreen(*this);
}

} // namespace platform::qt
