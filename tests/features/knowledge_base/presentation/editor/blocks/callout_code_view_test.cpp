/*
 * Drives the callout, code and inert block views with real key and mouse events, first mounted
 * alone in a UiScope and then, for code, inside a whole KnowledgeBlockEditorView. Fixture tests
 * mount a view, hand it a block through setBlock, act on it and read back signals, labels and
 * geometry. The editor tests grab the code view into an image and measure contrast against the
 * panel colour, so they judge what a reader sees and not what a style says. Both of those replace
 * the shared animation clock for their duration.
 */
#include "features/knowledge_base/presentation/editor/blocks/callout_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/code_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/inert_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/plain_block_text_field.h"

#include "app/theme/app_theme.h"
#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/block_row_view_factory.h"
#include "features/knowledge_base/presentation/editor/blocks/editor_block_row_views.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/animated_squeeze_caret.h"
#include "shared/widgets/squeeze_caret_field.h"
#include "shared/widgets/ui_scope.h"
#include "support/hang_guard.h"

#include <QFontDatabase>
#include <QHash>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The contrast of two colours as readers judge text: 1 for none, 21 for black on white.
double contrast(QColor a, QColor b) {
    // Weighs the three channels after undoing the sRGB curve, which gives linear light from 0 for
    // black to 1 for white.
    const auto luminance = [](QColor c) {
        // Dark values sit on a straight piece of the curve and the rest on a power: a channel of
        // 0.5 comes out near 0.214, not 0.5.
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double x = luminance(a);
    const double y = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// The painted pixels of `area` (less `skip`) that stand out from `ground` by 3:1 or more, and
// the strongest contrast among all of them.
struct Ink {
    int pixels = 0;
    // Starts at the lowest ratio there is, so an area with nothing to read reports no contrast.
    double strongest = 1;
};
// The rects are taken as image pixels, so a caller that passes widget coordinates relies on a
// device pixel ratio of 1.
Ink inkIn(const QImage &image, const QRect &area, QColor ground, const QRect &skip = {}) {
    Ink ink;
    // Clipping keeps the reads within the image; an area wholly outside it becomes an empty rect
    // and the loops do not run.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // The default `skip` is a null rect, which contains no point, so nothing is left out
            // unless a caller asks for it.
            if (skip.contains(x, y)) continue;
            const double c = contrast(image.pixelColor(x, y), ground);
            ink.strongest = std::max(ink.strongest, c);
            if (c >= 3) ++ink.pixels;
        }
    }
    return ink;
}

// The colour most pixels of `area` have: the ground the glyphs stand on.
QColor commonestColour(const QImage &image, const QRect &area) {
    // Counts exact colours. Smoothed glyph edges scatter over many keys while a flat ground
    // gathers under one, so the ground wins even behind dense text.
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    // An area outside the image leaves this at 0, which comes back as fully transparent black.
    QRgb commonest = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    }
    return QColor::fromRgba(commonest);
}

// Gives each test a UiScope of its own. It stays unshown until mount is called, so tests that ask
// only static functions or fonts need no window.
class BlockViewRig : public ::testing::Test {
protected:
    // Returns the pointer it was given in its own type, so a test can create and mount a view in
    // one expression. Blocks are set afterwards, on a view that already stands in a shown window.
    template <typename View>
    View *mount(View *view, QLocale locale = QLocale(QLocale::English)) {
        scope.setLocale(locale);
        scope.resize(800, 400);
        scope.setContent(view);
        scope.show();
        scope.activateWindow();
        // Keyboard focus takes effect only in an active window, so typing tests depend on this
        // wait. It is an EXPECT because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
        // Lets pending show and layout events through, so that rects read by the tests are
        // settled.
        QCoreApplication::processEvents();
        return view;
    }
    UiScope scope;
};

