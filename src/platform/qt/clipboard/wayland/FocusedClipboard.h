// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

namespace platform::qt {

// Where the compositor lets a program set the clipboard only with the
// serial of one of its own input events (GNOME's mutter, which has no
// data-control protocol), the clipboard can be emptied only while this
// program has the keyboard focus. That is done through Qt on every tick and,
// from an application-wide event filter, just before a key or mouse press
// reaches the editor: the compositor accepts the serial of that very press,
// so a paste it starts right after the focus arrives finds nothing. Which
// presses go to the editor, a predicate given tells. The primary selection
// is left alone.
class FocusedClipboard final : public QObject {
public:
    // goesToEditor: whether a press sent to this object reaches the editor.
    explicit FocusedClipboard(std::function<bool(const QObject*)> goesToEditor);
    ~FocusedClipboard() override;
    FocusedClipboard(const FocusedClipboard&) = delete;
    FocusedClipboard& operator=(const FocusedClipboard&) = delete;

    void clearIfFocused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(const QObject*)> goesToEditor_;
};

} // namespace platform::qt
