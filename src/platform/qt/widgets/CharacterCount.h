// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <string_view>

class QTextDocument;

namespace platform::qt {

// A QString's UTF-16 units, for the rules that core/Utf16Characters.h says.
inline std::u16string_view unitsOf(const QString& text)
{
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

// Keeps the number of characters in a document as the program counts them:
// one per character (also one outside the Basic Multilingual Plane, which
// the document stores as two UTF-16 units) and two per line break, as the
// break is CR LF in the program's text. The count is kept up to date as the
// document changes, so reading it costs the same at any length.
//
// Most of it follows from the document's own totals; what needs bookkeeping
// is the characters that the UTF-16 length miscounts (surrogate pairs, and
// line separators, which become a CR LF pair). A lone surrogate counts as a
// character of its own. Each block holds its share of
// those, and a block that disappears takes its share with it.
class CharacterCount final : public QObject {
    Q_OBJECT
public:
    explicit CharacterCount(QTextDocument* document);

    std::int64_t count() const;

    // The same figure worked out from the whole text; for tests.
    static std::int64_t countOf(const QString& plainText);

    struct Adjustment {
        std::int64_t surrogatePairs = 0;
        std::int64_t lineSeparators = 0;
        // Any surrogate, paired or not: an edit beside a lone one can pair it.
        std::int64_t surrogateUnits = 0;
        // A block holding some of the above went away since the last change
        // was handled; its characters may live on in a merged block.
        bool shareRemoved = false;

        bool isZero() const { return surrogateUnits == 0 && lineSeparators == 0; }
    };

private:
    void contentsChanged(int position, int removed, int added);

    QTextDocument* document_;
    std::shared_ptr<Adjustment> total_;
};

} // namespace platform::qt