TEST_F(BlockViewRig, EachCalloutHasItsEmojiHintAndAccentInBothLanguages) {
    const AppColors &colors = AppColors::light();
    struct Case {
        CalloutVariant variant;
        QString emoji, english, russian;
        QColor accent;
    };
    // The warning sign is spelled as two UTF-16 units: U+26A0 alone may be drawn as a plain text
    // glyph, and the U+FE0F after it asks for the emoji form.
    const QList<Case> cases{
        {CalloutVariant::info, u"💡"_qs, u"Info..."_qs, u"Информация..."_qs, colors.accentBlue},
        {CalloutVariant::warning, QString::fromUtf16(u"\u26A0\uFE0F"), u"Warning..."_qs, u"Внимание..."_qs,
         colors.warning},
        {CalloutVariant::success, u"✅"_qs, u"Success..."_qs, u"Успех..."_qs, colors.success},
        {CalloutVariant::error, u"❌"_qs, u"Error..."_qs, u"Ошибка..."_qs, colors.error},
    };
    // The strings are looked up directly, so lookOf can be asked for both languages without a view
    // or a locale change.
    const auto english = lookupAppLocalizations(u"en");
    const auto russian = lookupAppLocalizations(u"ru");
    for (const Case &c : cases) {
        const auto en = CalloutBlockView::lookOf(c.variant, *english, colors);
        EXPECT_EQ(en.emoji, c.emoji);
        EXPECT_EQ(en.hint, c.english);
        EXPECT_EQ(en.accent, c.accent);
        EXPECT_EQ(CalloutBlockView::lookOf(c.variant, *russian, colors).hint, c.russian);
    }
}

// The callouts' emoji need a colour emoji font (scripts/install-deps installs one); without it
// they would show as empty boxes.
TEST_F(BlockViewRig, TheCalloutEmojiResolveToAColourEmojiFont) {
    const QRawFont raw = QRawFont::fromFont([] {
        QFont font;
        font.setFamilies({u"Noto Color Emoji"_qs});
        return font;
    }());
    // Font matching quietly substitutes another family when the one asked for is absent, so the
    // name that came back is checked before its glyphs are.
    ASSERT_TRUE(raw.familyName().contains(u"Emoji"_qs, Qt::CaseInsensitive))
        << raw.familyName().toStdString();
    // The warning sign is looked up without its U+FE0F, which only selects a presentation and is
    // not a picture of its own.
    for (char32_t emoji : {U'\U0001F4A1', U'\u26A0', U'\u2705', U'\u274C'}) {
        EXPECT_TRUE(raw.supportsCharacter(uint(emoji))) << std::hex << uint(emoji);
    }
}

TEST_F(BlockViewRig, TypingInACalloutKeepsItsIdAndVariantAndAnUndoKeepsAFittingSelection) {
    auto *view = mount(new CalloutBlockView);
    view->setBlock(CalloutBlock::create(CalloutVariant::warning, u"c1"_qs, QString()));
    QSignalSpy changed(view, &CalloutBlockView::changed);
    QPlainTextEdit *editor = view->field()->editor();
    editor->setFocus();
    QTest::keyClicks(editor, "note");
    // Each keystroke is reported by itself, so four letters make four signals, and the last one
    // carries the whole text.
    ASSERT_EQ(changed.count(), 4);
    // The spy keeps arguments as QVariant, so the type named here has to match the signal's
    // argument exactly.
    const auto last = changed.last().at(0).value<std::shared_ptr<const CalloutBlock>>();
    EXPECT_EQ(last->id(), u"c1"_qs);
    EXPECT_EQ(last->variant(), CalloutVariant::warning);
    EXPECT_EQ(last->text(), u"note"_qs);

    // Selects positions 1 to 3, the "ot" of "note". Both ends still exist in "not", which is three
    // characters long, so the next setBlock has to keep them.
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    view->setBlock(CalloutBlock::create(CalloutVariant::warning, u"c1"_qs, u"not"_qs));
    EXPECT_EQ(editor->toPlainText(), u"not"_qs);
    EXPECT_EQ(editor->textCursor().selectionStart(), 1);
    EXPECT_EQ(editor->textCursor().selectionEnd(), 3);
    // The outside change is not handed back as an edit.
    EXPECT_EQ(changed.count(), 4);
    // With one character left, the highest position is 1, so the selection's end falls back from 3
    // to 1.
    view->setBlock(CalloutBlock::create(CalloutVariant::warning, u"c1"_qs, u"n"_qs));
    EXPECT_EQ(editor->textCursor().selectionEnd(), 1);

    QSignalSpy deleted(view, &CalloutBlockView::deleteRequested);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->closeButtonRect().center().toPoint());
    EXPECT_EQ(deleted.count(), 1);
}

