// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace platform {

class Form;

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A component placed at fixed pixel positions in a form's client area. The
// form owns the native control; this is a handle to it.
//
// How every public class of the layer keeps its back end's objects: behind
// a private implementation, `class Impl;` declared here and defined by the
// back end, held as `std::unique_ptr<Impl> d` with the destructor out of
// line, so that no header names a type of a windowing library. The back end
// reaches it through implOf(). For the controls, Control::Impl is the
// native control (a widget for Qt, a window handle for Win32), given to the
// protected constructor; what else a subclass needs lives in a class the
// back end derives from Control::Impl (the Qt back end's LabelImpl, say),
// which the subclass's back end code reaches through impl().
class Control {
public:
    class Impl; // defined by the back end

    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    int left() const;
    int top() const;
    int width() const;
    int height() const;
    // Each setter leaves the control alone when the value is already in
    // place, so a layout pass that changes nothing repaints nothing.
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);
    void setBounds(const Bounds& bounds);

    // Whether the control itself is shown, whether or not its form is.
    bool isVisible() const;
    void show();
    void hide();

    void setFocus();
    bool hasFocus() const;

protected:
    explicit Control(std::unique_ptr<Impl> impl);
    ~Control();
    Impl& impl() const { return *d; }

private:
    friend Impl& implOf(const Control& control);
    std::unique_ptr<Impl> d;
};

} // namespace platform
