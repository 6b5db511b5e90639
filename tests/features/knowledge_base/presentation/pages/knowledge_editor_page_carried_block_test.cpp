// A block carried by its grip, or its grip or add button held down, while the page changes under it
// (an undo, a redo, another device's copy), over the real store: the release acts on the block that
// was pressed, wherever it stands now, and does nothing when it is gone. What the store holds
// afterwards is checked, not only the screen.
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page_rig.h"

#include "core/api/data_transformer.h"
#include "core/api/server_data_applier.h"
#include "core/database/daos/knowledge_dao.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "support/shown_drag_feedback.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

enum class Underneath { undo, redo, copy, copyWithoutIt };
// What the button went down on for line c: its grip, carried; its grip or its add button, let go
// where it went down without a move.
enum class Gesture { carry, gripClick, addClick };

// The lines a..e on the page's top level, or inside an open toggle "t" (then with an empty line
// after it), in the given order.
QString carriedPageContent(const QString &order, bool nested) {
    BlockList lines;
    for (const QString &id : order.split(u' ', Qt::SkipEmptyParts))
        lines.append(TextBlock::create(u"Line "_qs + id, {.id = id}));
    if (!nested) return BlockSerializer::serialize(*EditorDocument::create(lines));
    return BlockSerializer::serialize(
        *EditorDocument::create({ToggleBlock::create(lines, true, u"t"_qs, u"Toggle"_qs),
                                 TextBlock::create(QString(), {.id = u"z"_qs})}));
}

// A page's lines by their ids, a toggle's as "t(…)", the empty last line left out.
QString carriedOrder(const QString &content) {
    const auto document = BlockSerializer::deserialize(content);
    if (!document) return u"unreadable"_qs;
    QStringList parts;
    for (const BlockPtr &block : (*document)->blocks()) {
        if (const auto *toggle = block->as<ToggleBlock>()) {
            QStringList children;
            for (const BlockPtr &child : toggle->children())
                children << child->id();
            parts << u"t("_qs + children.join(u' ') + u")"_qs;
        } else if (block->id() != u"z"_qs) {
            parts << block->id();
        }
    }
    return parts.join(u' ');
}

class KnowledgeEditorPageCarriedBlockTest : public KnowledgeEditorPageRig {
protected:
    void SetUp() override {
        app.initLocator();
        ASSERT_TRUE(watchAndShow());
    }

    KnowledgeBlockEditorView *open(const QString &id, const QString &content) {
        const KnowledgeItem stored({.id = id,
                                    .title = id,
                                    .content = content,
                                    .createdAt = app.clock.now().addDays(-2),
                                    .updatedAt = app.clock.now().addDays(-1),
                                    .sortOrder = 0});
        EXPECT_TRUE(AppFixture::run(database().knowledgeDao().put(KnowledgeItemModel::fromEntity(stored))));
        database_test::settle(database());
        m_page = new KnowledgeEditorPage({bloc(), app.clock}, storedRow(id).toEntity());
        navigator.push(m_page, {}, RouteTransition::none);
        QCoreApplication::processEvents();
        return m_page->editor();
    }
    bool saved() {
        app.clock.advance(KnowledgeEditorCubit::kAutoSaveDelay);
        return database_test::pumpUntil([&] { return !m_page->cubit().hasUnsavedWork(); });
    }
    // Another device's copy of the page, written as LAN sync and the server sync write it.
    void anotherDeviceStores(const QString &id, const QString &content) {
        KnowledgeItemModel copy = storedRow(id);
        copy.content = content;
        copy.updatedAt = app.clock.now();
        WireJson data = {{"knowledge", WireJson::array({DataTransformer::knowledgeToJson(copy)})}};
        ASSERT_TRUE(AppFixture::run(app.locator.get<ServerDataApplier>().applyServerData(std::move(data))));
    }

