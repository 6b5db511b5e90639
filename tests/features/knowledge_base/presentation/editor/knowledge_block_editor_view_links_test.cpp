/*
 * Checks how links in a page's text react to clicks, drags, hovering and tooltips, depending on
 * whether their block is the live one. Two blocks carry the same text and link: "a" is usually
 * made live, so "b" shows its link read-only. Points on a character come from the editor's own
 * caret rectangles, and a URL handler collects what would be opened.
 */
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "support/hang_guard.h"

#include <QDesktopServices>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Takes the addresses the desktop would open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    // setUrlHandler finds this method by its name, so it has to be a slot of a Q_OBJECT class.
    // That is also why the moc output is included at the end.
    void open(const QUrl &url) { urls.append(url); }
};

// The link covers offsets 4 to 12, end excluded. Offset 6 is the "e" of "the" and lies on it,
// while offset 1 lies in "see", in front of it.
const QString kText = u"see the site now"_qs;
const QString kAddress = u"https://example.com/page"_qs;

// "the site" is a link in both blocks.
BlockList linkedBlocks() {
    const TextMarks marks{TextMark{4, 12, TextMarkType::link, kAddress}};
    return {TextBlock::create(kText, {.id = "a", .marks = marks}),
            TextBlock::create(kText, {.id = "b", .marks = marks})};
}

class EditorLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDesktopServices::setUrlHandler(u"https"_qs, &opened, "open");
        view.resize(1000, 700);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.open(EditorDocument::create(linkedBlocks()), u"Title"_qs);
        view.show();
        view.setFocus();
        QCoreApplication::processEvents();
    }
    // The handler is registered for the whole process, while `opened` goes with the fixture, so it
    // has to be removed before then.
    void TearDown() override { QDesktopServices::unsetUrlHandler(u"https"_qs); }

    // A point on character `offset` of a block, read from the layout painting uses; the block
    // that was live stays live.
    QPoint charPoint(const QString &blockId, int offset) {
        // Measuring works by activating the block at `offset` and at `offset + 1` and reading the
        // two carets, so both offsets must exist in the text. The live block is restored
        // afterwards, but with its caret at 0 and not where it was.
        const auto live = view.state().liveBlockId();
        view.state().activateBlock(blockId, offset);
        const double left = view.caretRect()->center().x();
        view.state().activateBlock(blockId, offset + 1);
        const auto caret = *view.caretRect();
        if (live) {
            view.state().activateBlock(*live, 0);
        } else {
            view.state().deactivate();
        }
        // A quarter into the character: on it, and nearer its start than its end.
        return QPointF((3 * left + caret.center().x()) / 4, caret.center().y()).toPoint();
    }
    void hover(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        QMouseEvent move(QEvent::MouseMove, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(&view, &move);
    }

    OpenedUrls opened;
    ManualClock clock;
    KnowledgeBlockEditorView view{clock};
};

} // namespace

TEST_F(EditorLinksTest, AClickOpensALinkShownReadOnlyAndCtrlClickOneBeingEdited) {
    // `offset` is the character clicked and `opens` tells whether the address must reach the
    // handler. A click that opens a read-only link leaves "a" live, while one on plain text of "b"
    // makes "b" live.
    struct Case {
        const char *name;
        QString block;
        int offset;
        Qt::KeyboardModifiers modifiers;
        bool opens;
        // The block live after the click.
        QString live;
    };
    const Case cases[] = {
        {"read-only link", "b", 6, {}, true, "a"},
        {"read-only link with Ctrl", "b", 6, Qt::ControlModifier, true, "a"},
        {"read-only text beside the link", "b", 1, {}, false, "b"},
        {"edited link: the caret goes there", "a", 6, {}, false, "a"},
        {"edited link with Ctrl", "a", 6, Qt::ControlModifier, true, "a"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have made "b" live, so "a" is activated again before the click.
        // charPoint() then keeps it live while it measures.
        view.state().activateBlock(u"a"_qs, 0);
        opened.urls.clear();
        QTest::mouseClick(&view, Qt::LeftButton, c.modifiers, charPoint(c.block, c.offset));
        EXPECT_EQ(opened.urls, c.opens ? QList<QUrl>{QUrl(kAddress)} : QList<QUrl>{});
        EXPECT_EQ(view.state().liveBlockId(), c.live);
    }
}

TEST_F(EditorLinksTest, ADragFromALinkShownReadOnlySelectsItsTextAndOpensNothing) {
    view.state().activateBlock(u"a"_qs, 0);
    const QPoint from = charPoint(u"b"_qs, 5);
    const QPoint to = charPoint(u"b"_qs, 14);
    QTest::mousePress(&view, Qt::LeftButton, {}, from);
    // Two pixels are too few to count as a drag. Only the longer move to offset 14 starts the
    // selection, which must still begin at 5, where the button went down, and not where the drag
    // was noticed.
    QTest::mouseMove(&view, from + QPoint(2, 0));
    EXPECT_EQ(view.state().liveBlockId(), u"a"_qs) << "a small move is still a click";
    QTest::mouseMove(&view, to);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, to);
    EXPECT_TRUE(opened.urls.isEmpty());
    ASSERT_EQ(view.state().liveBlockId(), u"b"_qs);
    const auto selection = view.state().liveController()->selection();
    EXPECT_EQ(selection.start(), 5);
    EXPECT_GE(selection.end(), 14);
}

