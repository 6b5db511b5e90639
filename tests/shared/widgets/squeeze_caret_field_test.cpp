/*
 * Checks the caret and hint that SqueezeCaretField lays over a QLineEdit or QPlainTextEdit: when
 * the caret shows, how it blinks, how much it repaints and where it stands. The fixture shows an
 * active themed window and drives animation from a manual clock, so blink times are exact. Tests
 * that measure a place or count paints call settle first, because the editors finish their
 * scrolling and alignment while painting.
 */
#include "shared/widgets/squeeze_caret_field.h"

#include "app/theme/app_theme.h"
#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/ui_scope.h"
#include "support/hang_guard.h"
#include "support/paint_recorder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextBlock>

using namespace std::chrono_literals;

namespace {

class SqueezeCaretFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationClock::set(&clock);
        // The look's style sheet is on, as in the application.
        scope.setTheme(AppThemeBuilder::lightTheme());
        scope.resize(400, 300);
        page = new QWidget;
        scope.setContent(page);
        scope.show();
        scope.activateWindow();
        // Focus takes effect only in an active window, and the caret is shown only for a focused
        // editor, so the tests cannot start before this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
    }
    void TearDown() override { AnimationClock::set(nullptr); }

    // Wraps the editor in a field that belongs to the page. The field stands at (10, 10) on the
    // page, while the caret rectangles the tests read are in the field's own coordinates.
    SqueezeCaretField *field(QWidget *editor, QSize size, QString hint = {}) {
        auto *made = new SqueezeCaretField(editor,
                                           {.style = scope.ownTheme()->text.bodyLarge,
                                            .caretColor = Qt::black,
                                            .caretHeight = 18,
                                            .hintText = std::move(hint)},
                                           page);
        made->setGeometry(QRect(QPoint(10, 10), size));
        made->show();
        return made;
    }

    // The editors settle scroll and alignment as they paint; the caret follows after.
    void settle() {
        scope.grab();
        QCoreApplication::processEvents();
    }

    // Declared before the scope so that it is destroyed after it: the widgets that animate by this
    // clock go first.
    ManualClock clock;
    UiScope scope;
    QWidget *page = nullptr;
};

TEST_F(SqueezeCaretFieldTest, TheEditorsOwnCaretStaysHiddenUnderTheLooksStyleSheet) {
    auto *line = new QLineEdit;
    auto *plain = new QPlainTextEdit;
    field(line, {200, 40});
    field(plain, {200, 100});
    // The width is asked through each editor's own style, with the editor passed in, so that a
    // style sheet's say is included in the answer.
    for (QWidget *editor : {static_cast<QWidget *>(line), static_cast<QWidget *>(plain)})
        EXPECT_EQ(editor->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, editor), 0)
            << editor->metaObject()->className();
    EXPECT_EQ(plain->cursorWidth(), 0);
    // A new scale renews the look, which must not bring the editor's own caret back.
    scope.setScale(1.25);
    EXPECT_EQ(line->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, line), 0) << "after a new look";
}

TEST_F(SqueezeCaretFieldTest, TypingKeepsTheCaretSolidUntilHalfASecondAfterTheLastKey) {
    auto *line = new QLineEdit;
    SqueezeCaretField *f = field(line, {200, 40});
    EXPECT_FALSE(f->caret()->caretRect()) << "nothing while unfocused";
    EXPECT_FALSE(f->caret()->isBlinking());
    line->setFocus();
    EXPECT_TRUE(f->caret()->isBlinking());
    // One way of the squeeze takes 600 ms, so this lands in the middle of it.
    clock.advance(300ms);
    EXPECT_LT(f->caret()->squeeze(), 0.9) << "squeezing";
    // The keys come 200 ms apart, under the half second of rest. Five rounds make 1000 ms, so a
    // pause counted from the first key alone would have ended and the caret would be squeezing
    // again.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(line, Qt::Key_A);
        clock.advance(200ms);
        EXPECT_DOUBLE_EQ(f->caret()->squeeze(), 1) << "solid while typing";
    }
    // The loop already let 200 ms pass after the last key: 200 + 299 = 499 ms is just short of the
    // half second, and the next millisecond completes it.
    clock.advance(299ms);
    EXPECT_FALSE(f->caret()->isBlinking());
    clock.advance(1ms);
    EXPECT_TRUE(f->caret()->isBlinking());
    clock.advance(300ms);
    EXPECT_LT(f->caret()->squeeze(), 0.9);
    line->clearFocus();
    EXPECT_FALSE(f->caret()->isBlinking());
    EXPECT_FALSE(f->caret()->caretRect());
}

