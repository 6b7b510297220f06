// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CharacterKey.h"

#include <windows.h>

namespace platform::win32 {

// What a WM_CHAR says about the key behind it.
struct CharacterMessage {
    wchar_t unit = 0;      // the UTF-16 unit the message carries
    UINT virtualKey = 0;   // of the WM_KEYDOWN that made it; VK_PACKET for sent text
    bool ctrl = false;
    bool alt = false;      // Ctrl and Alt together are AltGr, which types characters
};

// The facts the shared rule decides on, read off a WM_CHAR: AltGr (Ctrl and
// Alt together) typing a character is neither Ctrl nor Alt.
KeyPress keyPressOf(const CharacterMessage& message);

// Whether the key is one the editor reports before applying it, by the
// rule every back end shares.
bool isCharacterKey(const CharacterMessage& message);

// The state of the modifiers now, as the message loop has them.
CharacterMessage characterMessage(wchar_t unit, UINT virtualKey);

} // namespace platform::win32
