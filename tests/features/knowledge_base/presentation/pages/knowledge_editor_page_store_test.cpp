// The editor page over the real store: a SQLite file, the app's own state holders and the sync
// queue that sends local changes to the other devices.
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page_rig.h"

#include "core/api/sync_coordinator.h"
#include "core/database/daos/knowledge_dao.h"
#include "core/database/daos/sync_queue_dao.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_header.h"
#include "shared/widgets/save_failure_plate.h"
#include "shared/widgets/ui_scope.h"
#include "support/painted_in_window.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// 600 KB pasted as lines of 1 KB, each line its own letter.
QStringList pastedLines() {
    QStringList lines;
    for (int line = 0; line < 600; ++line)
        lines << QString(1024, QChar(u'a' + line % 26));
    return lines;
}

DocumentPtr documentOf(const QStringList &lines) {
    BlockList blocks;
    for (const QString &line : lines)
        blocks.append(TextBlock::create(line));
    return EditorDocument::create(blocks);
}

class KnowledgeEditorPageStoreTest : public KnowledgeEditorPageRig {
protected:
    void SetUp() override {
        app.initLocator();
        // Made now, so that its queue hears every write from here on.
        app.locator.get<SyncCoordinator>();
        const KnowledgeItem page({.id = u"p"_qs,
                                  .title = u"Notes"_qs,
                                  .content = BlockSerializer::serialize(
                                      *documentOf({u"First line"_qs, u"Second line"_qs, u"Third line"_qs})),
                                  .createdAt = app.clock.now().addDays(-2),
                                  .updatedAt = app.clock.now().addDays(-1),
                                  .sortOrder = 0});
        ASSERT_TRUE(AppFixture::run(database().knowledgeDao().put(KnowledgeItemModel::fromEntity(page))));
        settle();
        queueBaseline = queued();
        ASSERT_TRUE(watchAndShow());
    }

    void settle() {
        // The queue gathers for 300 ms on the app's clock before it stores.
        app.clock.advance(1s);
        database_test::settle(database());
        app.clock.advance(1s);
        database_test::settle(database());
    }
    KnowledgeItemModel storedRow() { return KnowledgeEditorPageRig::storedRow(u"p"_qs); }
    qsizetype queued() { return AppFixture::run(database().syncQueueDao().getAll()).value().size(); }
    void setPageLimit(const QByteArray &pages) {
        // SQLite's own limit on the file's size, on the program's own connection: a full disk.
        EXPECT_TRUE(execute("PRAGMA max_page_count = " + pages));
    }
    // The page takes `document` on a disk full after one page: the save is refused and says so.
    void refuseSaveOf(KnowledgeEditorPage *page, const DocumentPtr &document) {
        setPageLimit("1");
        page->cubit().setDocument(document);
        app.clock.advance(KnowledgeEditorCubit::kAutoSaveDelay);
        ASSERT_TRUE(database_test::pumpUntil([&] { return page->saveFailurePlate()->isVisible(); }));
    }
    KnowledgeEditorPage *open() {
        auto *page = new KnowledgeEditorPage({bloc(), app.clock}, storedRow().toEntity());
        navigator.push(page, {}, RouteTransition::none);
        QCoreApplication::processEvents();
        return page;
    }

    qsizetype queueBaseline = 0;
};

// Looking is not editing: the page keeps its update time and no other device is sent it again.
TEST_F(KnowledgeEditorPageStoreTest, OpeningClickingScrollingAndLeavingWritesAndQueuesNothing) {
    const KnowledgeItemModel before = storedRow();
    auto *page = open();
    auto *editor = page->editor();
    const QPoint onALine = editor->rect().topLeft() + QPoint(editor->width() / 2, 40);
    QTest::mouseClick(editor, Qt::LeftButton, {}, onALine);
    // Beside the text, level with a line (below the last line a click makes a new one to type in).
    QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(4, onALine.y()));
    QWheelEvent wheel(QPointF(onALine), QPointF(editor->mapToGlobal(onALine)), {}, QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor, &wheel);
    app.clock.advance(2s);
    navigator.pop();
    ASSERT_TRUE(database_test::pumpUntil([&] { return navigator.depth() == 1; }));
    settle();
    const KnowledgeItemModel after = storedRow();
    EXPECT_EQ(after.updatedAt, before.updatedAt);
    EXPECT_EQ(after.content, before.content);
    EXPECT_EQ(queued(), queueBaseline);
}

