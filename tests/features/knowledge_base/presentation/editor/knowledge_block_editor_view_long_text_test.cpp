// A paragraph long enough to be laid out in pieces, edited, clicked and painted through the view.
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/text_block.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Random words of one to ten letters with a space after each, cut to exactly `length` characters,
// so the end may fall inside a word. The fixed seed and the plain modulo give the same text in
// each run, so a failing line number can be reproduced.
QString prose(int length) {
    std::mt19937 random(17);
    QString text;
    while (text.size() < length) {
        for (int i = 1 + int(random() % 10); i > 0; --i)
            text += QChar(u'a' + int(random() % 26));
        text += u' ';
    }
    return text.left(length);
}

// Delivers each character as its own key press, handled before the next is sent. The key code is
// unknown, so the character reaches the widget through the event's text alone; no releases are
// sent.
void type(QWidget *target, const QString &text) {
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QCoreApplication::sendEvent(target, &press);
    }
}

class KnowledgeBlockEditorViewLongTextTest : public ::testing::Test {
protected:
    // Takes the view as a parameter because the first test opens a second one for comparison. The
    // size is set before the document, and the events are run last so that layout and focus have
    // settled when a test goes on.
    void open(KnowledgeBlockEditorView &target, const DocumentPtr &document) {
        target.resize(1000, 700);
        target.setAttribute(Qt::WA_DontShowOnScreen);
        target.open(document, u"Title"_qs);
        target.show();
        target.setFocus();
        QCoreApplication::processEvents();
    }
    // Returns the row's index and a pointer into the layout's own row. Editing may change that
    // row, so the pointer is fetched again after the keys of each case.
    std::pair<int, const BlockTextBox *> longBox(KnowledgeBlockEditorView &target) {
        auto &layout = target.documentLayout();
        const auto found = layout.findTextBox(u"long"_qs);
        EXPECT_TRUE(found);
        return {found->first, &layout.row(found->first).texts[found->second]};
    }

    // Declared before the view, which is constructed from it and destroyed before it.
    ManualClock clock;
    KnowledgeBlockEditorView view{clock};
};

