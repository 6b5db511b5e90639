// An open page over the real store while another writer stores a copy of it, as a paired device
// or the server does: through the applier that writes what they send. What the user sees, what
// the store holds and where typing lands must agree.
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page_rig.h"

#include "core/api/data_transformer.h"
#include "core/api/server_data_applier.h"
#include "core/database/daos/knowledge_dao.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "journeys/journey_text_recorder.h"
#include "support/hang_guard.h"
#include "support/shown_notices.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The page's two lines, by their ids.
const QString kLine = QStringLiteral("line");
const QString kSecond = QStringLiteral("second");

QString contentOf(const QString &line, const QString &second) {
    return BlockSerializer::serialize(*EditorDocument::create(
        {TextBlock::create(line, {.id = kLine}), TextBlock::create(second, {.id = kSecond})}));
}

class KnowledgeEditorPageStoredCopyTest : public KnowledgeEditorPageRig {
protected:
    void SetUp() override {
        app.initLocator();
        const KnowledgeItem page({.id = u"p"_qs,
                                  .title = u"Clock"_qs,
                                  .content = contentOf(u"A clock test"_qs, u"Second line"_qs),
                                  .createdAt = app.clock.now().addDays(-2),
                                  .updatedAt = app.clock.now().addDays(-1),
                                  .sortOrder = 0});
        ASSERT_TRUE(AppFixture::run(database().knowledgeDao().put(KnowledgeItemModel::fromEntity(page))));
        ASSERT_TRUE(watchAndShow());
    }

    KnowledgeItemModel storedRow() { return KnowledgeEditorPageRig::storedRow(u"p"_qs); }
    // The texts of the stored page's two lines.
    QStringList storedLines() {
        const auto document = BlockSerializer::deserialize(storedRow().content);
        if (!document) return {};
        QStringList lines;
        for (const QString &id : {kLine, kSecond})
            for (const BlockPtr &block : (*document)->blocks())
                if (const auto *text = block->as<TextBlock>(); text && block->id() == id)
                    lines << text->text();
        return lines;
    }

    // The page opened with the caret at the end of its first line, as a click there puts it.
    KnowledgeBlockEditorView *openWithCaretInTheLine() {
        m_page = new KnowledgeEditorPage({bloc(), app.clock}, storedRow().toEntity());
        navigator.push(m_page, {}, RouteTransition::none);
        QCoreApplication::processEvents();
        KnowledgeBlockEditorView *editor = m_page->editor();
        editor->setFocus();
        editor->state().activateBlock(kLine, 12);
        QCoreApplication::processEvents();
        return editor;
    }
    KnowledgeEditorPage &page() { return *m_page; }

    // What the view paints for a line: the text its layout holds.
    static QString shown(KnowledgeBlockEditorView *editor, const QString &blockId) {
        const auto found = editor->documentLayout().findTextBox(blockId);
        if (!found) return {};
        return editor->documentLayout().row(found->first).texts[found->second].layout->text();
    }
    static QStringList shownLines(KnowledgeBlockEditorView *editor) {
        return {shown(editor, kLine), shown(editor, kSecond)};
    }
    // The texts the window paints in the editor.
    QStringList painted(KnowledgeBlockEditorView *editor) {
        QStringList texts;
        for (const TextRecorder::Text &text : TextRecorder::record(&navigator, editor))
            texts << text.text;
        return texts;
    }
    static std::optional<int> caretIn(KnowledgeBlockEditorView *editor, const QString &blockId) {
        if (editor->state().liveBlockId() != blockId) return std::nullopt;
        return editor->state().liveController()->logicalCaret();
    }

    // Another device's copy of the page arrives and is written as LAN sync and the server sync
    // write it, under the newest-edit rule.
    void anotherDeviceStores(const QString &line, const QString &second, const QDateTime &stampedAt) {
        KnowledgeItemModel copy = storedRow();
        copy.content = contentOf(line, second);
        copy.updatedAt = stampedAt;
        WireJson data = {{"knowledge", WireJson::array({DataTransformer::knowledgeToJson(copy)})}};
        ASSERT_TRUE(AppFixture::run(app.locator.get<ServerDataApplier>().applyServerData(std::move(data))));
        ASSERT_EQ(storedRow().updatedAt, stampedAt) << "the store did not take the copy";
    }

