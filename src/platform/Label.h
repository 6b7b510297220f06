// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

#include <string>

class QLabel;

namespace platform {

// A fixed-size text label; it does not grow to fit its caption.
class Label : public Control {
public:
    explicit Label(Form& owner);

    void define(const Bounds& bounds, const std::string& caption);

    std::string caption() const;
    void setCaption(const std::string& caption);

private:
    QLabel* label_;
};

} // namespace platform
