// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

#include <functional>
#include <string>

namespace platform {

// A push button, clicked by the mouse, or by Space, Enter or keypad Enter
// while it has the keyboard focus.
class Button : public Control {
public:
    explicit Button(Form& owner);

    struct Definition {
        Bounds bounds;
        std::string caption;
        bool tabStop = true; // reached by Tab; a button without it can still be clicked
    };
    void define(const Definition& definition);

    std::string caption() const;

    std::function<void()> onClick;
};

} // namespace platform
