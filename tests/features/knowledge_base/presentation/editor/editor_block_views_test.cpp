/*
 * Checks how the block editor hosts custom row views and how it shares keys, presses and changes
 * with them. A recording view replaces the standard one for image blocks and writes what it
 * receives to a record shared with the test. A press makes a block active and sends keys to its
 * view first; keys the view refuses go on to the editor. Further tests cover when row widgets are
 * made and dropped, the hooks on live text, and page lines that open on a click. Documents are
 * opened through the fixture, which registers the recording view beforehand.
 */
#include "features/knowledge_base/presentation/editor/editor_block_views.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What the test views saw, shared between the test and the views the factory makes.
struct Record {
    int paints = 0;
    QList<QPointF> presses;
    QStringList keys;
    int widgetsMade = 0;
    int widgetPresses = 0;
    QList<BlockPtr> widgetBlocks;
    int deactivations = 0;
};

// Does nothing but report to the record: the blocks it is given and the presses that reach it.
class RecordingRowWidget final : public BlockRowWidget {
public:
    RecordingRowWidget(Record &record, QWidget *parent) : BlockRowWidget(parent), m_record(record) {}
    void setBlock(const BlockPtr &block) override { m_record.widgetBlocks << block; }

protected:
    // The base handler is not called, so the press stays accepted and Qt does not pass it on to
    // the parent.
    void mousePressEvent(QMouseEvent *) override { ++m_record.widgetPresses; }

private:
    // Refers to the fixture's record, which has to outlive the widget.
    Record &m_record;
};

// An image view of 60 px that takes presses, edits its block on keys and may want a widget.
class RecordingRowView final : public BlockRowView {
public:
    RecordingRowView(Record &record, WidgetPolicy policy) : m_record(record), m_policy(policy) {}
    // The height goes through the view's scaling, so the laid out row is 60 times the scale, not a
    // fixed 60 pixels.
    double heightForWidth(const BlockRowContext &context, double) const override {
        return context.view.px(60);
    }
    // A const method can still count here, since constness does not extend to the object behind a
    // reference member.
    void paint(QPainter &, const QRectF &, const BlockRowContext &) const override { ++m_record.paints; }
    WidgetPolicy widgetPolicy(const BlockRowContext &) const override { return m_policy; }
    BlockRowWidget *createWidget(const BlockRowContext &, QWidget *parent) const override {
        ++m_record.widgetsMade;
        return new RecordingRowWidget(m_record, parent);
    }
    // Returning true claims the press. The position is relative to the block's own top left
    // corner, not to the editor.
    bool mousePress(const BlockPointerEvent &event, const BlockRowContext &) override {
        m_record.presses << event.position;
        return true;
    }
    // The return value decides who handles the key: false hands it to the editor, true ends it
    // here. Refused keys return before they are recorded, so the list holds just what the view
    // took.
    bool keyPress(QKeyEvent *event, const BlockRowContext &context) override {
        const auto *image = context.block->as<ImageBlock>();
        if (event->key() == Qt::Key_Escape || (event->modifiers() & Qt::ControlModifier)) return false;
        m_record.keys << event->text();
        if (event->key() == Qt::Key_Delete) {
            context.host.onDelete(context.block->id());
        } else if (event->key() == Qt::Key_S) {
            // The flag marks a structural change, which becomes an undo step at once. S has its
            // own branch so that a test can trigger one; other characters pass false and count as
            // typing.
            context.host.onChanged(image->copyWith(image->data() + u"s"_qs), true);
        } else if (!event->text().isEmpty()) {
            context.host.onChanged(image->copyWith(image->data() + event->text()), false);
        }
        return true;
    }
    void deactivated(const BlockRowContext &) override { ++m_record.deactivations; }

private:
    Record &m_record;
    WidgetPolicy m_policy;
};

// Looks the block up by id on each call, because an edit puts a changed copy in the document and
// an older pointer would show old data. Meant for image blocks: a found block is used as one
// without a check.
QString dataOf(const DocumentPtr &document, const QString &id) {
    const auto path = BlockTree::pathOf(*document, id);
    if (!path) return u"<gone>"_qs;
    return BlockTree::blockAt(*document, *path)->as<ImageBlock>()->data();
}

class EditorBlockViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed size keeps the number of rows on screen predictable, which the widget counts
        // rely on.
        view.resize(1000, 700);
        // Qt treats the view as shown, with layout and visibility working, but no window appears.
        view.setAttribute(Qt::WA_DontShowOnScreen);
    }
    void open(BlockList blocks, BlockRowView::WidgetPolicy policy) {
        // Starts from the standard views and changes the one for images, so text and page lines
        // keep their normal behaviour.
        auto factory = BlockRowViewFactory::standard();
        factory.add(BlockKind::image,
                    [this, policy] { return std::make_unique<RecordingRowView>(record, policy); });
        view.setBlockRowViews(std::move(factory));
        view.open(EditorDocument::create(std::move(blocks)), u"Title"_qs);
        view.show();
        view.setFocus();
        QCoreApplication::processEvents();
    }
    QRectF rectOf(const QString &id) {
        const auto rect = view.blockViews().blockRect(id);
        // A failure here does not stop the test, as a fatal assertion cannot be used in a function
        // that returns a value. The caller then gets an empty rectangle.
        EXPECT_TRUE(rect) << id.toStdString();
        return rect.value_or(QRectF());
    }
    // Positions are rounded to whole pixels, so checks on the received position need a tolerance
    // of 1.
    void press(QPointF at) {
        QTest::mousePress(&view, Qt::LeftButton, {}, at.toPoint());
        QTest::mouseRelease(&view, Qt::LeftButton, {}, at.toPoint());
    }

    // Declared before the view, as is the clock, so both still exist while the view and its rows
    // are torn down.
    Record record;
    ManualClock clock;
    KnowledgeBlockEditorView view{clock};
};

} // namespace

TEST_F(EditorBlockViewsTest, ARegisteredViewIsLaidOutPaintedAndTakesPressesKeysAndChanges) {
    open({TextBlock::create(u"Above"_qs, {.id = u"a"_qs}), ImageBlock::create(u"img"_qs, u"d"_qs)},
         BlockRowView::WidgetPolicy::never);
    view.repaint();
    EXPECT_GT(record.paints, 0);
    const QRectF rect = rectOf(u"img"_qs);
    EXPECT_DOUBLE_EQ(rect.height(), view.scale() * 60);

    // Puts the caret in the text first, so that the press on the image has something to take the
    // keys from.
    view.state().activateBlock(u"a"_qs, 0);
    press(rect.topLeft() + QPointF(10, 20));
    ASSERT_EQ(record.presses.size(), 1);
    EXPECT_NEAR(record.presses.at(0).x(), 10, 1);
    EXPECT_NEAR(record.presses.at(0).y(), 20, 1);
    // The pressed block has the keys now; the text caret is gone.
    EXPECT_EQ(view.blockViews().activeId(), u"img"_qs);
    EXPECT_FALSE(view.state().liveBlockId());

    // The baseline for the undo steps: typing must leave the count as it is, the structural change
    // must add one.
    const auto steps = view.state().history().undoStack().size();
    QTest::keyClicks(&view, u"xy"_qs);
    EXPECT_EQ(dataOf(view.state().document(), u"img"_qs), u"dxy"_qs);
    // Typing-like changes are one snapshot later; a structural one is a step at once.
    EXPECT_EQ(view.state().history().undoStack().size(), steps);
    QTest::keyClick(&view, Qt::Key_S, Qt::ShiftModifier);
    EXPECT_EQ(dataOf(view.state().document(), u"img"_qs), u"dxys"_qs);
    EXPECT_EQ(view.state().history().undoStack().size(), steps + 1);
    // Keys the view leaves alone reach the editor: undo takes the step back.
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    // One undo goes from "dxys" past "dxy" straight to "d": the two typed letters and the
    // structural change share the single step added above.
    EXPECT_EQ(dataOf(view.state().document(), u"img"_qs), u"d"_qs);

    // Escape the view does not take makes the block inactive; keys go back to the editor.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.blockViews().activeId());
    EXPECT_EQ(record.deactivations, 1);
    // No block is active and no text is live now, so the recording view must not see this key.
    QTest::keyClick(&view, Qt::Key_Q);
    EXPECT_FALSE(record.keys.contains(u"q"_qs));

    // Makes the image active again, as Escape ended that. Delete then goes to the view, which asks
    // its host to remove the block, and the active id must go with it.
    press(rectOf(u"img"_qs).center());
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(dataOf(view.state().document(), u"img"_qs), u"<gone>"_qs);
    EXPECT_FALSE(view.blockViews().activeId());
}