TEST_F(EditorLinksTest, ThePointingHandShowsOnlyWhereAClickOpens) {
    view.state().activateBlock(u"a"_qs, 0);
    struct Case {
        const char *name;
        QString block;
        int offset;
        Qt::KeyboardModifiers modifiers;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {"read-only link", "b", 6, {}, Qt::PointingHandCursor},
        {"read-only text", "b", 1, {}, Qt::IBeamCursor},
        {"edited link", "a", 6, {}, Qt::IBeamCursor},
        {"edited link with Ctrl", "a", 6, Qt::ControlModifier, Qt::PointingHandCursor},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        hover(charPoint(c.block, c.offset), c.modifiers);
        EXPECT_EQ(view.cursor().shape(), c.shape);
    }
    // Ctrl pressed and released over a resting pointer switches the hand on and off.
    const QPoint over = charPoint(u"a"_qs, 6);
    // From here on only keys are sent, so the editor has to learn from the platform where the
    // pointer rests. Where setPos has no effect this part cannot run, and the test is skipped
    // after the table above has been checked.
    hover(over);
    QCursor::setPos(view.mapToGlobal(over));
    if (view.mapFromGlobal(QCursor::pos()) != over) GTEST_SKIP() << "this platform does not move the pointer";
    QTest::keyPress(&view, Qt::Key_Control);
    EXPECT_EQ(view.cursor().shape(), Qt::PointingHandCursor);
    QTest::keyRelease(&view, Qt::Key_Control);
    EXPECT_EQ(view.cursor().shape(), Qt::IBeamCursor);
}

TEST_F(EditorLinksTest, ALinkBeingEditedSaysInItsTooltipThatCtrlClickOpensIt) {
    view.state().activateBlock(u"a"_qs, 0);
    const auto tooltipAt = [&](QPoint at) {
        // A hidden tip lingers a moment before it goes.
        QToolTip::hideText();
        // Waits until the old tip is gone, because otherwise the isVisible() below could report it
        // as the answer to the new event. An empty result means that no tip was shown.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, test_support::kHangGuardMs));
        QHelpEvent help(QEvent::ToolTip, at, view.mapToGlobal(at));
        QCoreApplication::sendEvent(&view, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tooltipAt(charPoint(u"a"_qs, 6)), u"Ctrl+click to open the link"_qs);
    EXPECT_EQ(tooltipAt(charPoint(u"a"_qs, 1)), QString());
    EXPECT_EQ(tooltipAt(charPoint(u"b"_qs, 6)), QString()) << "a click opens it; nothing to explain";
    view.setLocale(QLocale(QLocale::Russian));
    // Lets the editor handle the change of language before the tip is asked for again.
    QCoreApplication::processEvents();
    EXPECT_EQ(tooltipAt(charPoint(u"a"_qs, 6)), u"Ctrl+щелчок открывает ссылку"_qs);
    // The tooltip belongs to the application and not to the view, so it is hidden before the next
    // test starts.
    QToolTip::hideText();
}

#include "knowledge_block_editor_view_links_test.moc"
