// SPDX-License-Identifier: GPL-3.0-or-later
#include "CharacterCount.h"

#include "Utf16Characters.h"

#include <QTextBlock>
#include <QTextDocument>

namespace platform::qt {

namespace {

constexpr char16_t lineSeparator = 0x2028;

// Within a block, the characters that count other than one per unit; the
// blocks' own breaks are counted from the number of blocks.
bool needsAdjustment(QChar c)
{
    return isSurrogate(c.unicode()) || c.unicode() == lineSeparator;
}


// A block's share of the adjustment. It is added to the document's total
// when set and taken off when replaced or when the block is removed.
class BlockShare final : public QTextBlockUserData {
public:
    BlockShare(std::shared_ptr<CharacterCount::Adjustment> total,
               CharacterCount::Adjustment share)
        : total_(std::move(total))
        , share_(share)
    {
        total_->surrogatePairs += share_.surrogatePairs;
        total_->lineSeparators += share_.lineSeparators;
        total_->surrogateUnits += share_.surrogateUnits;
    }

    ~BlockShare() override
    {
        total_->surrogatePairs -= share_.surrogatePairs;
        total_->lineSeparators -= share_.lineSeparators;
        total_->surrogateUnits -= share_.surrogateUnits;
        if (!share_.isZero())
            total_->shareRemoved = true;
    }

    BlockShare(const BlockShare&) = delete;
    BlockShare& operator=(const BlockShare&) = delete;

private:
    std::shared_ptr<CharacterCount::Adjustment> total_;
    CharacterCount::Adjustment share_;
};

CharacterCount::Adjustment adjustmentOf(const QString& text)
{
    CharacterCount::Adjustment adjustment;
    const std::u16string_view units = unitsOf(text);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (isSurrogate(c))
            ++adjustment.surrogateUnits;
        if (characterLengthAt(units, i) == 2)
            ++adjustment.surrogatePairs;
        else if (c == lineSeparator)
            ++adjustment.lineSeparators;
    }
    return adjustment;
}

} // namespace

CharacterCount::CharacterCount(QTextDocument* document)
    : QObject(document)
    , document_(document)
    , total_(std::make_shared<Adjustment>())
{
    connect(document, &QTextDocument::contentsChange, this, &CharacterCount::contentsChanged);
    contentsChanged(0, 0, document->characterCount());
}

std::int64_t CharacterCount::count() const
{
    // characterCount() holds one unit per UTF-16 unit and one per paragraph
    // separator, including the one that always ends the document.
    const std::int64_t units = document_->characterCount() - 1;
    const std::int64_t paragraphBreaks = document_->blockCount() - 1;
    return units + paragraphBreaks + total_->lineSeparators - total_->surrogatePairs;
}

void CharacterCount::contentsChanged(int position, int /*removed*/, int added)
{
    const int end = std::min(position + added, document_->characterCount() - 1);

    // A document with nothing to adjust stays so unless the new text brings
    // something; that check only looks at the characters added.
    if (total_->isZero() && !total_->shareRemoved) {
        bool brought = false;
        for (int i = position; i < end && !brought; ++i)
            brought = needsAdjustment(document_->characterAt(i));
        if (!brought)
            return;
    }

    // Recount the blocks the change touched. Blocks that were removed took
    // their share with them; blocks that were merged or split are among these.
    const QTextBlock last = document_->findBlock(end);
    for (QTextBlock block = document_->findBlock(position); block.isValid(); block = block.next()) {
        block.setUserData(new BlockShare(total_, adjustmentOf(block.text())));
        if (block == last)
            break;
    }
    total_->shareRemoved = false;
}

std::int64_t CharacterCount::countOf(const QString& plainText)
{
    return characterCount(unitsOf(plainText));
}

} // namespace platform::qt