// Keys at the start, in the middle and at the end lay out again only the pieces they touch; the
// lines, the caret and a click anywhere in the paragraph are where a freshly opened page has them.
TEST_F(KnowledgeBlockEditorViewLongTextTest, EditsAndClicksMatchAFreshlyOpenedPage) {
    // The test's own model of the paragraph. It carries over from case to case, as the view's
    // document does.
    QString expected = prose(30'000);
    open(view, EditorDocument::create({TextBlock::create(u"Before"_qs, {.id = "a"}),
                                       TextBlock::create(expected, {.id = "long"}),
                                       TextBlock::create(u"After"_qs, {.id = "b"})}));
    struct Case {
        const char *name;
        int caret;
        QString typed;
    };
    // The order matters: 30'000 is the end of the paragraph only until the first case has added
    // its three characters.
    const Case cases[] = {
        {"at_end", 30'000, u"x yz"_qs},
        {"at_start", 0, u"wide words "_qs},
        {"in_middle", 15'000, u"q"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        view.state().activateBlock(u"long"_qs, c.caret);
        type(&view, c.typed);
        QTest::keyClick(&view, Qt::Key_Backspace);
        // The Backspace took the last typed character, so the model gets the rest: "x yz" leaves
        // "x y", with the caret at 30'003. For "q" nothing is left and the text is as before,
        // though its lines were laid out twice.
        expected.insert(c.caret, c.typed.chopped(1));
        const int caret = c.caret + int(c.typed.size()) - 1;

        const auto [row, box] = longBox(view);
        ASSERT_EQ(box->layout->text(), expected);
        // With fewer pieces the edits would not show whether the untouched ones were kept and
        // moved correctly.
        ASSERT_GT(box->layout->pieceCount(), 2);
        // Laid out in one go with the formats and style of the edited layout, so that a difference
        // can come only from the way the edits were applied.
        const auto fresh = ParagraphLayout::create(expected, box->layout->formats(), box->layout->style());
        ASSERT_EQ(box->layout->lineCount(), fresh->lineCount());
        for (int i = 0; i < fresh->lineCount(); ++i) {
            ASSERT_EQ(box->layout->lineAt(i).textStart(), fresh->lineAt(i).textStart()) << "line " << i;
            ASSERT_DOUBLE_EQ(box->layout->lineAt(i).y(), fresh->lineAt(i).y()) << "line " << i;
        }
        EXPECT_DOUBLE_EQ(view.documentLayout().rowTop(row + 1) - view.documentLayout().rowTop(row),
                         view.documentLayout().row(row).height);

        // A second view on the same document, with the same caret and scroll offset: caret
        // rectangles depend on the scrolling, so they can be compared only when both offsets
        // agree.
        KnowledgeBlockEditorView other{clock};
        open(other, view.state().document());
        other.state().activateBlock(u"long"_qs, caret);
        other.scrollTo(view.scrollOffset());
        ASSERT_TRUE(view.caretRect());
        ASSERT_TRUE(other.caretRect());
        EXPECT_EQ(*view.caretRect(), *other.caretRect());

        // A click on each tenth line lands on the character a whole layout puts there.
        auto &layout = view.documentLayout();
        // The box's rectangle is relative to its row, while `hitText` takes a point in the whole
        // layout, so the row's top is added.
        const QPointF origin = QPointF(0, layout.rowTop(row)) + box->rect.topLeft();
        for (int i = 0; i < fresh->lineCount(); i += 10) {
            const ParagraphLine line = fresh->lineAt(i);
            // Six tenths of the text's width is a point over characters, not in the empty end of
            // the line; half the line's height keeps it clear of the neighbouring lines.
            const double x = line.naturalTextWidth() * 0.6;
            const auto hit = layout.hitText(origin + QPointF(x, line.y() + line.height() / 2));
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->offset, line.xToCursor(x)) << "line " << i;
        }
    }
}

// Keys repaint only the lines they change in a long paragraph: what the view asks to repaint,
// painted over the last frame, gives the frame a whole repaint gives.
TEST_F(KnowledgeBlockEditorViewLongTextTest, RepaintsOfKeysLeaveTheFrameAWholePaintGives) {
    open(view, EditorDocument::create({TextBlock::create(u"Before"_qs, {.id = "a"}),
                                       TextBlock::create(prose(30'000), {.id = "long"}),
                                       TextBlock::create(u"After"_qs, {.id = "b"})}));
    QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
    const auto paintAll = [&](QImage &image) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        view.render(&painter);
    };
    struct Case {
        const char *name;
        int caret;
        std::function<void()> keys;
        // Changes a few lines, so a few lines are repainted.
        bool few = true;
    };
    const Case cases[] = {
        {"type_at_end", 30'000, [&] { type(&view, u"abc d"_qs); }},
        {"type_at_start", 0, [&] { type(&view, u"wide words that push "_qs); }, false},
        {"backspace_at_a_line_start", 15'000,
         [&] {
             QTest::keyClick(&view, Qt::Key_Home);
             QTest::keyClick(&view, Qt::Key_Backspace);
             QTest::keyClick(&view, Qt::Key_Backspace);
         },
         false},
        {"select_and_type_over", 20'000,
         [&] {
             // Ninety steps left and one back leave 89 characters selected, which the typed "x"
             // replaces.
             for (int i = 0; i < 90; ++i)
                 QTest::keyClick(&view, Qt::Key_Left, Qt::ShiftModifier);
             QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
             type(&view, u"x"_qs);
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        view.state().activateBlock(u"long"_qs, c.caret);
        QCoreApplication::processEvents();
        paintAll(frame);
        // Drops what activating the block asked for, which the frame just painted already shows.
        // The region taken after the keys then holds their repaints alone.
        view.takeDirtyRegion();
        c.keys();
        const QRegion region = view.takeDirtyRegion();
        {
            QPainter painter(&frame);
            // `render` puts the top left of the region's bounds at the given offset. Passing that
            // same corner keeps the pixels at their place in the frame; without it they would land
            // at the frame's origin.
            view.render(&painter, region.boundingRect().topLeft(), region);
        }
        QImage whole(view.size(), QImage::Format_ARGB32_Premultiplied);
        paintAll(whole);
        // The text, left of the scroll bar, which fades on its own clock.
        const QRect text(0, 0, view.width() - 24, view.height());
        EXPECT_TRUE(frame.copy(text) == whole.copy(text));
        if (c.few) {
            // The view is 700 px high, so these keys may ask for less than 175 px.
            EXPECT_LT(region.boundingRect().height(), view.height() / 4) << "repainted the whole view";
        }
    }
}

} // namespace
