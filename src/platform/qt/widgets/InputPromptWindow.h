// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DialogHost.h"

#include <QDialog>

// A prompt for one line of text; its field is a child widget, so the pointer from field() dies
// with the dialog.
class QLineEdit;

namespace platform::qt {

class InputPromptWindow final : public QDialog {
    Q_OBJECT
public:
    explicit InputPromptWindow(const InputRequest& request, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* field_;
};

} // namespace platform::qt
