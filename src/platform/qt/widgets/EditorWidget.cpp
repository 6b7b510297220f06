// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorWidget.h"

#include "CharacterCount.h"
#include "CharacterKey.h"
#include "Utf16Characters.h"

#include <QAction>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>

namespace platform::qt {

EditorWidget::EditorWidget(QWidget* parent)
    : QPlainTextEdit(parent)
    , count_(new CharacterCount(document()))
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

bool EditorWidget::isCharacterKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const auto named = [](int key) {
        switch (key) {
        case Qt::Key_Backspace: return NamedKey::Backspace;
        case Qt::Key_Return:
        case Qt::Key_Enter: return NamedKey::Enter;
        case Qt::Key_Escape: return NamedKey::Escape;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return NamedKey::Tab;
        case Qt::Key_Delete: return NamedKey::Delete;
        default: return NamedKey::Other;
        }
    };
    const QString text = event.text();
    KeyPress press;
    press.key = named(event.key());
    press.control = (modifiers & Qt::ControlModifier) != 0;
    press.altOrMeta = (modifiers & (Qt::AltModifier | Qt::MetaModifier)) != 0;
    press.latinLetter = event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z;
    press.text = std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                     static_cast<std::size_t>(text.size()));
    return platform::isCharacterKey(press);
}

bool EditorWidget::receives(const QObject* receiver)
{
    for (auto* widget = qobject_cast<const QWidget*>(receiver); widget != nullptr;
         widget = widget->parentWidget()) {
        if (dynamic_cast<const EditorWidget*>(widget) != nullptr)
            return true;
    }
    return false;
}

bool EditorWidget::isMenuShortcut(const QKeyEvent& event) const
{
    // Keys without Ctrl, Alt or Meta are the editor's for typing; this runs
    // before every key, so those are not looked up at all.
    if (!(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QKeySequence pressed(event.keyCombination());
    for (const QAction* action : window()->findChildren<QAction*>())
        if (action->isEnabled() && action->shortcut() == pressed)
            return true;
    return false;
}

bool EditorWidget::event(QEvent* event)
{
    // The editor claims keys such as Ctrl+X for itself; the menu's shortcuts
    // must win, so it declines those.
    if (event->type() == QEvent::ShortcutOverride
        && isMenuShortcut(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void EditorWidget::keyPressEvent(QKeyEvent* event)
{
    if (characterKey && isCharacterKey(*event))
        characterKey();

    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    const bool altTyping = (modifiers & (Qt::AltModifier | Qt::MetaModifier))
                        && !(modifiers & Qt::ControlModifier) && !event->text().isEmpty();
    // Tab only ever moves the focus, even where there is nowhere to move it,
    // and Alt combinations are commands, not text: neither types anything.
    if (tab || altTyping) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void EditorWidget::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (!characterKey || commit.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }

    // Committed text is applied one character at a time, each announced
    // first, just as if it had been typed key by key; a locked editor
    // announces them and takes none.
    const std::u16string_view units = unitsOf(commit);
    const qsizetype length = commit.size();
    for (qsizetype i = 0; i < length;) {
        const auto step = static_cast<qsizetype>(characterLengthAt(units, static_cast<std::size_t>(i)));
        characterKey();
        if (isReadOnly()) {
            i += step;
            continue;
        }
        const bool lastCharacter = i + step >= length;
        QInputMethodEvent single(lastCharacter ? event->preeditString() : QString(),
                                 lastCharacter ? event->attributes()
                                               : QList<QInputMethodEvent::Attribute>{});
        single.setCommitString(commit.mid(i, step),
                               i == 0 ? event->replacementStart() : 0,
                               i == 0 ? event->replacementLength() : 0);
        QPlainTextEdit::inputMethodEvent(&single);
        i += step;
    }
    event->accept();
}

// Every copy the control makes of its selection passes through here: Ctrl+C,
// the primary selection that follows the selection on X11, and the data of
// a drag that starts in the editor.
QMimeData* EditorWidget::createMimeDataFromSelection() const
{
    QMimeData* copy = QPlainTextEdit::createMimeDataFromSelection();
    std::erase_if(ownData_, [](const QPointer<const QMimeData>& made) { return made.isNull(); });
    ownData_.emplace_back(copy);
    return copy;
}

// What the platform hands over for another program's data (the clipboard
// or primary selection it owns, a drag it started) is an object of the
// platform's own, never one the editor made; while the editor's copy is
// still the clipboard's, or its drag is under way in this program, the
// platform hands back that very object.
bool EditorWidget::isOwnData(const QMimeData* candidate) const
{
    return candidate != nullptr
        && std::any_of(ownData_.begin(), ownData_.end(),
                       [candidate](const QPointer<const QMimeData>& made) { return made == candidate; });
}

// A clipboard that nobody owns, as the program leaves it, hands over data
// with no formats at all, and Qt 6.4's text control reads the first format
// of it unchecked: pasting it would crash. Such data is never the editor's
// own, but the check stays in case a copy of its own ever comes out empty.
bool EditorWidget::canInsertFromMimeData(const QMimeData* source) const
{
    return isOwnData(source) && !source->formats().isEmpty()
        && QPlainTextEdit::canInsertFromMimeData(source);
}

// Ctrl+V and Shift+Insert come here without asking canInsertFromMimeData.
void EditorWidget::insertFromMimeData(const QMimeData* source)
{
    if (!isOwnData(source) || source->formats().isEmpty())
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

// A drag from another program is refused from the moment it enters, so the
// pointer shows that it can't be dropped here.
void EditorWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (!isOwnData(event->mimeData())) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void EditorWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (!isOwnData(event->mimeData())) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void EditorWidget::dropEvent(QDropEvent* event)
{
    if (!isOwnData(event->mimeData())) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

} // namespace platform::qt
