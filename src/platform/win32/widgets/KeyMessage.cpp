// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyMessage.h"

namespace platform::win32 {

namespace {

bool keyDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

NamedKey namedKeyOf(UINT virtualKey)
{
    switch (virtualKey) {
    case VK_BACK: return NamedKey::Backspace;
    case VK_RETURN: return NamedKey::Enter; // the keypad's too
    case VK_ESCAPE: return NamedKey::Escape;
    case VK_TAB: return NamedKey::Tab;
    case VK_DELETE: return NamedKey::Delete;
    default: return NamedKey::Other;
    }
}

} // namespace

KeyPress keyPressOf(const CharacterMessage& message)
{
    const bool altGr = message.ctrl && message.alt;
    KeyPress press;
    press.key = namedKeyOf(message.virtualKey);
    press.control = message.ctrl && !altGr;
    press.altOrMeta = message.alt && !altGr;
    press.latinLetter = message.virtualKey >= 'A' && message.virtualKey <= 'Z';
    press.text = std::u16string_view(reinterpret_cast<const char16_t*>(&message.unit), 1);
    return press;
}

bool isCharacterKey(const CharacterMessage& message)
{
    return platform::isCharacterKey(keyPressOf(message));
}

CharacterMessage characterMessage(wchar_t unit, UINT virtualKey)
{
    // Both modifiers from one look at the thread's key state, the same
    // state GetKeyState reads: under Wine each look is a round trip to its
    // server, and every character asks.
    BYTE keys[256] = {};
    if (!GetKeyboardState(keys))
        return {unit, virtualKey, keyDown(VK_CONTROL), keyDown(VK_MENU)};
    return {unit, virtualKey, (keys[VK_CONTROL] & 0x80) != 0, (keys[VK_MENU] & 0x80) != 0};
}

} // namespace platform::win32
