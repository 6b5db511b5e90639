// Words typed at once after a command, a Tab, an undo or the opening of a page, over the real
// store: they land where the keyboard visibly went and are stored there; nothing typed is dropped,
// and what an undo installs is what the screen shows.
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page_rig.h"

#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/code_block.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/editor/block_document_layout.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/editor/tools/editor_text_tools.h"
#include "support/hang_guard.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

enum class Place { topLevel, inToggle, inColumn };

const char *nameOf(Place place) {
    switch (place) {
    case Place::topLevel:
        return "top level";
    case Place::inToggle:
        return "a toggle's child";
    case Place::inColumn:
        return "a column's child";
    }
    return "";
}

QString textTypeName(TextBlockType type) {
    switch (type) {
    case TextBlockType::paragraph:
        return u"p"_qs;
    case TextBlockType::heading1:
        return u"h1"_qs;
    case TextBlockType::heading2:
        return u"h2"_qs;
    case TextBlockType::heading3:
        return u"h3"_qs;
    case TextBlockType::bulletList:
        return u"bullet"_qs;
    case TextBlockType::numberedList:
        return u"numbered"_qs;
    case TextBlockType::checkbox:
        return u"todo"_qs;
    case TextBlockType::quote:
        return u"quote"_qs;
    }
    return {};
}

// One block as "kind(its text)"; blocks without text by their kind alone.
QString describe(const EditorBlock &block) {
    if (const auto *text = block.as<TextBlock>())
        return textTypeName(text->type()) + u'(' + text->text() + u')';
    if (const auto *toggle = block.as<ToggleBlock>()) return u"toggle("_qs + toggle->title() + u')';
    if (const auto *code = block.as<CodeBlock>()) return u"code("_qs + code->code() + u')';
    if (const auto *callout = block.as<CalloutBlock>()) return u"callout("_qs + callout->text() + u')';
    switch (block.kind()) {
    case BlockKind::divider:
        return u"divider"_qs;
    case BlockKind::image:
        return u"image"_qs;
    case BlockKind::table:
        return u"table"_qs;
    case BlockKind::database:
        return u"database"_qs;
    case BlockKind::pageRef:
        return u"page"_qs;
    default:
        return u"other"_qs;
    }
}

QString describe(const BlockList &blocks) {
    QStringList parts;
    for (const BlockPtr &block : blocks)
        parts << describe(*block);
    return parts.join(u' ');
}

// The list the typed-in line "s" stood in: the page, the toggle's children, or the first column.
BlockList listOf(const DocumentPtr &document, Place place) {
    const BlockPtr first = document->blocks().first();
    switch (place) {
    case Place::topLevel:
        return document->blocks();
    case Place::inToggle:
        return first->as<ToggleBlock>() ? first->as<ToggleBlock>()->children() : BlockList();
    case Place::inColumn:
        return first->as<ColumnContainerBlock>()
                   ? first->as<ColumnContainerBlock>()->columns().first().blocks()
                   : BlockList();
    }
    return {};
}

// An empty line "s" above "Monday tasks", at the top level, inside an open toggle or in a column.
DocumentPtr pageWithAnEmptyLine(Place place) {
    const BlockList lines{TextBlock::create(QString(), {.id = u"s"_qs}),
                          TextBlock::create(u"Monday tasks"_qs, {.id = u"m"_qs})};
    switch (place) {
    case Place::topLevel:
        return EditorDocument::create(lines);
    case Place::inToggle:
        return EditorDocument::create(
            {ToggleBlock::create(lines, true, u"t"_qs, u"Week"_qs), TextBlock::create(u"After"_qs)});
    case Place::inColumn:
        return EditorDocument::create(
            {ColumnContainerBlock::create(
                 u"c"_qs,
                 {LayoutColumn(u"c0"_qs, lines), LayoutColumn(u"c1"_qs, {TextBlock::create(u"Other"_qs)})}),
             TextBlock::create(u"After"_qs)});
    }
    return {};
}

