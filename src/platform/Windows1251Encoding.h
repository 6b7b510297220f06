// SPDX-License-Identifier: GPL-3.0-or-later
// Windows-1251 straight from Qt's UTF-16 text, for the layer's own use.
#pragma once

#include <QStringView>

namespace platform {

// Writes the text as Windows-1251, one byte per character, "?" for a
// character the code page lacks, and returns the end of what it wrote. With
// breaksAsCrLf the editor's paragraph and line separators become CR LF, so
// out needs room for two bytes a code unit; otherwise for one.
char* encodeWindows1251(QStringView text, char* out, bool breaksAsCrLf);

} // namespace platform
