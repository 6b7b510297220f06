// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

#include <string>

namespace platform {

// A fixed-size text label; it does not grow to fit its caption.
class Label : public Control {
public:
    explicit Label(Form& owner);

    // A label that shows a figure can be named by the label captioning it:
    // a screen reader then announces both, as "Caption: figure".
    void define(const Bounds& bounds, const std::string& caption, const Label* namedBy = nullptr);

    std::string caption() const;
    void setCaption(const std::string& caption);
};

} // namespace platform