TEST_F(BlockViewRig, ACodeBlockNamesItsLanguageOrCodeAndStartsTwoLinesHigh) {
    auto *view = mount(new CodeBlockView);
    view->setBlock(CodeBlock::create(u"k"_qs, QString(), QString()));
    EXPECT_EQ(view->headerLabel(), u"code"_qs);
    EXPECT_TRUE(view->field()->field()->isHintShown());
    const int empty = view->field()->height();
    const double line = QFontMetricsF(view->field()->editor()->font()).lineSpacing();
    // The line spacing is fractional and the height whole, so the bound is truncated: a spacing of
    // 17.6 asks for at least 35.
    EXPECT_GE(empty, int(2 * line));
    // The hint stands where the code will, so it is set in the same monospace face.
    const QString monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    EXPECT_EQ(view->field()->editor()->font().family(), monospace);
    EXPECT_EQ(view->field()->field()->hintFont().family(), monospace);
    EXPECT_EQ(view->field()->field()->hintFont().pixelSize(), view->field()->editor()->font().pixelSize());
    view->setBlock(CodeBlock::create(u"k"_qs, u"a\nb\nc\nd"_qs, u"python"_qs));
    EXPECT_EQ(view->headerLabel(), u"python"_qs);
    // The height is asked for through heightForWidth because no events are processed after this
    // setBlock to let a layout resize the field.
    EXPECT_GT(view->field()->heightForWidth(view->field()->width()), empty);
}

// A callout's and a code block's close button deletes the block on a left click on itself only.
TEST_F(BlockViewRig, TheCloseButtonsActOnlyOnALeftClickOnThemselves) {
    auto *callout = new CalloutBlockView;
    auto *code = new CodeBlockView;
    auto *both = new QWidget;
    auto *column = new QVBoxLayout(both);
    column->addWidget(callout);
    column->addWidget(code);
    mount(both);
    callout->setBlock(CalloutBlock::create(CalloutVariant::info, u"c"_qs, u"note"_qs));
    code->setBlock(CodeBlock::create(u"k"_qs, u"x = 1"_qs));
    // The blocks were set after mounting, so the column must settle again before the close
    // buttons' rects are read.
    QCoreApplication::processEvents();
    const auto check = [](QWidget *view, QRectF close, QSignalSpy &deleted) {
        const QPoint button = close.center().toPoint();
        // A point level with the button but halfway across the view: still on the same widget, so
        // only the view's own hit test can tell the two apart.
        const QPoint panel(view->width() / 2, qRound(close.center().y()));
        struct Case {
            const char *name;
            Qt::MouseButton button;
            QPoint from;
            QPoint to;
        };
        const Case cases[] = {
            {"from the panel onto the button", Qt::LeftButton, panel, button},
            {"from the button onto the panel", Qt::LeftButton, button, panel},
            {"a middle click", Qt::MiddleButton, button, button},
            {"a right click", Qt::RightButton, button, button},
        };
        // One spy serves all the cases and is not cleared between them, so a stray signal also
        // fails the cases after it; the first trace that fails names the culprit.
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            QTest::mousePress(view, c.button, {}, c.from);
            QTest::mouseMove(view, c.to);
            QTest::mouseRelease(view, c.button, {}, c.to);
            EXPECT_EQ(deleted.count(), 0);
        }
        // Shows that the button works at all; without it, a button that ignored everything would
        // satisfy the zeros above.
        QTest::mouseClick(view, Qt::LeftButton, {}, button);
        EXPECT_EQ(deleted.count(), 1);
    };
    {
        SCOPED_TRACE("callout");
        QSignalSpy deleted(callout, &CalloutBlockView::deleteRequested);
        check(callout, callout->closeButtonRect(), deleted);
    }
    {
        SCOPED_TRACE("code");
        QSignalSpy deleted(code, &CodeBlockView::deleteRequested);
        check(code, code->closeButtonRect(), deleted);
    }
}

TEST_F(BlockViewRig, TheUnknownNoteReadsInTheLanguageAndTakesTheClick) {
    auto *view = mount(new InertBlockView(InertBlockView::Kind::unknown), QLocale(QLocale::Russian));
    EXPECT_EQ(view->noteText(), u"Неподдерживаемый блок — содержимое будет сохранено"_qs);
    // Built by hand, not sent through QTest, so that its accepted flag can be read after delivery.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A new event starts out accepted, so the flag is cleared first and a true value afterwards
    // has to come from delivery.
    press.ignore();
    QCoreApplication::sendEvent(view, &press);
    EXPECT_TRUE(press.isAccepted());
}

} // namespace

