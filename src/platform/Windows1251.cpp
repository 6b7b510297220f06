// SPDX-License-Identifier: GPL-3.0-or-later
#include "Windows1251.h"

#include "Error.h"

#include <QString>
#include <QStringDecoder>

#include <unordered_map>

namespace platform {

namespace {

// The code page's characters and their bytes, read off ICU's decoder (behind
// QStringDecoder) once. Encoding through a table of what decodes exactly
// keeps one byte per character: ICU's encoder silently drops some
// characters (such as U+200E) and writes SUB for others.
const std::unordered_map<char32_t, char>& codePage()
{
    static const std::unordered_map<char32_t, char> table = [] {
        QStringDecoder decoder("windows-1251");
        if (!decoder.isValid())
            throw Error("Windows-1251 conversion is not available");
        std::unordered_map<char32_t, char> characters;
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const char b = static_cast<char>(byte);
            const QString decoded = decoder.decode(QByteArrayView(&b, 1));
            if (decoded.size() == 1 && decoded.front() != QChar::ReplacementCharacter)
                characters.emplace(decoded.front().unicode(), b);
        }
        return characters;
    }();
    return table;
}

} // namespace

std::string toWindows1251(std::string_view utf8)
{
    const auto& table = codePage();
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        const auto found = table.find(c);
        bytes += found != table.end() ? found->second : '?';
    }
    return bytes;
}

} // namespace platform