TEST_F(EditorBlockViewsTest, ActivatingTextTakesTheKeysBackFromABlockView) {
    open({TextBlock::create(u"Text"_qs, {.id = u"a"_qs}), ImageBlock::create(u"img"_qs, u"d"_qs)},
         BlockRowView::WidgetPolicy::never);
    press(rectOf(u"img"_qs).center());
    ASSERT_EQ(view.blockViews().activeId(), u"img"_qs);
    // Offset 4 is the end of "Text", so the typed mark lands there. The image's data stays "d",
    // which shows that its view no longer gets keys.
    view.state().activateBlock(u"a"_qs, 4);
    EXPECT_FALSE(view.blockViews().activeId());
    QTest::keyClicks(&view, u"!"_qs);
    EXPECT_EQ(view.state().document()->blocks().at(0)->as<TextBlock>()->text(), u"Text!"_qs);
    EXPECT_EQ(dataOf(view.state().document(), u"img"_qs), u"d"_qs);
}

TEST_F(EditorBlockViewsTest, WidgetsLieOnlyOverRowsOnScreenAndFollowTheirBlocks) {
    BlockList blocks;
    for (int i = 0; i < 2000; ++i)
        blocks << ImageBlock::create(u"img%1"_qs.arg(i), u"d"_qs);
    open(blocks, BlockRowView::WidgetPolicy::whileVisible);
    // Never one per block: only the rows near the viewport have one.
    EXPECT_GT(view.blockViews().widgetCount(), 0);
    // At a scale of 1, a height of 700 holds about twelve rows of 60, so 30 leaves room for rows
    // near the edges yet is far below 2000.
    EXPECT_LT(view.blockViews().widgetCount(), 30);
    auto *first = view.blockViews().widgetFor(u"img0"_qs);
    ASSERT_NE(first, nullptr);
    // Widgets have whole-pixel geometry, so the row's rectangle is widened to the smallest integer
    // one that contains it.
    EXPECT_EQ(first->geometry(), rectOf(u"img0"_qs).toAlignedRect());

    view.scrollTo(view.documentLayout().rowTop(1000));
    // The widget of a row that was scrolled away is dropped, not just hidden, or the count would
    // grow with scrolling.
    EXPECT_EQ(view.blockViews().widgetFor(u"img0"_qs), nullptr);
    EXPECT_LT(view.blockViews().widgetCount(), 30);
    auto *middle = view.blockViews().widgetFor(u"img1000"_qs);
    ASSERT_NE(middle, nullptr);
    EXPECT_TRUE(middle->isVisible());
    EXPECT_EQ(middle->geometry(), rectOf(u"img1000"_qs).toAlignedRect());

    // A change of its block (here through the editor) reaches the widget.
    const auto *image = view.state().document()->blocks().at(1000)->as<ImageBlock>();
    view.blockViews().onChanged(image->copyWith(u"new"_qs), true);
    ASSERT_FALSE(record.widgetBlocks.isEmpty());
    // The record is shared by all the row widgets and also holds the blocks they were given
    // earlier, so the latest entry is the one to check.
    EXPECT_EQ(record.widgetBlocks.last()->as<ImageBlock>()->data(), u"new"_qs);
}

