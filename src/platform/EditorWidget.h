// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

#include <functional>

class QKeyEvent;

namespace platform {

class CharacterCount;

// The Qt side of RichEdit.
class EditorWidget final : public QPlainTextEdit {
public:
    explicit EditorWidget(QWidget* parent);

    // Called before a character key is applied.
    std::function<void()> characterKey;

    const CharacterCount& characterCount() const { return *count_; }

    // Whether a key press is one of the character keys the editor reports.
    static bool isCharacterKey(const QKeyEvent& event);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool isMenuShortcut(const QKeyEvent& event) const;

    CharacterCount* count_;
};

} // namespace platform
