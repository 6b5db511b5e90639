#include "features/knowledge_base/presentation/editor/blocks/callout_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/code_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/inert_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/plain_block_text_field.h"

#include "app/theme/app_theme.h"
#include "shared/widgets/squeeze_caret_field.h"
#include "shared/widgets/ui_scope.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class BlockViewRig : public ::testing::Test {
protected:
    template <typename View>
    View *mount(View *view, QLocale locale = QLocale(QLocale::English)) {
        scope.setLocale(locale);
        scope.resize(800, 400);
        scope.setContent(view);
        scope.show();
        scope.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scope));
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
    const QList<Case> cases{
        {CalloutVariant::info, u"💡"_qs, u"Info..."_qs, u"Информация..."_qs, colors.accentBlue},
        {CalloutVariant::warning, QString::fromUtf16(u"\u26A0\uFE0F"), u"Warning..."_qs, u"Внимание..."_qs,
         colors.warning},
        {CalloutVariant::success, u"✅"_qs, u"Success..."_qs, u"Успех..."_qs, colors.success},
        {CalloutVariant::error, u"❌"_qs, u"Error..."_qs, u"Ошибка..."_qs, colors.error},
    };
    for (const Case &c : cases) {
        const auto en = CalloutBlockView::lookOf(c.variant, false, colors);
        EXPECT_EQ(en.emoji, c.emoji);
        EXPECT_EQ(en.hint, c.english);
        EXPECT_EQ(en.accent, c.accent);
        EXPECT_EQ(CalloutBlockView::lookOf(c.variant, true, colors).hint, c.russian);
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
    ASSERT_TRUE(raw.familyName().contains(u"Emoji"_qs, Qt::CaseInsensitive))
        << raw.familyName().toStdString();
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
    ASSERT_EQ(changed.count(), 4);
    const auto last = changed.last().at(0).value<std::shared_ptr<const CalloutBlock>>();
    EXPECT_EQ(last->id(), u"c1"_qs);
    EXPECT_EQ(last->variant(), CalloutVariant::warning);
    EXPECT_EQ(last->text(), u"note"_qs);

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
    EXPECT_GE(empty, int(2 * line));
    // The hint stands where the code will, so it is set in the same monospace face.
    const QString monospace = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    EXPECT_EQ(view->field()->editor()->font().family(), monospace);
    EXPECT_EQ(view->field()->field()->hintFont().family(), monospace);
    EXPECT_EQ(view->field()->field()->hintFont().pixelSize(), view->field()->editor()->font().pixelSize());
    view->setBlock(CodeBlock::create(u"k"_qs, u"a\nb\nc\nd"_qs, u"python"_qs));
    EXPECT_EQ(view->headerLabel(), u"python"_qs);
    EXPECT_GT(view->field()->heightForWidth(view->field()->width()), empty);
}

TEST_F(BlockViewRig, TheUnknownNoteReadsInTheLanguageAndTakesTheClick) {
    auto *view = mount(new InertBlockView(InertBlockView::Kind::unknown), QLocale(QLocale::Russian));
    EXPECT_EQ(view->noteText(), u"Неподдерживаемый блок — содержимое будет сохранено"_qs);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), view->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    press.ignore();
    QCoreApplication::sendEvent(view, &press);
    EXPECT_TRUE(press.isAccepted());
}

} // namespace