    // Types at the end of the line the caret is in, as End and the keys do, and lets it save.
    void typeAtTheEnd(KnowledgeBlockEditorView *editor, const QString &typed) {
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, typed);
    }
    bool saved() {
        app.clock.advance(KnowledgeEditorCubit::kAutoSaveDelay);
        return database_test::pumpUntil([&] { return !page().cubit().hasUnsavedWork(); });
    }
    ShownNotices notices;
    KnowledgeEditorPage *m_page = nullptr;
};

// Another device changes the line the caret is in: the open page shows it there and in the other
// line, the caret stays in its line at the same place in the words, and what is typed next lands
// where the user sees it, in the store too. Twice, as in the walk that found it.
TEST_F(KnowledgeEditorPageStoredCopyTest,
       AnotherDevicesEditShowsInTheLineBeingTypedInAndTypingLandsWhereSeen) {
    KnowledgeBlockEditorView *editor = openWithCaretInTheLine();
    ASSERT_EQ(caretIn(editor, kLine), 12);

    app.clock.advance(10s);
    anotherDeviceStores(u"A live edit"_qs, u"Second line, from A"_qs, app.clock.now());
    ASSERT_TRUE(database_test::pumpUntil([&] { return shown(editor, kLine) == u"A live edit"_qs; },
                                         test_support::kHangGuardMs))
        << "the page still shows " << shown(editor, kLine).toStdString();
    EXPECT_EQ(shown(editor, kSecond), u"Second line, from A"_qs);
    const QStringList onScreen = painted(editor);
    EXPECT_TRUE(onScreen.contains(u"A live edit"_qs) && !onScreen.contains(u"A clock test"_qs))
        << onScreen.join(u" | ").toStdString();
    EXPECT_EQ(caretIn(editor, kLine), 11) << "the caret left the end of its line";
    EXPECT_TRUE(notices.since(0).isEmpty()) << "nothing of the user's was replaced";

    typeAtTheEnd(editor, u" plus B"_qs);
    EXPECT_EQ(shown(editor, kLine), u"A live edit plus B"_qs);
    ASSERT_TRUE(saved());
    EXPECT_EQ(storedLines(), shownLines(editor));
    EXPECT_EQ(storedLines().first(), u"A live edit plus B"_qs);

    // A appends to the line it was sent; the caret stays after what the user typed.
    app.clock.advance(10s);
    anotherDeviceStores(u"A live edit plus B again"_qs, u"Second line, from A"_qs, app.clock.now());
    ASSERT_TRUE(database_test::pumpUntil(
        [&] { return shown(editor, kLine) == u"A live edit plus B again"_qs; }, 5000))
        << "the page still shows " << shown(editor, kLine).toStdString();
    EXPECT_EQ(caretIn(editor, kLine), 18);
    typeAtTheEnd(editor, u" zz"_qs);
    EXPECT_EQ(shown(editor, kLine), u"A live edit plus B again zz"_qs);
    ASSERT_TRUE(saved());
    EXPECT_EQ(storedLines(), shownLines(editor));
}

// The user's saved edit loses to a copy stamped later (this device's clock is behind): the other
// device keeps its copy and sends it back at once. The page shows the store's copy whole and says
// so, in the user's language; typing then goes on in it.
TEST_F(KnowledgeEditorPageStoredCopyTest, ASavedEditThatLosesToALaterCopyShowsTheStoresCopyAndSaysSo) {
    const std::pair<QLocale::Language, QString> languages[] = {
        {QLocale::English, u"The page was changed elsewhere; showing the newer version"_qs},
        {QLocale::Russian, u"Страница изменена в другом месте; показана новая версия"_qs}};
    for (const auto &[language, notice] : languages) {
        SCOPED_TRACE(notice.toStdString());
        navigator.setLocale(QLocale(language));
        const qsizetype earlier = notices.count();
        const QString before = shown(openWithCaretInTheLine(), kLine);
        KnowledgeBlockEditorView *editor = page().editor();
        typeAtTheEnd(editor, u" mine"_qs);
        ASSERT_TRUE(saved());
        ASSERT_EQ(storedLines().first(), before + u" mine"_qs);

        // The answer arrives within the second, stamped two seconds after this device's save.
        anotherDeviceStores(u"A clock test, A's"_qs, u"Second line, A's"_qs, app.clock.now().addSecs(2));
        ASSERT_TRUE(database_test::pumpUntil([&] { return shown(editor, kLine) == u"A clock test, A's"_qs; },
                                             test_support::kHangGuardMs))
            << "the page still shows " << shown(editor, kLine).toStdString();
        EXPECT_EQ(shownLines(editor), storedLines()) << "the screen and the store differ";
        EXPECT_EQ(notices.since(earlier), QStringList{notice});
        EXPECT_EQ(caretIn(editor, kLine), 17);

        app.clock.advance(5s);
        typeAtTheEnd(editor, u" and mine"_qs);
        ASSERT_TRUE(saved());
        EXPECT_EQ(storedLines(), (QStringList{u"A clock test, A's and mine"_qs, u"Second line, A's"_qs}));
        EXPECT_EQ(shownLines(editor), storedLines());

        navigator.pop();
        ASSERT_TRUE(database_test::pumpUntil([&] { return navigator.depth() == 1; }));
        // The next language starts from the page as it was.
        anotherDeviceStores(u"A clock test"_qs, u"Second line"_qs, app.clock.now().addSecs(60));
        app.clock.advance(2min);
    }
}

