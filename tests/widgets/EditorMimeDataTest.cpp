// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt editor takes in only data it gave out itself, as Qt hands it over
// (EditorPasteTest.cpp has the pastes every back end shares): its own copy
// dropped back goes in, anything dragged in from elsewhere does not, and
// data with no formats at all is harmless. Only Qt has such data objects;
// the Win32 editor accepts no drops at all.
#include "FormFixture.h"
#include "RowName.h"

#include "QtHandles.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>

#include <memory>

namespace {

enum class Source {
    OwnCopy,           // the editor's Ctrl+C of its whole text
    ForeignText,       // text another program put on the clipboard
    ForeignAfterOwn,   // the same, once the editor's own copy was on it
    NoFormats,         // a clipboard nobody owns: data without a format
};

enum class Delivery { CtrlV, Drop };

struct MimeCase {
    const char* name;
    Source source;
    Delivery delivery;
    bool inserted; // whether the text ends up twice
};

void PrintTo(const MimeCase& row, std::ostream* out) { *out << row.name; }

const QString typed = QStringLiteral("своё");

class EditorData : public FormFixture, public ::testing::WithParamInterface<MimeCase> {
protected:
    QPlainTextEdit* plain() const { return static_cast<QPlainTextEdit*>(platform::widgetOf(form->RichEdit1)); }

    // Puts the case's data on the clipboard and returns it: the object the
    // clipboard holds, as a paste or a drop would hand it to the editor.
    const QMimeData* prepare(Source source)
    {
        QClipboard* board = QGuiApplication::clipboard();
        switch (source) {
        case Source::OwnCopy:
            key(U'a', platform::test::Ctrl);
            key(U'c', platform::test::Ctrl);
            break;
        case Source::ForeignAfterOwn:
            key(U'a', platform::test::Ctrl);
            key(U'c', platform::test::Ctrl);
            board->setText(typed);
            break;
        case Source::ForeignText:
            // The same text the editor holds, so that only where it came
            // from tells it apart from the editor's own copy.
            board->setText(typed);
            break;
        case Source::NoFormats:
            board->setMimeData(new QMimeData);
            break;
        }
        return board->mimeData();
    }

    // Returns whether the drag was accepted when it entered.
    bool drop(const QMimeData* data)
    {
        QWidget* target = plain()->viewport();
        const QPoint end = plain()->cursorRect(plain()->textCursor()).center();
        QDragEnterEvent enter(end, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(end, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return enter.isAccepted();
    }
};

TEST_P(EditorData, GoesInOnlyIfTheEditorMadeIt)
{
    const MimeCase& row = GetParam();
    open();
    platform::test::click(form->Button1);
    type(typed.toStdString());
    ASSERT_EQ(plain()->toPlainText(), typed);

    const QMimeData* data = prepare(row.source);
    plain()->moveCursor(QTextCursor::End);
    switch (row.delivery) {
    case Delivery::CtrlV: key(U'v', platform::test::Ctrl); break;
    case Delivery::Drop: EXPECT_EQ(drop(data), row.inserted) << "whether the drag was welcome"; break;
    }

    EXPECT_EQ(plain()->toPlainText(), row.inserted ? typed + typed : typed);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, EditorData,
    ::testing::Values(
        MimeCase{"OwnCopyDropped", Source::OwnCopy, Delivery::Drop, true},
        MimeCase{"ForeignDropped", Source::ForeignText, Delivery::Drop, false},
        MimeCase{"ForeignAfterOwnDropped", Source::ForeignAfterOwn, Delivery::Drop, false},
        MimeCase{"NoFormatsCtrlV", Source::NoFormats, Delivery::CtrlV, false},
        MimeCase{"NoFormatsDropped", Source::NoFormats, Delivery::Drop, false}),
    RowName());

// The editor remembers a copy only while it exists: once the clipboard has
// deleted it, data that the allocator places at the same address is not
// mistaken for it.
using EditorOwnCopy = FormFixture;

TEST_F(EditorOwnCopy, AForeignObjectWhereItUsedToBeIsRefused)
{
    open();
    platform::test::click(form->Button1);
    type(typed.toStdString());
    auto* plain = static_cast<QPlainTextEdit*>(platform::widgetOf(form->RichEdit1));
    key(U'a', platform::test::Ctrl);
    key(U'c', platform::test::Ctrl);
    QClipboard* board = QGuiApplication::clipboard();
    const QMimeData* own = board->mimeData();
    ASSERT_NE(own, nullptr);

    // Replace the copy until a foreign one lands where the own one lived.
    bool sameAddress = false;
    for (int attempt = 0; attempt < 1000 && !sameAddress; ++attempt) {
        auto* foreign = new QMimeData;
        foreign->setText(typed);
        board->setMimeData(foreign); // deletes the one before
        sameAddress = board->mimeData() == own;
    }
    if (!sameAddress)
        GTEST_SKIP() << "the allocator never reused the address";
    plain->moveCursor(QTextCursor::End);
    key(U'v', platform::test::Ctrl);
    EXPECT_EQ(plain->toPlainText(), typed);
}

} // namespace
