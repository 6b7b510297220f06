// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class StringList;

// A multi-line editor: word wrap at the right edge, no scroll bars, the
// caret kept in view, Tab moving the focus on. It holds plain text.
class RichEdit : public Control {
public:
    explicit RichEdit(Form& owner);

    struct Definition {
        Bounds bounds;
        bool readOnly = false;
        std::string hint; // not shown (no tooltips); screen readers read it as the description
        std::string accessibleName; // what a screen reader calls the editor
    };
    void define(const Definition& definition);

    // The whole text, each line break as CR LF.
    std::string text() const;
    // The whole text as the list's next line, read from the editor's own
    // text as the list is written (StringList::addUtf16Read).
    void addTextTo(StringList& list) const;
    void clear();

    // The length of text() in characters: one per character, two per line
    // break. Kept up to date as the text changes.
    std::int64_t textLength() const;

    bool isReadOnly() const;
    void setReadOnly(bool readOnly);

    // Raised for each character key that reaches the editor, before the
    // editor applies it, read-only or not: printable characters, Backspace,
    // Enter, Ctrl+Enter, Esc and Ctrl+letter. Not for Tab, Delete, the arrows
    // or other keys without a character, nor for Alt combinations. Text from
    // an input method raises it once per character.
    std::function<void()> onKeyPress;
};

} // namespace platform