// A copy lands while the user's typing is not saved yet: nothing of it is mixed into the lines,
// the typing is saved whole over it (the newer edit), and the screen and the store agree. When
// the other device then answers with its copy stamped later, the page shows that copy whole.
TEST_F(KnowledgeEditorPageStoredCopyTest, ACopyLandingOverUnsavedTypingIsNeverMixedIn) {
    KnowledgeBlockEditorView *editor = openWithCaretInTheLine();
    typeAtTheEnd(editor, u" mine"_qs);
    anotherDeviceStores(u"A live edit"_qs, u"Second line, from A"_qs, app.clock.now());
    // Its list and its read come and go; the typing stays whole.
    database_test::settle(database());
    database_test::settle(database());
    EXPECT_EQ(shownLines(editor), (QStringList{u"A clock test mine"_qs, u"Second line"_qs}));
    QTest::keyClicks(editor, u" more"_qs);
    EXPECT_EQ(caretIn(editor, kLine), 22);
    ASSERT_TRUE(saved());
    EXPECT_EQ(storedLines(), (QStringList{u"A clock test mine more"_qs, u"Second line"_qs}));
    EXPECT_EQ(shownLines(editor), storedLines());

    anotherDeviceStores(u"A live edit"_qs, u"Second line, from A"_qs, app.clock.now().addSecs(1));
    ASSERT_TRUE(database_test::pumpUntil([&] { return shown(editor, kLine) == u"A live edit"_qs; },
                                         test_support::kHangGuardMs))
        << "the page still shows " << shown(editor, kLine).toStdString();
    EXPECT_EQ(shownLines(editor), storedLines());
    EXPECT_EQ(storedLines(), (QStringList{u"A live edit"_qs, u"Second line, from A"_qs}));
}

// An undo after another writer's copy was taken over is the user's own step: it brings back the
// page whole as the user's last step left it, which is saved like any edit, and redo brings the
// copy back whole, saved too. Neither mixes the two.
TEST_F(KnowledgeEditorPageStoredCopyTest, UndoAfterACopyBringsBackTheUsersLastStepAndRedoTheCopy) {
    KnowledgeBlockEditorView *editor = openWithCaretInTheLine();
    typeAtTheEnd(editor, u" mine"_qs);
    ASSERT_TRUE(saved());
    const QStringList mine{u"A clock test mine"_qs, u"Second line"_qs};
    ASSERT_EQ(storedLines(), mine);

    app.clock.advance(10s);
    anotherDeviceStores(u"A live edit"_qs, u"Second line, from A"_qs, app.clock.now());
    const QStringList copy{u"A live edit"_qs, u"Second line, from A"_qs};
    ASSERT_TRUE(
        database_test::pumpUntil([&] { return shownLines(editor) == copy; }, test_support::kHangGuardMs))
        << "the page still shows " << shownLines(editor).join(u" | ").toStdString();

    app.clock.advance(10s);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(shownLines(editor), mine);
    ASSERT_TRUE(saved());
    EXPECT_EQ(storedLines(), mine);

    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shownLines(editor), copy);
    ASSERT_TRUE(saved());
    EXPECT_EQ(storedLines(), copy);
    EXPECT_EQ(shownLines(editor), storedLines());
}

} // namespace