class KnowledgeEditorPageTypingTest : public KnowledgeEditorPageRig {
protected:
    void SetUp() override {
        app.initLocator();
        bloc().add(WatchKnowledgeItemsEvent{});
        ASSERT_TRUE(database_test::pumpUntil(
            [&] { return std::holds_alternative<KnowledgeLoaded>(bloc().state()); }));
        // A window that holds the keyboard, as the user's does: the keys go where its focus is.
        navigator.resize(1000, 700);
        navigator.setRoot(new QWidget);
        navigator.show();
        navigator.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&navigator, test_support::kHangGuardMs));
    }

    KnowledgeEditorPage *open(const QString &id, const DocumentPtr &document,
                              const QString &title = u"Notes"_qs) {
        const KnowledgeItem stored({.id = id,
                                    .title = title,
                                    .content = BlockSerializer::serialize(*document),
                                    .createdAt = app.clock.now().addDays(-2),
                                    .updatedAt = app.clock.now().addDays(-1),
                                    .sortOrder = 0});
        EXPECT_TRUE(AppFixture::run(database().knowledgeDao().put(KnowledgeItemModel::fromEntity(stored))));
        database_test::settle(database());
        m_page = new KnowledgeEditorPage({bloc(), app.clock}, storedRow(id).toEntity());
        navigator.push(m_page, {}, RouteTransition::none);
        QCoreApplication::processEvents();
        return m_page;
    }
    void close() {
        navigator.pop();
        ASSERT_TRUE(database_test::pumpUntil([&] { return navigator.depth() == 1; }));
    }
    bool saved() {
        app.clock.advance(KnowledgeEditorCubit::kAutoSaveDelay);
        return database_test::pumpUntil([&] { return !m_page->cubit().hasUnsavedWork(); });
    }
    DocumentPtr stored(const QString &id) {
        auto read = BlockSerializer::deserialize(storedRow(id).content);
        return read ? *read : EditorDocument::create({});
    }
    // The keys go where the window's keyboard is, as a user's typing does.
    static void typeAtOnce(const char *text) {
        QCoreApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing holds the keyboard";
        QTest::keyClicks(focused, text);
    }
    static void keyAtOnce(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << "nothing holds the keyboard";
        QTest::keyClick(focused, key, modifiers);
    }

    KnowledgeEditorPage *m_page = nullptr;
};

} // namespace

// "/" and a command's name in an empty line above "Monday tasks", Enter, then "xyz" at once: the
// words go into the new block's own text (a code block's, a callout's, a toggle's title), into the
// line itself for a change of type, and into the line after a block without text.
TEST_F(KnowledgeEditorPageTypingTest, WordsTypedRightAfterEverySlashCommandAreStoredWhereTheCaretWent) {
    struct Command {
        const char *query;
        const char *title;
        // The list the line stood in, as stored; a toggle nested anywhere is refused with a notice.
        const char *stored;
        const char *storedNested = nullptr;
    };
    const Command commands[] = {
        {"plain", "Plain paragraph", "p(xyz) p(Monday tasks)"},
        {"heading 1", "Heading 1", "h1(xyz) p(Monday tasks)"},
        {"heading 2", "Heading 2", "h2(xyz) p(Monday tasks)"},
        {"heading 3", "Heading 3", "h3(xyz) p(Monday tasks)"},
        {"checkbox", "Checkbox", "todo(xyz) p(Monday tasks)"},
        {"bullet", "Bullet list", "bullet(xyz) p(Monday tasks)"},
        {"numbered", "Numbered list", "numbered(xyz) p(Monday tasks)"},
        {"quote", "Quote", "quote(xyz) p(Monday tasks)"},
        {"toggle", "Toggle list", "toggle(xyz) p(Monday tasks)", "p(xyz) p(Monday tasks)"},
        {"table", "Table", "table p(xyzMonday tasks)"},
        {"database", "Database", "database p(xyzMonday tasks)"},
        {"table view", "Table view", "database p(xyzMonday tasks)"},
        {"timeline", "Timeline", "database p(xyzMonday tasks)"},
        {"gallery", "Gallery", "database p(xyzMonday tasks)"},
        {"image", "Image", "image p(xyzMonday tasks)"},
        {"board", "Board", "database p(xyzMonday tasks)"},
        {"sub-page", "Sub-page", "page p(xyzMonday tasks)"},
        {"code", "Code", "code(xyz) p(Monday tasks)"},
        {"divider", "Divider", "divider p(xyzMonday tasks)"},
        {"callout: info", "Callout: Info", "callout(xyz) p(Monday tasks)"},
        {"callout: warning", "Callout: Warning", "callout(xyz) p(Monday tasks)"},
        {"callout: success", "Callout: Success", "callout(xyz) p(Monday tasks)"},
        {"callout: error", "Callout: Error", "callout(xyz) p(Monday tasks)"},
    };
    int number = 0;
    for (const Place place : {Place::topLevel, Place::inToggle, Place::inColumn}) {
        for (const Command &command : commands) {
            SCOPED_TRACE(testing::Message() << command.title << ", " << nameOf(place));
            const QString id = u"page"_qs + QString::number(++number);
            KnowledgeBlockEditorView *editor = open(id, pageWithAnEmptyLine(place))->editor();
            editor->setFocus();
            editor->state().activateBlock(u"s"_qs, 0);
            auto *tools = editor->findChild<EditorTextTools *>();
            ASSERT_NE(tools, nullptr);
            QTest::keyClicks(editor, (u"/"_qs + QString::fromLatin1(command.query)).toUtf8().constData());
            const auto chosen = tools->slashState().chosen();
            ASSERT_TRUE(chosen) << "the menu offers nothing";
            ASSERT_EQ(chosen->title, QString::fromUtf8(command.title));
            QTest::keyClick(editor, Qt::Key_Return);
            typeAtOnce("xyz");
            ASSERT_TRUE(saved());
            const char *expected =
                place != Place::topLevel && command.storedNested ? command.storedNested : command.stored;
            EXPECT_EQ(describe(listOf(stored(id), place)).toStdString(), expected);
            EXPECT_EQ(describe(listOf(editor->state().document(), place)).toStdString(), expected)
                << "the screen and the store differ";
            close();
        }
    }
}

