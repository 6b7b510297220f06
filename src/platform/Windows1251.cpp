// SPDX-License-Identifier: GPL-3.0-or-later
#include "Windows1251.h"

#include "Error.h"

#include <QString>
#include <QStringEncoder>

namespace platform {

namespace {

// ICU, behind QStringEncoder, writes SUB for a character it can't map.
constexpr char substitute = 0x1A;

} // namespace

std::string toWindows1251(std::string_view utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    QStringEncoder encoder("windows-1251");
    if (!encoder.isValid())
        throw Error("Windows-1251 conversion is not available");

    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes.toStdString();

    // The code page is single-byte, so byte i stands for code point i; a SUB
    // byte is a real SUB only where the text had one.
    qsizetype byte = 0;
    for (qsizetype i = 0; i < text.size() && byte < bytes.size(); ++i, ++byte) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        if (bytes[byte] == substitute && c.unicode() != 0x1A)
            bytes[byte] = '?';
    }
    return bytes.toStdString();
}

} // namespace platform
