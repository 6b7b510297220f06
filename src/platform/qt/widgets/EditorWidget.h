// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <vector>

class QKeyEvent;

namespace platform::qt {

class CharacterCount;

// The Qt side of RichEdit. It takes in only text it gave out itself: a
// paste, a middle click or a drop of its own copy works as in any editor,
// while whatever another program put on the clipboard, the primary
// selection or a drag is refused, so that nothing prepared elsewhere gets
// into the test.
class EditorWidget final : public QPlainTextEdit {
public:
    explicit EditorWidget(QWidget* parent);

    // Called before a character key is applied.
    std::function<void()> characterKey;

    const CharacterCount& characterCount() const { return *count_; }

    // Whether a key press is one of the character keys the editor reports.
    static bool isCharacterKey(const QKeyEvent& event);

    // Whether an event sent to this object goes to an editor: keys go to the
    // editor itself, mouse presses to its viewport.
    static bool receives(const QObject* receiver);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool isMenuShortcut(const QKeyEvent& event) const;
    bool isOwnData(const QMimeData* candidate) const;

    CharacterCount* count_;
    // The copies of its text the editor has handed out (to the clipboard, the
    // primary selection or a drag) and that still exist. Whoever holds one
    // deletes it once it is replaced, and the pointer then turns null, so a
    // later object at the same address is never taken for one of them.
    mutable std::vector<QPointer<const QMimeData>> ownData_;
};

} // namespace platform::qt