// A disk that cannot take the save: the page says so in the user's language, keeps the text
// and stays open when left; once there is room, leaving stores it and goes.
TEST_F(KnowledgeEditorPageStoreTest, ASaveTheFullDiskRefusesShowsThePlateAndThePageKeepsItsText) {
    auto *page = open();
    const QStringList pasted = pastedLines();
    const DocumentPtr document = documentOf(pasted);
    ASSERT_NO_FATAL_FAILURE(refuseSaveOf(page, document));
    EXPECT_EQ(page->saveFailurePlate()->message(), u"Couldn't save this page: the disk is full"_qs);
    page->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(page->saveFailurePlate()->message(), u"Не удалось сохранить страницу: диск заполнен"_qs);
    page->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));

    navigator.pop();
    database_test::pumpUntil([&] { return !page->cubit().state().isSaving; });
    QCoreApplication::processEvents();
    EXPECT_EQ(navigator.depth(), 2) << "the page stays open rather than dropping the text";
    EXPECT_TRUE(page->saveFailurePlate()->isVisible());
    EXPECT_EQ(page->cubit().state().document, document);
    EXPECT_FALSE(storedRow().content.contains(pasted.first()));

    setPageLimit("1073741823");
    navigator.pop();
    ASSERT_TRUE(database_test::pumpUntil([&] { return navigator.depth() == 1; }));
    EXPECT_TRUE(storedRow().content.contains(pasted.last()));
}

// Whether the window shows `area` of `widget` as the widget paints it alone: nothing lies over it.
bool shownUncovered(QWidget *widget, const QRect &area) {
    const QImage shown = widget->window()->grab().toImage();
    const QImage alone = widget->grab().toImage();
    const double dpr = shown.devicePixelRatio();
    const QPoint origin = widget->mapTo(widget->window(), QPoint());
    const QRect inside = area & widget->rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (shown.pixel(int((origin.x() + x) * dpr), int((origin.y() + y) * dpr)) !=
                alone.pixel(int(x * dpr), int(y * dpr)))
                return false;
    return !inside.isEmpty();
}

// The plate stands under the header and the page moves down by its room: the header, the page's
// title and its first lines stay in sight, at a wide and a compact width, in both languages and
// at every interface scale.
TEST_F(KnowledgeEditorPageStoreTest, TheRefusedSavesPlateCoversNeitherTheHeaderNorThePage) {
    for (const int width : {1000, 500}) {
        for (const double scale : {1.0, 1.2, 1.25}) {
            for (const QLocale::Language language : {QLocale::English, QLocale::Russian}) {
                SCOPED_TRACE(testing::Message() << width << " px at " << scale << ", "
                                                << QLocale::languageToCode(language).toStdString());
                navigator.resize(width, 700);
                auto *scope = new UiScope;
                scope->setScale(scale);
                scope->setLocale(QLocale(language));
                auto *page = new KnowledgeEditorPage({bloc(), app.clock}, storedRow().toEntity());
                scope->setContent(page);
                navigator.push(scope, {}, RouteTransition::none);
                QCoreApplication::processEvents();
                ASSERT_NO_FATAL_FAILURE(
                    refuseSaveOf(page, documentOf(QStringList(300, QString(1024, u'x')))));
                QCoreApplication::processEvents();

                const QRect plate = page->saveFailurePlate()->geometry();
                const QRect header = page->header()->geometry();
                const QRect editor = page->editor()->geometry();
                EXPECT_FALSE(plate.intersects(header)) << "the plate covers the header";
                EXPECT_FALSE(plate.intersects(editor)) << "the plate covers the page";
                EXPECT_TRUE(plate.top() >= header.bottom() && plate.bottom() < editor.top());
                // The page's title and first lines are painted where they stand.
                EXPECT_TRUE(shownUncovered(page->editor(), QRect(0, 0, editor.width(), 160)));
                EXPECT_TRUE(shownUncovered(page->header(), page->header()->rect()));
                // Beside the plate the page's ground, as in the header's margin.
                const QImage window = navigator.grab().toImage();
                const double dpr = window.devicePixelRatio();
                const auto pixelAt = [&](QPoint inPage) {
                    const QPoint at = page->mapTo(&navigator, inPage) * dpr;
                    return window.pixel(at);
                };
                EXPECT_EQ(pixelAt(QPoint(1, plate.center().y())), pixelAt(QPoint(1, header.center().y())));
            }
        }
    }
}