// The code panel is dark in every look: what is typed into it, its caret and its selection must
// read against it wherever the page is light, and after the caret has left the block.
TEST(CodeBlockInTheEditorTest, TypedCodeItsCaretAndItsSelectionStandOutFromThePanelInEveryLook) {
    ManualClock clock;
    ManualClock animations;
    // Neither manual clock is advanced in this test, so time stands still for whatever reads them
    // while the images are taken.
    AnimationClock::set(&animations);
    // Runs on an early return from a failed ASSERT too. It is declared after `animations` and so
    // runs before that clock is destroyed, which keeps the shared pointer from dangling.
    const auto restoreClock = qScopeGuard([] { AnimationClock::set(nullptr); });
    const std::pair<const char *, AppTheme> looks[] = {{"light", AppThemeBuilder::lightTheme()},
                                                       {"dark", AppThemeBuilder::darkTheme()},
                                                       {"black", AppThemeBuilder::blackTheme()}};
    // One constant for all looks, which is why text that follows the page's theme could vanish on
    // it.
    const QColor panel = QColor::fromRgba(CodeBlockView::kPanel);
    for (const auto &[lookName, look] : looks) {
        // Three looks, two scales and two languages make twelve runs, each with a fresh scope and
        // editor so that no focus or selection carries over.
        for (const double scale : {1.0, 1.25}) {
            for (const QLocale::Language language : {QLocale::English, QLocale::Russian}) {
                SCOPED_TRACE(testing::Message() << lookName << " at " << scale << ", "
                                                << QLocale::languageToCode(language).toStdString());
                UiScope scope;
                scope.setTheme(look);
                scope.setScale(scale);
                scope.setLocale(QLocale(language));
                scope.resize(900, 600);
                auto *view = new KnowledgeBlockEditorView(clock);
                auto factory = BlockRowViewFactory::standard();
                // No file dialogs are handed over, as the page holds no image block.
                EditorBlockRowViews::registerInto(factory, nullptr);
                view->setBlockRowViews(std::move(factory));
                scope.setContent(view);
                scope.show();
                scope.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
                // The empty text block gives the caret somewhere to go in the last part of the
                // run.
                view->open(EditorDocument::create(
                               {CodeBlock::create(u"k"_qs), TextBlock::create(QString(), {.id = u"p"_qs})}),
                           u"Title"_qs);
                QCoreApplication::processEvents();
                auto *code = view->findChild<CodeBlockView *>();
                ASSERT_TRUE(code);
                QPlainTextEdit *editor = code->field()->editor();
                // A QPlainTextEdit takes its mouse input on its viewport, so the click is sent
                // there and not to the editor itself.
                QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
                ASSERT_TRUE(editor->hasFocus());
                QTest::keyClicks(editor, "let answer = 42;");
                QCoreApplication::processEvents();
                // The rect is in the coordinates of the field's parent, and it is used on an image
                // of `code`, so the field has to stay a direct child of that view.
                const QRect field = code->field()->geometry();
                // The body keeps its 8 px below the header at every scale.
                const double headerBottom = code->closeButtonRect().bottom() + 8 * scale;
                // Two gaps of 8 px lie between the close button and the code: 16 px at scale 1 and
                // 20 px at 1.25. The tolerance takes up rounding to whole pixels.
                EXPECT_NEAR(field.top(), headerBottom + 8 * scale, 1.5)
                    << "the code's place below the header";

                // While typing: the glyphs and the caret beside them.
                const AnimatedSqueezeCaret *caret = code->field()->field()->caret();
                // The rect is optional and is read through below, so a missing caret has to stop
                // the test here.
                ASSERT_TRUE(caret->caretRect());
                // Moves the caret's rect into the block's coordinates and widens it by 2 px on
                // each side, to cover rounding and smoothed edges.
                const QRect caretBox = QRect(caret->mapTo(code, caret->caretRect()->topLeft().toPoint()),
                                             caret->caretRect()->size().toSize())
                                           .adjusted(-2, -2, 2, 2);
                const QImage typed = code->grab().toImage();
                // The caret's box is left out, because a bright caret alone could otherwise reach
                // the contrast asked of the glyphs.
                const Ink text = inkIn(typed, field, panel, caretBox);
                EXPECT_GE(text.pixels, 40) << "the typed code";
                EXPECT_GE(text.strongest, 7) << "the typed code";
                const Ink caretInk = inkIn(typed, caretBox, panel);
                EXPECT_GE(caretInk.pixels, 10) << "the caret";
                EXPECT_GE(caretInk.strongest, 7) << "the caret";

                // Selected: the ground shows, and the glyphs read on it.
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                QCoreApplication::processEvents();
                // The cursor rects at the two ends of the document bound the text. This works as a
                // single rect because the code typed is one line.
                QTextCursor start(editor->document());
                QTextCursor end(editor->document());
                end.movePosition(QTextCursor::End);
                const QRect first = editor->cursorRect(start);
                const QRect last = editor->cursorRect(end);
                // cursorRect answers in viewport coordinates, hence the mapping. One pixel is
                // taken off each end to stay within the selected stretch.
                const QRect line(editor->viewport()->mapTo(code, QPoint(first.left() + 1, first.top())),
                                 editor->viewport()->mapTo(code, QPoint(last.left() - 1, last.bottom())));
                const QImage selected = code->grab().toImage();
                // The selection's colour is measured and not looked up, so the glyphs are compared
                // with what was really painted behind them.
                const QColor ground = commonestColour(selected, line);
                // Had no selection been painted, the ground would be the panel itself and the
                // ratio 1.
                EXPECT_GE(contrast(ground, panel), 1.5) << "the selection's ground";
                const Ink onGround = inkIn(selected, line, ground);
                EXPECT_GE(onGround.pixels, 40) << "the selected code";
                EXPECT_GE(onGround.strongest, 4.5) << "the selected code";

                // The caret gone to the next line: the code stays as readable.
                view->state().activateBlock(u"p"_qs, 0);
                // Activating the text block moves the page's caret; focus is then given to the
                // page, and the ASSERT below confirms that the code's editor has lost it.
                view->setFocus();
                QCoreApplication::processEvents();
                ASSERT_FALSE(editor->hasFocus());
                // Nothing is skipped this time, as the caret is expected to have gone with the
                // focus.
                const Ink left = inkIn(code->grab().toImage(), field, panel);
                EXPECT_GE(left.pixels, 40) << "the code after the caret left";
                EXPECT_GE(left.strongest, 7) << "the code after the caret left";
            }
        }
    }
}

