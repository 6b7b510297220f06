// SPDX-License-Identifier: GPL-3.0-or-later
#include "Windows1251.h"

#include "Error.h"
#include "Windows1251Encoding.h"

#include <QString>
#include <QStringDecoder>

#include <array>

namespace platform {

namespace {

// The byte of each character of the Basic Multilingual Plane, "?" for those
// the code page lacks, read off ICU's decoder (behind QStringDecoder) once.
// A table of what decodes exactly keeps one byte per character: ICU's
// encoder silently drops some characters (such as U+200E) and writes SUB for
// others. A flat table makes the conversion one look-up a character.
using CodePage = std::array<char, 0x10000>;

const CodePage& codePage()
{
    static const CodePage table = [] {
        QStringDecoder decoder("windows-1251");
        if (!decoder.isValid())
            throw Error("Windows-1251 conversion is not available");
        CodePage bytes;
        bytes.fill('?');
        for (int c = 0; c < 0x80; ++c)
            bytes[static_cast<std::size_t>(c)] = static_cast<char>(c);
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char b = static_cast<char>(byte);
            const QString decoded = decoder.decode(QByteArrayView(&b, 1));
            if (decoded.size() == 1 && decoded.front() != QChar::ReplacementCharacter)
                bytes[decoded.front().unicode()] = b;
        }
        return bytes;
    }();
    return table;
}

} // namespace

char* encodeWindows1251(QStringView text, char* out, bool breaksAsCrLf)
{
    const CodePage& table = codePage();
    const QChar* c = text.begin();
    const QChar* const end = text.end();
    for (; c != end; ++c) {
        // Breaks and surrogates are not in the code page: only a "?" from
        // the table needs a second look, and almost no character gives one.
        const char byte = table[c->unicode()];
        if (byte != '?') {
            *out++ = byte;
        } else if (breaksAsCrLf && (*c == QChar::ParagraphSeparator || *c == QChar::LineSeparator)) {
            *out++ = '\r';
            *out++ = '\n';
        } else {
            *out++ = '?';
            // Outside the Basic Multilingual Plane: one "?" for the pair.
            if (c->isHighSurrogate() && c + 1 != end && (c + 1)->isLowSurrogate())
                ++c;
        }
    }
    return out;
}

std::string toWindows1251(std::string_view utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string bytes(static_cast<std::size_t>(text.size()), '\0');
    const char* end = encodeWindows1251(text, bytes.data(), false);
    bytes.resize(static_cast<std::size_t>(end - bytes.data()));
    return bytes;
}

} // namespace platform