// Closing the window over a refused save keeps it open with the page, its text and the plate;
// the close asks the store again and ends the window once the page is stored.
TEST_F(KnowledgeEditorPageStoreTest, AWindowClosedOverARefusedSaveStaysOpenUntilThePageIsStored) {
    auto *page = open();
    const QStringList pasted = pastedLines();
    const DocumentPtr document = documentOf(pasted);
    ASSERT_NO_FATAL_FAILURE(refuseSaveOf(page, document));

    EXPECT_FALSE(navigator.close());
    database_test::pumpUntil([&] { return !page->cubit().state().isSaving; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(navigator.isVisible()) << "the window stays rather than dropping the text";
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_TRUE(page->saveFailurePlate()->isVisible());
    EXPECT_EQ(page->cubit().state().document, document);

    setPageLimit("1073741823");
    EXPECT_FALSE(navigator.close());
    ASSERT_TRUE(database_test::pumpUntil([&] { return !navigator.isVisible(); }));
    EXPECT_TRUE(storedRow().content.contains(pasted.last()));
}

// A page covered by others pushed over it (a screen over it in the compact window, a page opened
// from it in a tab) comes back into sight when it holds the window: the pages over it are left
// as Back leaves them, and it shows with its plate.
TEST_F(KnowledgeEditorPageStoreTest, AWindowHeldByACoveredPageUncoversIt) {
    auto *page = open();
    ASSERT_NO_FATAL_FAILURE(refuseSaveOf(page, documentOf(QStringList(300, QString(1024, u'x')))));
    navigator.push(new QLabel(u"Over it"_qs), {}, RouteTransition::none);
    navigator.push(new QLabel(u"Over that"_qs), {}, RouteTransition::none);
    QCoreApplication::processEvents();
    ASSERT_FALSE(page->isVisible());

    EXPECT_FALSE(navigator.close());
    database_test::pumpUntil([&] { return !page->cubit().state().isSaving; });
    QCoreApplication::processEvents();
    EXPECT_TRUE(navigator.isVisible());
    EXPECT_EQ(navigator.depth(), 2);
    EXPECT_EQ(navigator.currentPage(), page);
    EXPECT_TRUE(paintedInWindow(page->saveFailurePlate(), 16));
}

// The plate follows the save also while the page is out of sight (another tab is in front): a
// save that goes through meanwhile leaves no stale plate behind.
TEST_F(KnowledgeEditorPageStoreTest, APlateClearedWhileThePageIsOutOfSightStaysGone) {
    auto *page = open();
    ASSERT_NO_FATAL_FAILURE(refuseSaveOf(page, documentOf(QStringList(300, QString(1024, u'x')))));

    navigator.hide();
    setPageLimit("1073741823");
    page->cubit().setTitle(u"Typed once there was room"_qs);
    app.clock.advance(KnowledgeEditorCubit::kAutoSaveDelay);
    ASSERT_TRUE(database_test::pumpUntil([&] { return !page->cubit().hasUnsavedWork(); }));
    navigator.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->saveFailurePlate()->isVisible());
    EXPECT_EQ(storedRow().title, u"Typed once there was room"_qs);
}

} // namespace

// A page of pictures opened from the list, which holds none of its text, is read once by its id;
// a rename names it from what the editor read, and neither the rename nor the typing brings its
// text into the list, which shows the new preview line.
TEST_F(KnowledgeEditorPageStoreTest, APageOfPicturesOpenedFromTheListIsReadByItsIdAndNeverListed) {
    KnowledgeItemModel album = storedRow();
    album.content = BlockSerializer::serialize(
        *EditorDocument::create({TextBlock::create(u"Photos"_qs, {.id = u"line"_qs}),
                                 ImageBlock::create(u"img"_qs, QString(1 << 20, u'A'))}));
    ASSERT_TRUE(AppFixture::run(database().knowledgeDao().put(album)));
    const auto listed = [&] {
        const auto &items = std::get<KnowledgeLoaded>(bloc().state()).items;
        return *std::find_if(items.cbegin(), items.cend(),
                             [](const KnowledgeItem &item) { return item.id() == "p"; });
    };
    ASSERT_TRUE(database_test::pumpUntil([&] { return listed().preview() == u"Photos"_qs; }));
    EXPECT_FALSE(listed().hasContent());
    auto *page = new KnowledgeEditorPage({bloc(), app.clock}, listed());
    navigator.push(page, {}, RouteTransition::none);
    ASSERT_TRUE(database_test::pumpUntil(
        [&] { return !page->cubit().state().isLoadingContent && !page->editor()->state().isLoading(); }));
    EXPECT_EQ(page->editor()->state().document()->blocks().size(), 3)
        << "the line, the picture, a trailing line";

    page->cubit().setTitle(u"Holiday"_qs);
    app.clock.advance(KnowledgeEditorCubit::kAutoSaveDelay);
    ASSERT_TRUE(database_test::pumpUntil([&] { return listed().title() == u"Holiday"_qs; }));
    EXPECT_EQ(page->cubit().contentReads(), 0) << "the rename read the page again";
    EXPECT_TRUE(storedRow().content == album.content) << "a rename wrote the pictures anew";

    page->editor()->state().activateBlock(u"line"_qs, 6);
    QTest::keyClicks(page->editor(), u" from the trip"_qs);
    app.clock.advance(KnowledgeEditorCubit::kAutoSaveDelay);
    ASSERT_TRUE(database_test::pumpUntil([&] { return listed().preview() == u"Photos from the trip"_qs; }));
    EXPECT_FALSE(listed().hasContent());
    EXPECT_TRUE(storedRow().content.contains(QString(1 << 20, u'A')));
}
