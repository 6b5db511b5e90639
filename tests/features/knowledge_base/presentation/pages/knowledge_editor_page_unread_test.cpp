// A page of pictures opened from the list, which holds none of its text, over the real store:
// while its text is being read, after the read failed, and when the text read is not a page the
// editor can show, nothing the page offers may build on the text it does not hold. Each action is
// taken then, the page is left, and the stored text is the same byte for byte; what is not the
// text (the title, star, icon, tags, width, graph) is stored as usual.
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page_rig.h"

#include "core/database/daos/knowledge_dao.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_header.h"
#include "support/shown_notices.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace {

const QString kAlbum = QStringLiteral("album");

// A page as the editor stores a photo: a line of text and 1.4 million characters of picture.
QString pictureContent() {
    QByteArray picture(1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
    return QStringLiteral(R"({"version":1,"blocks":[{"type":"text","id":"t","text":"Holiday photos"},)"
                          R"({"type":"image","id":"i","data":"%1"}]})")
        .arg(QString::fromLatin1(picture.toBase64()));
}

QByteArray pngBytes() {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QWidget *modeButton(KnowledgeEditorPage &page) {
    return page.header()->findChild<QWidget *>(u"KnowledgeEditorMode"_qs);
}

class KnowledgeEditorPageUnreadTest : public KnowledgeEditorPageRig {
protected:
    void SetUp() override {
        app.initLocator();
        m_pictures = pictureContent();
        ASSERT_TRUE(watchAndShow());
    }

    std::optional<KnowledgeItem> listed() {
        if (const auto *loaded = std::get_if<KnowledgeLoaded>(&bloc().state()))
            for (const KnowledgeItem &item : loaded->items)
                if (item.id() == kAlbum) return item;
        return std::nullopt;
    }
    KnowledgeItemModel storedRow() { return KnowledgeEditorPageRig::storedRow(kAlbum); }
    // The album as it starts every case, stamped now so that the list takes it anew.
    void storeTheAlbum(const QString &content) {
        app.clock.advance(1min);
        const KnowledgeItemModel album{.id = kAlbum,
                                       .title = u"Album"_qs,
                                       .content = content,
                                       .createdAt = app.clock.now().addDays(-2),
                                       .updatedAt = app.clock.now(),
                                       .sortOrder = 0};
        ASSERT_TRUE(AppFixture::run(database().knowledgeDao().put(album)));
        ASSERT_TRUE(
            database_test::pumpUntil([&] { return listed() && listed()->updatedAt() == album.updatedAt; }));
    }
    // The page opened from the list, as the knowledge base opens it.
    KnowledgeEditorPage *open() {
        auto *page = new KnowledgeEditorPage({bloc(), app.clock}, *listed());
        navigator.push(page, {}, RouteTransition::none);
        QCoreApplication::processEvents();
        return page;
    }
    void leave() {
        // Whatever the page still meant to save is due by now.
        app.clock.advance(KnowledgeEditorCubit::kLongestUnsaved);
        QCoreApplication::processEvents();
        navigator.pop();
        ASSERT_TRUE(database_test::pumpUntil([&] { return navigator.depth() == 1; }));
        database_test::pumpUntil([&] { return bloc().pendingWrites().count() == 0; });
        database_test::settle(database());
    }
    // Under another name the pages' table cannot be read: a read of a page fails.
    bool renameTable(const QString &from, const QString &to) {
        const QByteArray sql = "ALTER TABLE " + from.toUtf8() + " RENAME TO " + to.toUtf8();
        return bool(execute(sql));
    }
    ShownNotices notices;
    QString m_pictures;
};

struct Action {
    const char *name;
    std::function<void(KnowledgeEditorPage &page)> act;
    // What the page stores of it; none for an action on the text, which must store nothing.
    std::function<void(const KnowledgeItemModel &row)> stored = {};
    // Refused by the page's holder only while it does not know the text: once the text is read,
    // a whole text given to the holder replaces it, whatever the editor could make of it.
    bool onUnknownTextOnly = false;
};

void pressKeys(KnowledgeBlockEditorView *editor,
               std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys) {
    editor->setFocus();
    for (const auto &[key, modifiers] : keys)
        QTest::keyClick(editor, key, modifiers);
}

const Action kActions[] = {
    {"the mode button clicked",
     [](KnowledgeEditorPage &page) {
         QWidget *mode = modeButton(page);
         QTest::mouseClick(mode, Qt::LeftButton, {}, mode->rect().center());
     }},
    {"the mode button pressed by its key",
     [](KnowledgeEditorPage &page) {
         QWidget *mode = modeButton(page);
         mode->setFocus();
         QTest::keyClick(mode, Qt::Key_Space);
     }},
    {"the mode switched on the page's holder",
     [](KnowledgeEditorPage &page) { page.cubit().toggleEditorMode(); }},
    {"undo and redo by their keys",
     [](KnowledgeEditorPage &page) {
         pressKeys(page.editor(), {{Qt::Key_Z, Qt::ControlModifier},
                                   {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
                                   {Qt::Key_Y, Qt::ControlModifier}});
     }},
    {"undo and redo asked of the editor",
     [](KnowledgeEditorPage &page) {
         page.editor()->state().undo();
         page.editor()->state().redo();
     }},
    {"a picture and text pasted",
     [](KnowledgeEditorPage &page) {
         auto *mime = new QMimeData;
         mime->setData(u"image/png"_qs, pngBytes());
         mime->setText(u"pasted"_qs);
         QGuiApplication::clipboard()->setMimeData(mime);
         pressKeys(page.editor(), {{Qt::Key_V, Qt::ControlModifier}});
     }},
    {"a click into the body, a slash command and typing",
     [](KnowledgeEditorPage &page) {
         KnowledgeBlockEditorView *editor = page.editor();
         QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() / 2, editor->height() - 40));
         QTest::keyClicks(editor, u"/divider"_qs);
         pressKeys(editor, {{Qt::Key_Return, {}}});
         QTest::keyClicks(editor, u"typed"_qs);
         pressKeys(editor, {{Qt::Key_Return, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Backspace, {}}});
     }},
    {"everything selected and deleted",
     [](KnowledgeEditorPage &page) {
         pressKeys(page.editor(),
                   {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_Delete, {}}, {Qt::Key_Backspace, {}}});
         page.editor()->state().selectAllBlocks();
         page.editor()->state().deleteSelectedBlocks();
     }},
    {"blocks inserted by the commands, a database among them",
     [](KnowledgeEditorPage &page) {
         auto &editor = page.editor()->state();
         for (const InsertBlockType type :
              {InsertBlockType::divider, InsertBlockType::toggle, InsertBlockType::database,
               InsertBlockType::subPage, InsertBlockType::image})
             editor.insertBlockAtEnd(type);
         editor.insertBlockAtIndex(InsertBlockType::table, 0);
         editor.insertImage(pngBytes());
         editor.focusTrailingLine();
         editor.setShowTitle(false);
     }},
    {"a whole text given to the page's holder",
     [](KnowledgeEditorPage &page) {
         const auto given = EditorDocument::create({TextBlock::create(u"Given whole"_qs)});
         page.cubit().setDocument(given);
         page.cubit().setContent(BlockSerializer::serialize(*given));
     },
     {},
     true},
    {"the title typed",
     [](KnowledgeEditorPage &page) {
         page.editor()->focusTitle();
         QTest::keyClick(page.editor(), Qt::Key_End);
         QTest::keyClicks(page.editor(), u" of the trip"_qs);
     },
     [](const KnowledgeItemModel &row) { EXPECT_EQ(row.title, u"Album of the trip"_qs); }},
    {"the title clicked and typed",
     [](KnowledgeEditorPage &page) {
         KnowledgeBlockEditorView *editor = page.editor();
         QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() / 2, 50));
         EXPECT_TRUE(editor->isTitleLive());
         QTest::keyClick(editor, Qt::Key_End);
         QTest::keyClicks(editor, u" 2024"_qs);
         pressKeys(editor, {{Qt::Key_Backspace, {}}, {Qt::Key_Return, {}}});
         QTest::keyClicks(editor, u"5"_qs);
     },
     [](const KnowledgeItemModel &row) { EXPECT_EQ(row.title, u"Album 2025"_qs); }},
    {"starred, given an icon and tags, made full width and left out of the graph",
     [](KnowledgeEditorPage &page) {
         page.cubit().toggleFavorite();
         page.cubit().setIcon(u"camera"_qs);
         page.cubit().setTags({u"trip"_qs});
         page.cubit().setFullWidth(true);
         page.cubit().setHideFromGraph(true);
     },
     [](const KnowledgeItemModel &row) {
         EXPECT_TRUE(row.isFavorite);
         EXPECT_EQ(row.iconName, u"camera"_qs);
         EXPECT_EQ(row.tagIds, QStringList{u"trip"_qs});
         EXPECT_TRUE(row.isFullWidth);
         EXPECT_TRUE(row.hideFromGraph);
     }},
};

} // namespace

