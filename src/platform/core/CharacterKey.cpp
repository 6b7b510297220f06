// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterKey.h"

namespace platform {

namespace {

// Unicode's control characters (category Cc): C0, DEL and C1. A surrogate
// starts a character outside the Basic Multilingual Plane, never a control.
constexpr bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

bool isCharacterKey(const KeyPress& press)
{
    if (press.altOrMeta)
        return false;
    switch (press.key) {
    case NamedKey::Backspace:
    case NamedKey::Enter:
    case NamedKey::Escape:
        return true;
    case NamedKey::Tab:
    case NamedKey::Delete:
        return false;
    case NamedKey::Other:
        break;
    }
    if (press.control)
        return press.latinLetter;
    return !press.text.empty() && !isControl(press.text.front());
}

} // namespace platform