    // Where line `id` begins on the screen, found through a caret put there.
    static QRectF lineStart(KnowledgeBlockEditorView *editor, const QString &id) {
        editor->state().activateBlock(id, 0);
        const QRectF caret = editor->caretRect().value_or(QRectF());
        editor->state().deactivate();
        return caret;
    }
    // Over line `id`, clear of the edge strips that would make columns.
    static QPointF over(KnowledgeBlockEditorView *editor, const QString &id, double down = 0.5) {
        const QRectF start = lineStart(editor, id);
        return QPointF(start.left() + 150, start.top() + start.height() * down);
    }
    static void moveHeld(KnowledgeBlockEditorView *editor, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent move(QEvent::MouseMove, at, editor->mapToGlobal(at), Qt::NoButton, buttons, {});
        QCoreApplication::sendEvent(editor, &move);
    }
    // The button goes down on the grip of line `id`, taken at its top, and carries it over line
    // `over`.
    static void carry(KnowledgeBlockEditorView *editor, const QString &id, const QString &overLine) {
        moveHeld(editor, over(editor, id), Qt::NoButton);
        const auto path = BlockTree::pathOf(*editor->state().document(), id);
        ASSERT_TRUE(path);
        const QRectF grip = editor->chrome().handleRect(*path);
        ASSERT_FALSE(grip.isEmpty()) << "the hovered line shows no grip";
        QTest::mousePress(editor, Qt::LeftButton, {}, QPoint(int(grip.center().x()), int(grip.top()) + 1));
        moveHeld(editor, over(editor, overLine), Qt::LeftButton);
        ASSERT_TRUE(editor->chrome().isDragging());
    }
    // The button goes down on the grip or the add button of line `id`, held still.
    static QPoint pressChrome(KnowledgeBlockEditorView *editor, const QString &id, bool grip) {
        moveHeld(editor, over(editor, id), Qt::NoButton);
        const auto path = BlockTree::pathOf(*editor->state().document(), id);
        EXPECT_TRUE(path);
        if (!path) return {};
        const QRectF place =
            grip ? editor->chrome().handleRect(*path) : editor->chrome().addButtonRect(*path);
        EXPECT_FALSE(place.isEmpty()) << "the hovered line shows no chrome";
        const QPoint at = place.center().toPoint();
        QTest::mousePress(editor, Qt::LeftButton, {}, at);
        return at;
    }
    // "Delete block" in the block menu, when one opened.
    static bool deleteFromBlockMenu(KnowledgeBlockEditorView *editor) {
        AnchoredMenu *menu = nullptr;
        for (auto *entry : OverlayHost::of(editor)->entries())
            if (auto *found = qobject_cast<AnchoredMenu *>(entry); found && !found->isClosing()) menu = found;
        if (!menu) return false;
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        return true;
    }
    // The carried line let go at the top of its list, over the list's first line as it stands now.
    static void dropAtTheTop(KnowledgeBlockEditorView *editor, bool nested) {
        const BlockPtr first = editor->state().document()->blocks().first();
        const auto *toggle = first->as<ToggleBlock>();
        const QString id = nested && toggle ? toggle->children().first()->id() : first->id();
        const QPointF top = over(editor, id, 0.1);
        moveHeld(editor, top, Qt::LeftButton);
        QTest::mouseRelease(editor, Qt::LeftButton, {}, top.toPoint());
    }

    KnowledgeEditorPage *m_page = nullptr;
};

