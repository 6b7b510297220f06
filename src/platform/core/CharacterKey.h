// SPDX-License-Identifier: GPL-3.0-or-later
// Which key presses count as typed characters, decided once for every back
// end from the facts each of them reads off its own key event.
#pragma once

#include <string_view>

namespace platform {

// The keys the rule names; everything else is Other and counts by its text.
enum class NamedKey {
    Other,
    Backspace,
    Enter,  // Return or keypad Enter
    Escape,
    Tab,    // Tab or Shift+Tab
    Delete,
};

struct KeyPress {
    NamedKey key = NamedKey::Other;
    bool control = false;
    bool altOrMeta = false; // Alt, AltGr reported as Alt, or the Windows/Super key
    bool latinLetter = false; // the key is one of A to Z, whatever text it gives
    std::u16string_view text; // what the key types, UTF-16
};

// Printable characters, Backspace, Enter, Ctrl+Enter, Esc and Ctrl+letter
// count; Tab, Delete, keys without a character and Alt or Meta combinations
// don't. A character is anything but a control character: also those
// outside the Basic Multilingual Plane, format characters and private-use
// ones, which an editor inserts like any other.
bool isCharacterKey(const KeyPress& press);

} // namespace platform
