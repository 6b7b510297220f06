// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"

#include <QDialog>

#include <map>

class QPushButton;

namespace platform::qt {

// A message dialog laid out as a desktop message box: icon, text wrapped at
// half the screen's width, a row of buttons. The preset default has the
// first focus; Enter, keypad Enter and Space press the button that has the
// focus. Unlike QMessageBox it closes with Cancel by the close box whatever
// buttons it has, and its button captions are fixed rather than translated.
class MessageWindow final : public QDialog {
    Q_OBJECT
public:
    explicit MessageWindow(const MessageRequest& request, QWidget* parent = nullptr);

    DialogResult result() const { return result_; }
    QPushButton* button(DialogButton which) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void finish(DialogButton pressed);

    MessageRequest request_;
    std::map<DialogButton, QPushButton*> buttons_;
    DialogResult result_ = DialogResult::Cancel;
    bool finishedByButton_ = false;
};

} // namespace platform::qt