// Five lines a–e, e carried above a (stored e a b c d); then the button goes down on c's grip or
// add button and, with the button held, the page changes under it. A carried c is let go at the top
// of its list, wherever c stands now; a grip or an add button let go where it went down is no click
// on the line that moved under the pointer, once c moved from there or went.
TEST_F(KnowledgeEditorPageCarriedBlockTest, TheReleaseActsOnThePressedBlockWhateverChangedThePageUnderIt) {
    struct Case {
        const char *name;
        Gesture gesture;
        bool nested;
        Underneath underneath;
        const char *copy; // what the other device stores, for a copy
        const char *stored;
    };
    const Case cases[] = {
        {"carried, undo, top level", Gesture::carry, false, Underneath::undo, "", "c a b d e"},
        {"carried, redo, top level", Gesture::carry, false, Underneath::redo, "", "c e a b d"},
        {"carried, a copy from outside, top level", Gesture::carry, false, Underneath::copy, "a b c d e",
         "c a b d e"},
        {"carried, a copy from outside without the block, top level", Gesture::carry, false,
         Underneath::copyWithoutIt, "a b d e", "a b d e"},
        {"carried, undo, in a toggle", Gesture::carry, true, Underneath::undo, "", "t(c a b d e)"},
        {"carried, redo, in a toggle", Gesture::carry, true, Underneath::redo, "", "t(c e a b d)"},
        {"carried, a copy from outside, in a toggle", Gesture::carry, true, Underneath::copy, "a b c d e",
         "t(c a b d e)"},
        {"carried, a copy from outside without the block, in a toggle", Gesture::carry, true,
         Underneath::copyWithoutIt, "a b d e", "t(a b d e)"},
        {"grip clicked, undo, top level", Gesture::gripClick, false, Underneath::undo, "", "a b c d e"},
        {"grip clicked, redo, top level", Gesture::gripClick, false, Underneath::redo, "", "e a b c d"},
        {"grip clicked, a copy from outside, top level", Gesture::gripClick, false, Underneath::copy,
         "a b c d e", "a b c d e"},
        {"grip clicked, a copy from outside without the block, top level", Gesture::gripClick, false,
         Underneath::copyWithoutIt, "a b d e", "a b d e"},
        {"grip clicked, undo, in a toggle", Gesture::gripClick, true, Underneath::undo, "", "t(a b c d e)"},
        {"grip clicked, a copy from outside without the block, in a toggle", Gesture::gripClick, true,
         Underneath::copyWithoutIt, "a b d e", "t(a b d e)"},
        {"add button clicked, undo, top level", Gesture::addClick, false, Underneath::undo, "", "a b c d e"},
        {"add button clicked, redo, top level", Gesture::addClick, false, Underneath::redo, "", "e a b c d"},
        {"add button clicked, a copy from outside, top level", Gesture::addClick, false, Underneath::copy,
         "a b c d e", "a b c d e"},
        {"add button clicked, a copy from outside without the block, top level", Gesture::addClick, false,
         Underneath::copyWithoutIt, "a b d e", "a b d e"},
        {"add button clicked, undo, in a toggle", Gesture::addClick, true, Underneath::undo, "",
         "t(a b c d e)"},
        {"add button clicked, a copy from outside without the block, in a toggle", Gesture::addClick, true,
         Underneath::copyWithoutIt, "a b d e", "t(a b d e)"},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = u"page"_qs + QString::number(++number);
        KnowledgeBlockEditorView *editor = open(id, carriedPageContent(u"a b c d e"_qs, c.nested));
        const auto stored = [&] { return carriedOrder(storedRow(id).content).toStdString(); };

        carry(editor, u"e"_qs, u"b"_qs);
        dropAtTheTop(editor, c.nested);
        ASSERT_TRUE(saved());
        ASSERT_EQ(stored(), c.nested ? "t(e a b c d)" : "e a b c d");
        if (c.underneath == Underneath::redo) {
            QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
            ASSERT_TRUE(saved());
            ASSERT_EQ(stored(), c.nested ? "t(a b c d e)" : "a b c d e");
        }
        // Past the moment a copy from elsewhere is held back after an own save.
        app.clock.advance(10s);

        QPoint pressedAt;
        if (c.gesture == Gesture::carry) {
            carry(editor, u"c"_qs, u"b"_qs);
        } else {
            pressedAt = pressChrome(editor, u"c"_qs, c.gesture == Gesture::gripClick);
        }
        switch (c.underneath) {
        case Underneath::undo:
            QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
            break;
        case Underneath::redo:
            QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case Underneath::copy:
        case Underneath::copyWithoutIt: {
            const QString copy = carriedPageContent(QString::fromLatin1(c.copy), c.nested);
            anotherDeviceStores(id, copy);
            ASSERT_TRUE(database_test::pumpUntil([&] {
                return carriedOrder(BlockSerializer::serialize(*editor->state().document())) ==
                       carriedOrder(copy);
            })) << "the page never took the other device's copy";
            break;
        }
        }
        if (c.gesture == Gesture::carry) {
            if (c.underneath == Underneath::copyWithoutIt) {
                EXPECT_FALSE(editor->chrome().isDragging())
                    << "the carried block is gone; nothing is carried";
                EXPECT_FALSE(editor->state().draggingPath());
                EXPECT_FALSE(shownDragFeedback(editor)) << "the moving card stays up for a block that went";
            }
            dropAtTheTop(editor, c.nested);
        } else {
            QTest::mouseRelease(editor, Qt::LeftButton, {}, pressedAt);
            if (c.gesture == Gesture::gripClick) {
                EXPECT_FALSE(deleteFromBlockMenu(editor))
                    << "the menu of the block now under the pointer opened";
            }
        }
        ASSERT_TRUE(saved());
        EXPECT_EQ(stored(), c.stored);
        EXPECT_EQ(carriedOrder(BlockSerializer::serialize(*editor->state().document())).toStdString(),
                  c.stored)
            << "the screen and the store differ";
        navigator.pop();
        ASSERT_TRUE(database_test::pumpUntil([&] { return navigator.depth() == 1; }));
    }
}

} // namespace