TEST_F(EditorBlockViewsTest, AWidgetWhileActiveIsMadeByThePressThatItReceivesAndGoesWithEscape) {
    open({TextBlock::create(u"Text"_qs, {.id = u"a"_qs}), ImageBlock::create(u"img"_qs, u"d"_qs)},
         BlockRowView::WidgetPolicy::whileActive);
    EXPECT_EQ(view.blockViews().widgetCount(), 0);
    // The press is sent to the editor, at a time when no widget exists. The one press counted
    // below therefore had to be handed on to the widget made during it.
    press(rectOf(u"img"_qs).center());
    ASSERT_NE(view.blockViews().widgetFor(u"img"_qs), nullptr);
    EXPECT_EQ(record.widgetsMade, 1);
    EXPECT_EQ(record.widgetPresses, 1);
    // The recording view refuses Escape, so the editor makes the block inactive, and with this
    // policy its widget goes too.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(view.blockViews().widgetFor(u"img"_qs), nullptr);
}

TEST_F(EditorBlockViewsTest, TheLiveTextHooksSeeKeysFirstAndEveryChange) {
    open({TextBlock::create(u"Hi"_qs, {.id = u"a"_qs, .type = TextBlockType::heading2})},
         BlockRowView::WidgetPolicy::never);
    QStringList seen;
    view.setLiveTextKeyHook([&](QKeyEvent *event, const LiveTextInfo &live) {
        seen << u"key:"_qs + event->text() + u"@"_qs + live.blockId;
        // True keeps the key from the text. Here that is the slash; other keys are noted and let
        // through.
        return event->text() == u"/"_qs;
    });
    std::optional<LiveTextInfo> last;
    int changes = 0;
    view.setLiveTextChangeHook([&](const std::optional<LiveTextInfo> &live) {
        last = live;
        ++changes;
    });
    view.state().activateBlock(u"a"_qs, 2);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->type, TextBlockType::heading2);
    EXPECT_TRUE(last->isTopLevel);
    EXPECT_FALSE(last->caretRect.isEmpty());

    QTest::keyClicks(&view, u"/x"_qs);
    EXPECT_EQ(seen, (QStringList{u"key:/@a"_qs, u"key:x@a"_qs}));
    // The hook took the slash; the letter reached the text.
    EXPECT_EQ(view.state().document()->blocks().at(0)->as<TextBlock>()->text(), u"Hix"_qs);
    // The controller reported to the hook follows the typing, so its text matches the document's.
    EXPECT_EQ(last->controller->logicalText(), u"Hix"_qs);
    const int before = changes;
    QTest::keyClick(&view, Qt::Key_Left);
    // Moving the caret changes no text but must still be reported. How many calls one move causes
    // is left open.
    EXPECT_GT(changes, before);
    // The caret stood at 3, after "Hix", and one step left makes it 2.
    EXPECT_EQ(last->controller->logicalCaret(), 2);

    view.state().deactivate();
    // The end of live text is reported too, by a call with no value.
    EXPECT_FALSE(last);
}

TEST_F(EditorBlockViewsTest, ASubPageLineOpensOnAClickNotOnThePress) {
    open({TextBlock::create(u"Above"_qs, {.id = u"a"_qs}),
          PageRefBlock::create(u"ref"_qs, u"child"_qs, u"Child"_qs, std::nullopt)},
         BlockRowView::WidgetPolicy::never);
    QStringList opened;
    QObject::connect(&view, &KnowledgeBlockEditorView::subPageActivated, &view,
                     [&](const QString &id) { opened << id; });
    const QRectF line = rectOf(u"ref"_qs);
    QTest::mousePress(&view, Qt::LeftButton, {}, line.center().toPoint());
    // Checked between press and release, since afterwards it could not be told which of them
    // opened the page.
    EXPECT_TRUE(opened.isEmpty()) << "opened on the press";
    QTest::mouseRelease(&view, Qt::LeftButton, {}, line.center().toPoint());
    // The signal carries the id of the line's block, "ref", and not that of the page it points to,
    // "child".
    EXPECT_EQ(opened, QStringList{u"ref"_qs});

    // Pressed, then carried off the line before the release: no click.
    QTest::mousePress(&view, Qt::LeftButton, {}, line.center().toPoint());
    // The pointer ends 40 pixels below the line's lower edge, so the release falls outside the
    // line and the count stays at 1.
    QTest::mouseMove(&view, line.bottomLeft().toPoint() + QPoint(0, 40));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, line.bottomLeft().toPoint() + QPoint(0, 40));
    EXPECT_EQ(opened.size(), 1);
}