// Tab and Shift+Tab have no role in a line, a toggle's title or the page's title: the keyboard
// stays where it was and what is typed next is stored there.
TEST_F(KnowledgeEditorPageTypingTest, TabInThePagesTextKeepsTheKeyboardWhereItWas) {
    enum class Live { line, toggleTitle, pageTitle };
    const struct {
        const char *name;
        Live live;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"Tab in a line", Live::line, Qt::NoModifier},
        {"Shift+Tab in a line", Live::line, Qt::ShiftModifier},
        {"Tab in a toggle's title", Live::toggleTitle, Qt::NoModifier},
        {"Tab in the page's title", Live::pageTitle, Qt::NoModifier},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = u"tab"_qs + QString::number(++number);
        auto *page = open(id, EditorDocument::create({TextBlock::create(u"Line"_qs, {.id = u"a"_qs}),
                                                      ToggleBlock::create({}, false, u"t"_qs, u"Fold"_qs)}));
        KnowledgeBlockEditorView *editor = page->editor();
        editor->setFocus();
        switch (c.live) {
        case Live::line:
            editor->state().activateBlock(u"a"_qs, 4);
            break;
        case Live::toggleTitle:
            editor->state().activateToggleTitle(u"t"_qs, 4);
            break;
        case Live::pageTitle:
            editor->focusTitle();
            break;
        }
        keyAtOnce(Qt::Key_Tab, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), editor) << "the keyboard left the page";
        typeAtOnce(" more");
        ASSERT_TRUE(saved());
        const DocumentPtr document = stored(id);
        switch (c.live) {
        case Live::line:
            EXPECT_EQ(document->blocks().at(0)->as<TextBlock>()->text(), u"Line more"_qs);
            break;
        case Live::toggleTitle:
            EXPECT_EQ(document->blocks().at(1)->as<ToggleBlock>()->title(), u"Fold more"_qs);
            break;
        case Live::pageTitle:
            EXPECT_EQ(storedRow(id).title, u"Notes more"_qs);
            break;
        }
        close();
    }
}

