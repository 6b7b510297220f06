// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterKey.h"

namespace platform::win32 {

namespace {

bool isControlCharacter(wchar_t unit)
{
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

bool keyDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

} // namespace

bool isCharacterKey(const CharacterMessage& message)
{
    const bool altOnly = message.alt && !message.ctrl;
    if (altOnly)
        return false;
    switch (message.virtualKey) {
    case VK_BACK:
    case VK_RETURN:
    case VK_ESCAPE:
        return true;
    case VK_TAB:
    case VK_DELETE:
        return false;
    default:
        break;
    }
    const bool altGr = message.ctrl && message.alt;
    if (message.ctrl && !altGr)
        return message.virtualKey >= 'A' && message.virtualKey <= 'Z';
    // Any character but a control character; a surrogate is the first or
    // second half of a character outside the Basic Multilingual Plane.
    return !isControlCharacter(message.unit);
}

CharacterMessage characterMessage(wchar_t unit, UINT virtualKey)
{
    return {unit, virtualKey, keyDown(VK_CONTROL), keyDown(VK_MENU)};
}

} // namespace platform::win32