// Every action while the read waits for the writes before it (held here as a slow write holds
// it), then the read lands and the page is left; every action after the read failed; and every
// action on a page whose stored text is JSON of another shape, shown as stored. Only what is not
// the text is stored; the text is the page's, byte for byte.
TEST_F(KnowledgeEditorPageUnreadTest, NoActionWritesThePagesTextBeforeItWasRead) {
    enum class When { read, readFails, wrongShape };
    const QString wrongShape =
        uR"({"version":1,"blocks":{"type":"text","id":"t","text":"Holiday photos"}})"_qs;
    for (const When when : {When::read, When::readFails, When::wrongShape}) {
        const QString stored = when == When::wrongShape ? wrongShape : m_pictures;
        for (const Action &action : kActions) {
            if (when == When::wrongShape && action.onUnknownTextOnly) continue;
            SCOPED_TRACE(std::string(action.name) + (when == When::readFails    ? ", after the read failed"
                                                     : when == When::wrongShape ? ", of another shape"
                                                                                : ", while it is read"));
            ASSERT_NO_FATAL_FAILURE(storeTheAlbum(stored));
            const qsizetype earlier = notices.count();
            KnowledgeEditorPage *page = nullptr;
            if (when == When::wrongShape) {
                page = open();
                ASSERT_TRUE(database_test::pumpUntil([&] { return page->editor()->state().isUnreadable(); }));
                EXPECT_FALSE(modeButton(*page)->isEnabled()) << "the mode can be switched on a page not read";
                action.act(*page);
            } else if (when == When::readFails) {
                ASSERT_TRUE(renameTable(u"knowledge_items"_qs, u"away"_qs));
                page = open();
                ASSERT_TRUE(
                    database_test::pumpUntil([&] { return page->cubit().state().loadFailure.has_value(); }));
                ASSERT_TRUE(renameTable(u"away"_qs, u"knowledge_items"_qs));
                EXPECT_EQ(notices.since(earlier), QStringList{u"Failed to load entries"_qs});
                EXPECT_FALSE(modeButton(*page)->isEnabled())
                    << "the mode can be switched on a page never read";
                action.act(*page);
            } else {
                PendingWrites::Ticket slowWrite = bloc().pendingWrites().begin();
                page = open();
                ASSERT_TRUE(page->cubit().state().isLoadingContent);
                EXPECT_FALSE(modeButton(*page)->isEnabled())
                    << "the mode can be switched before the text is read";
                action.act(*page);
                QCoreApplication::processEvents();
                slowWrite = {};
                ASSERT_TRUE(database_test::pumpUntil([&] {
                    return !page->cubit().state().isLoadingContent && !page->editor()->state().isLoading();
                }));
                EXPECT_TRUE(modeButton(*page)->isEnabled());
                EXPECT_TRUE(page->cubit().state().contentText() == m_pictures)
                    << "the page does not show its text";
            }
            ASSERT_NO_FATAL_FAILURE(leave());
            const KnowledgeItemModel row = storedRow();
            EXPECT_TRUE(row.content == stored) << "the page now holds " << row.content.size()
                                               << " characters: " << row.content.left(200).toStdString();
            if (action.stored) action.stored(row);
        }
    }
}