// Enter in a toggle's title, lines typed and split inside it, then eight undos and eight redos by
// the keys: the caret is still in the page, what each step installs is what the lines show, and
// "TAIL" typed at the end is stored.
TEST_F(KnowledgeEditorPageTypingTest, AfterUndosAndRedosInAToggleTheNextWordsAreStoredAndShown) {
    auto *page =
        open(u"undo"_qs, EditorDocument::create({ToggleBlock::create({}, false, u"t"_qs, u"Week"_qs)}));
    KnowledgeBlockEditorView *editor = page->editor();
    editor->setFocus();
    editor->state().activateToggleTitle(u"t"_qs, 4);
    keyAtOnce(Qt::Key_Return);
    app.clock.advance(1s);
    for (const char *line : {"one", "two", "three"}) {
        typeAtOnce(line);
        app.clock.advance(1s);
        keyAtOnce(Qt::Key_Return);
        app.clock.advance(1s);
    }
    // Every line shows its stored text; the live one through its field.
    const auto shownMatchesStored = [&] {
        const auto &state = editor->state();
        if (const auto live = editor->liveText(); live && live->controller) {
            const auto path = BlockTree::pathOf(*state.document(), live->blockId);
            const BlockPtr block = path ? BlockTree::blockAt(*state.document(), *path) : nullptr;
            const QString held = block && block->as<TextBlock>()     ? block->as<TextBlock>()->text()
                                 : block && block->as<ToggleBlock>() ? block->as<ToggleBlock>()->title()
                                                                     : QString(u"(gone)"_qs);
            if (live->controller->logicalText() != held) return false;
        }
        return true;
    };
    for (int i = 0; i < 8; ++i) {
        keyAtOnce(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(shownMatchesStored()) << "after undo " << i + 1;
    }
    for (int i = 0; i < 8; ++i) {
        keyAtOnce(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(shownMatchesStored()) << "after redo " << i + 1;
    }
    EXPECT_TRUE(editor->liveText()) << "the caret is gone";
    typeAtOnce("TAIL");
    ASSERT_TRUE(saved());
    EXPECT_TRUE(storedRow(u"undo"_qs).content.contains(u"TAIL"_qs)) << "what was typed is stored nowhere";
}

// An undo back to a line that held "/code", and back past a toggle's title being typed: the line
// and the title show what is stored at once, before any other edit.
TEST_F(KnowledgeEditorPageTypingTest, AnUndoShowsWhatItStores) {
    auto *page =
        open(u"shown"_qs, EditorDocument::create({TextBlock::create(QString(), {.id = u"s"_qs}),
                                                  ToggleBlock::create({}, false, u"t"_qs, u"Fold"_qs),
                                                  TextBlock::create(u"Monday tasks"_qs)}));
    KnowledgeBlockEditorView *editor = page->editor();
    editor->setFocus();
    editor->state().activateBlock(u"s"_qs, 0);
    QTest::keyClicks(editor, "/code");
    // A pause while the menu is read: the line with "/code" is an undo step of its own.
    app.clock.advance(1s);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_EQ(editor->state().document()->blocks().first()->kind(), BlockKind::code);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(saved());
    const DocumentPtr afterUndo = stored(u"shown"_qs);
    const auto *line = afterUndo->blocks().first()->as<TextBlock>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), u"/code"_qs);
    const auto &row = editor->documentLayout().row(0);
    ASSERT_EQ(row.texts.size(), qsizetype(1));
    EXPECT_EQ(row.texts.front().layout->text(), u"/code"_qs)
        << "the line is drawn with other text than stored";
    if (auto *field = editor->state().blocks().controller(u"s"_qs)) {
        EXPECT_EQ(field->logicalText(), u"/code"_qs) << "the field shows other text than stored";
    }

    editor->state().activateToggleTitle(u"t"_qs, 4);
    QTest::keyClicks(editor, " away");
    app.clock.advance(1s);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(saved());
    EXPECT_EQ(stored(u"shown"_qs)->blocks().at(1)->as<ToggleBlock>()->title(), u"Fold"_qs);
    auto *title = editor->state().blocks().controller(u"t"_qs);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->logicalText(), u"Fold"_qs) << "the title shows other text than stored";
}

// A sub-page made with "/subpage" and opened from its card: the keyboard is in the new page's
// title, its placeholder name selected, so the words typed at once name the page.
TEST_F(KnowledgeEditorPageTypingTest, ANewSubPageOpenedFromItsCardTakesTheWordsTypedAtOnceInItsTitle) {
    auto *page = open(u"parent"_qs, EditorDocument::create({TextBlock::create(QString(), {.id = u"s"_qs})}));
    KnowledgeBlockEditorView *editor = page->editor();
    editor->setFocus();
    editor->state().activateBlock(u"s"_qs, 0);
    QTest::keyClicks(editor, "/sub-page");
    QTest::keyClick(editor, Qt::Key_Return);
    const auto *card = editor->state().document()->blocks().first()->as<PageRefBlock>();
    ASSERT_NE(card, nullptr);
    const QString childId = card->pageId();
    ASSERT_TRUE(database_test::pumpUntil([&] {
        const auto *loaded = std::get_if<KnowledgeLoaded>(&bloc().state());
        return loaded && std::any_of(loaded->items.cbegin(), loaded->items.cend(),
                                     [&](const KnowledgeItem &item) { return item.id() == childId; });
    }));
    emit editor->subPageActivated(card->id());
    ASSERT_TRUE(database_test::pumpUntil([&] { return navigator.depth() == 3; }));
    auto *child = qobject_cast<KnowledgeEditorPage *>(navigator.currentPage());
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(database_test::pumpUntil([&] { return child->editor()->isTitleLive(); }))
        << "the new page's title never takes the keyboard";
    typeAtOnce("Groceries");
    m_page = child;
    ASSERT_TRUE(saved());
    EXPECT_EQ(storedRow(childId).title, u"Groceries"_qs);
}