// A page opened with a code block of three lines shows each line whole at every interface scale:
// the field is as tall as the lines in the font the scale gives, not in the one it was built in.
TEST(CodeBlockInTheEditorTest, APageOpenedWithThreeLinesOfCodeShowsTheLastOneWholeAtEveryScale) {
    ManualClock clock;
    ManualClock animations;
    AnimationClock::set(&animations);
    // Declared after the clock it detaches, so the shared pointer is reset before that clock goes.
    const auto restoreClock = qScopeGuard([] { AnimationClock::set(nullptr); });
    const QColor panel = QColor::fromRgba(CodeBlockView::kPanel);
    for (const double scale : {1.0, 1.2, 1.25}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        UiScope scope;
        scope.setScale(scale);
        scope.resize(900, 600);
        // Created without a parent, so the view is built outside the scaled scope and meets the
        // scale only once it becomes the scope's content.
        auto *view = new KnowledgeBlockEditorView(clock);
        auto factory = BlockRowViewFactory::standard();
        EditorBlockRowViews::registerInto(factory, nullptr);
        view->setBlockRowViews(std::move(factory));
        scope.setContent(view);
        scope.show();
        // Being exposed is enough here: the test only paints, and no key or focus is involved.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scope, test_support::kHangGuardMs));
        // The same letters on every line, so each line's ink is as tall as the others'.
        view->open(EditorDocument::create({CodeBlock::create(u"k"_qs, u"Hgjy Hgjy\nHgjy Hgjy\nHgjy Hgjy"_qs),
                                           TextBlock::create(u"After"_qs, {.id = u"p"_qs})}),
                   u"Title"_qs);
        QCoreApplication::processEvents();
        auto *code = view->findChild<CodeBlockView *>();
        ASSERT_TRUE(code);
        const QImage image = code->grab().toImage();
        const QRect field = code->field()->geometry();
        // The rows of the field that carry ink, gathered into lines.
        QList<std::pair<int, int>> lines;
        for (int y = field.top(); y <= field.bottom() + 1; ++y) {
            // Looks at a strip one pixel high; a single pixel with a contrast of 3 or more marks
            // the row as inked.
            const bool inked = y <= field.bottom() &&
                               inkIn(image, QRect(field.left(), y, field.width(), 1), panel).pixels > 0;
            // A gap in the rows begins a new line and a neighbouring row extends the last one: ink
            // on rows 10 to 14 and 16 to 20 gives {10, 14} and {16, 20}.
            if (inked && (lines.isEmpty() || lines.last().second != y - 1))
                lines.append({y, y});
            else if (inked)
                lines.last().second = y;
        }
        // Fewer than three means that a line is missing or that two have run together without a
        // blank row between them.
        ASSERT_EQ(lines.size(), 3);
        // The differences are one less than the true heights, equally for both lines, so they can
        // still be compared.
        const int first = lines[0].second - lines[0].first;
        const int last = lines[2].second - lines[2].first;
        EXPECT_GE(last, first) << "the third line is cut";
        // QRect::bottom() is the last row inside the rect, so a field that fits ends at height() -
        // 1 at the latest.
        EXPECT_LT(field.bottom(), code->height()) << "the field runs past the block";
    }
}