// The caret lies over its editor, which is painted again under every pixel the caret repaints:
// a blink repaints the caret's own box, at the steps of its squeeze rather than every frame.
TEST_F(SqueezeCaretFieldTest, ABlinkingCaretRepaintsItsOwnBoxAFewTimesASecond) {
    auto *line = new QLineEdit(QStringLiteral("hello"));
    SqueezeCaretField *f = field(line, {300, 40});
    line->setFocus();
    settle();
    // Painting caused by the focus change is let through before the recorders are attached, so
    // they count the blink alone.
    runDisplayFrames(clock, 100ms);
    ASSERT_TRUE(f->caret()->isBlinking());
    // Two pixels of margin on each side leave room for soft edges.
    const QRect box = f->caret()->caretRect()->toAlignedRect().adjusted(-2, -2, 2, 2);
    PaintRecorder caret(f->caret());
    PaintRecorder editor(line);
    runDisplayFrames(clock, 1200ms);
    // Six steps each way of 600 ms.
    EXPECT_GE(caret.paints.size(), 10) << "it still squeezes";
    // Twelve repaints are expected and one more is allowed. A repaint on every frame would come to
    // about 72 at 60 frames a second.
    EXPECT_LE(caret.paints.size(), 13);
    EXPECT_TRUE(box.contains(caret.painted().boundingRect()));
    // The box is in the field's coordinates. Mapping the field's origin into the editor gives the
    // shift that turns it into the editor's.
    EXPECT_TRUE(box.translated(line->mapFrom(f, QPoint(0, 0))).contains(editor.painted().boundingRect()))
        << "the editor is painted again only under the caret";
}

TEST_F(SqueezeCaretFieldTest, ASelectionHidesTheCaretAndCollapsingItShowsItAgain) {
    auto *line = new QLineEdit(QStringLiteral("hello"));
    SqueezeCaretField *f = field(line, {200, 40});
    line->setFocus();
    ASSERT_TRUE(f->caret()->caretRect());
    line->selectAll();
    EXPECT_FALSE(f->caret()->caretRect());
    line->deselect();
    EXPECT_TRUE(f->caret()->caretRect());
}

TEST_F(SqueezeCaretFieldTest, TheCaretFollowsTheTextsPlaceInTheField) {
    {
        SCOPED_TRACE("a centred, empty single line: the middle, vertically centred");
        auto *line = new QLineEdit;
        // Without padding and border the middle of the text area is the middle of the field, 200 /
        // 2 = 100 across and 40 / 2 = 20 down.
        line->setStyleSheet(QStringLiteral("QLineEdit { padding: 0; border: none; }"));
        line->setAlignment(Qt::AlignCenter);
        SqueezeCaretField *f = field(line, {200, 40});
        line->setFocus();
        settle();
        const QRectF caret = *f->caret()->caretRect();
        EXPECT_NEAR(caret.center().x(), 100, 3);
        EXPECT_NEAR(caret.center().y(), 20, 0.5);
        EXPECT_DOUBLE_EQ(caret.height(), 18);
        // The next part puts its field in the same place on the page, so this one is removed
        // first.
        delete f;
    }
    {
        SCOPED_TRACE("a long single line follows the horizontal scroll and never leaves the field");
        auto *line = new QLineEdit(QString(200, u'w'));
        SqueezeCaretField *f = field(line, {120, 40});
        line->setFocus();
        // The false moves the cursor without selecting; a selection would hide the caret and leave
        // no rectangle to read.
        line->end(false);
        settle();
        const QRectF atEnd = *f->caret()->caretRect();
        EXPECT_LT(atEnd.right(), 120);
        line->home(false);
        settle();
        const QRectF atStart = *f->caret()->caretRect();
        EXPECT_GE(atStart.left(), 0);
        EXPECT_LT(atStart.left(), 30);
        delete f;
    }
    {
        SCOPED_TRACE("several lines: centred on its line and moved up by a scroll down");
        auto *plain = new QPlainTextEdit;
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("line %1").arg(i);
        plain->setPlainText(lines.join('\n'));
        SqueezeCaretField *f = field(plain, {200, 120});
        plain->setFocus();
        QTextCursor cursor = plain->textCursor();
        // Blocks count from 0, so this is the fourth line. It stays in sight after the scroll
        // below, which moves a QPlainTextEdit by lines and takes only two off the top.
        cursor.setPosition(plain->document()->findBlockByNumber(3).position());
        plain->setTextCursor(cursor);
        settle();
        const QRect line = plain->cursorRect();
        const QRectF before = *f->caret()->caretRect();
        // cursorRect is in the viewport's coordinates and the caret in the field's, so the line's
        // centre is mapped before they are compared.
        EXPECT_NEAR(before.center().y(), plain->viewport()->mapTo(f, line.center()).y(), 1);
        plain->verticalScrollBar()->setValue(2);
        settle();
        const QRectF after = *f->caret()->caretRect();
        EXPECT_LT(after.top(), before.top());
    }
}

TEST_F(SqueezeCaretFieldTest, TheHintShowsOnlyWhileTheTextIsEmpty) {
    auto *line = new QLineEdit;
    SqueezeCaretField *with = field(line, {200, 40}, QStringLiteral("Search tags..."));
    // Nothing here gives the editor focus, so the hint depends on the text alone.
    EXPECT_TRUE(with->isHintShown());
    QTest::keyClicks(line, QStringLiteral("x"));
    EXPECT_FALSE(with->isHintShown());
    line->clear();
    EXPECT_TRUE(with->isHintShown());
    // An empty editor with no hint text has nothing to show.
    SqueezeCaretField *without = field(new QLineEdit, {200, 40});
    EXPECT_FALSE(without->isHintShown());
}

} // namespace
