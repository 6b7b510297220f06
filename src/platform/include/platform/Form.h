// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace platform {

class Control;

// A top-level window with a main menu and a client area in which components
// sit at fixed pixel positions.
//
// Left and Top are the window's position on the screen. Width and Height are
// its outer size reckoned as on the desktop the layout was drawn for: the
// client area below the menu bar plus a fixed allowance for the border,
// title bar and menu bar. That keeps a layout computed from them inside the
// client area whatever frame the window manager draws.
class Form {
public:
    class Impl; // defined by the back end

    static constexpr int frameWidth = 8;
    static constexpr int frameHeight = 46;

    struct Definition {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        std::string caption;
        int fontPixelHeight = 13; // the system's sans-serif font at this size
        std::string iconResource; // the window icon, by its name among the program's resources
    };

    Form();
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    void define(const Definition& definition);
    // The chain that Tab follows, first to last; controls without a tab stop
    // are skipped by Tab but keep their place.
    void setTabOrder(std::initializer_list<Control*> controls);

    int left() const;
    int top() const;
    int width() const;
    int height() const;
    // Like Control's setters, these touch the window only when the value
    // changes.
    void setWidth(int width);
    void setHeight(int height);

    std::string caption() const;
    void show();

    // Raised the first time the window becomes active: when it is first
    // shown, or if it starts minimised, when it is first restored.
    std::function<void()> onActivate;

private:
    friend Impl& implOf(const Form& form);
    std::unique_ptr<Impl> d;
};

} // namespace platform
