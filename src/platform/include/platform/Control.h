// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace platform {

class Form;

struct Bounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A component placed at fixed pixel positions in a form's client area. The
// form owns the widget; this is a handle to it.
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    int left() const;
    int top() const;
    int width() const;
    int height() const;
    // Each setter leaves the widget alone when the value is already in
    // place, so a layout pass that changes nothing repaints nothing.
    void setLeft(int left);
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
    explicit Control(QWidget* widget);
    ~Control() = default;
    QWidget* widget() const { return widget_; }

private:
    friend QWidget* widgetOf(const Control& control);
    QWidget* widget_;
};

} // namespace platform
