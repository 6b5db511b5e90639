/*
 * Opens the tag editor as an overlay in a TagsRig and works it with keys and clicks, covering
 * creation, editing, cancelling and deletion as well as the press and release rules of its rows
 * and swatches. EditorHarness shows a blank root and opens the editor over it, with an existing
 * tag or with none to create one. Saves and deletions are checked in the tags repository or the
 * bloc's state, after the rig has let the pending work run. Delayed reactions depend on the rig's
 * clock, so a test moves it forward to trigger them or to show that none is waiting.
 */
#include "features/tags/presentation/widgets/tag_editor/show_tag_editor.h"

#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_alert_dialog.h"
#include "features/tags/presentation/tags_rig.h"
#include "features/tags/presentation/widgets/tag_editor/tag_color_swatches.h"
#include "features/tags/presentation/widgets/tag_editor/tag_editor_content.h"
#include "features/tags/presentation/widgets/tag_editor/tag_property_row.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace test_support;

namespace {

// Its values are picked to be told apart from defaults: a colour that matches no swatch, an icon,
// a sort order of 5 and a fixed creation time. Each call builds an equal tag, so a later call can
// serve as the expected value.
Tag workTag() {
    return Tag({.id = "work",
                .name = "Work",
                .color = 0xFF123456,
                .iconName = QString("alarm"),
                .sortOrder = 5,
                .createdAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0))});
}

// Looks in the repository and not in the bloc's state, so it shows what was really written. A tag
// that is not listed there gives nullopt.
std::optional<Tag> storedTag(TagsRig &rig, const QString &id) {
    for (const Tag &tag : rig.knowledge.tagsRepository.tags())
        if (tag.id() == id) return tag;
    return std::nullopt;
}

// The delete callback captures `this`, so the harness has to stay in place and outlive the editor.
// Without `withDelete` an empty function is passed instead.
struct EditorHarness {
    EditorHarness(TagsRig &rig, int width, std::optional<Tag> existing, bool withDelete = false,
                  QLocale locale = QLocale(QLocale::English))
        : rig(rig) {
        auto *root = new QWidget;
        rig.show(root, width);
        rig.scope->setLocale(locale);
        content = static_cast<TagEditorContent *>(
            showTagEditor(root, rig.tags(), std::move(existing),
                          withDelete ? std::function<void()>([this] { ++deleted; }) : std::function<void()>(),
                          &rig.knowledge.clock));
        rig.pass();
    }
    // Counts any overlay as the editor, so a confirmation or picker left open would also make this
    // true.
    bool isOpen() const { return !rig.overlays().isEmpty(); }

    TagsRig &rig;
    // Guarded because closing destroys the editor; tests that go on after that ask isOpen instead
    // of using the content.
    QPointer<TagEditorContent> content;
    int deleted = 0;
};

} // namespace

// Return saves from the name field, at both widths. A new tag starts with the field focused so
// that typing works without a click, and its order places it ahead of the existing one.
TEST(TagEditorTest, CreatingTakesTypingAtOnceAndSavesTheTrimmedNameFirst) {
    for (int width : {400, 900}) {
        SCOPED_TRACE(width);
        TagsRig rig({workTag()});
        EditorHarness editor(rig, width, std::nullopt);
        ASSERT_TRUE(editor.content);
        EXPECT_EQ(editor.content->nameEdit()->window()->focusWidget(), editor.content->nameEdit());
        EXPECT_EQ(editor.content->saveButton()->text(), "Create tag");

        // White space only: nothing is stored and the editor stays.
        QTest::keyClicks(editor.content->nameEdit(), "   ");
        QTest::keyClick(editor.content->nameEdit(), Qt::Key_Return);
        rig.pass();
        EXPECT_TRUE(editor.isOpen());
        EXPECT_EQ(rig.knowledge.tagsRepository.tags().size(), 1);

        // The three spaces typed before are still in the field, so it now reads "   Errands  " and
        // the saved name shows trimming at both ends.
        QTest::keyClicks(editor.content->nameEdit(), "Errands  ");
        QTest::keyClick(editor.content->nameEdit(), Qt::Key_Return);
        rig.pass();
        EXPECT_FALSE(editor.isOpen());
        ASSERT_EQ(rig.tags().state().tags().size(), 2);
        // The new tag's sort order of -1 comes before Work's 5, so it is the first in the list.
        const Tag created = rig.tags().state().tags().first();
        EXPECT_EQ(created.name(), "Errands");
        EXPECT_EQ(created.color(), 0xFF6366F1);
        EXPECT_EQ(created.iconName(), std::nullopt);
        EXPECT_FALSE(created.id().isEmpty());
        EXPECT_EQ(storedTag(rig, created.id())->sortOrder(), -1);
    }
}

// Changes the icon and the colour by clicks and saves, then checks that the fields the editor does
// not offer, the sort order and the creation time, come through untouched.
TEST(TagEditorTest, EditingClearsTheIconTakesASwatchAndKeepsOrderAndCreation) {
    TagsRig rig({workTag()});
    EditorHarness editor(rig, 900, workTag());
    ASSERT_TRUE(editor.content);
    // Unlike creation, editing must not take the focus at once.
    EXPECT_NE(editor.content->nameEdit()->window()->focusWidget(), editor.content->nameEdit());
    EXPECT_EQ(editor.content->swatches()->selectedIndex(), -1) << "a colour outside the palette";
    EXPECT_EQ(editor.content->iconRow()->content().trailing, "Selected");

    TagPropertyRow *iconRow = editor.content->iconRow();
    QTest::mouseClick(iconRow, Qt::LeftButton, {}, iconRow->clearRect().center().toPoint());
    EXPECT_EQ(iconRow->content().trailing, "Not selected");
    TagColorSwatches *swatches = editor.content->swatches();
    QTest::mouseClick(swatches, Qt::LeftButton, {}, swatches->swatchRect(3).center().toPoint());
    EXPECT_EQ(swatches->selectedIndex(), 3);
    EXPECT_LT(swatches->selectionProgress(), 1.0) << "the selection animates";
    // By now the selection animation must have run out, so the progress has to be exactly 1 and
    // not merely close to it.
    rig.pass(150ms);
    EXPECT_EQ(swatches->selectionProgress(), 1.0);

    QTest::mouseClick(editor.content->saveButton(), Qt::LeftButton);
    rig.pass();
    const auto stored = storedTag(rig, "work");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->iconName(), std::nullopt);
    // The colour that belongs to swatch 3, replacing the one outside the palette.
    EXPECT_EQ(stored->color(), 0xFFEF4444);
    EXPECT_EQ(stored->sortOrder(), 5);
    EXPECT_EQ(stored->createdAt(), workTag().createdAt());
}

TEST(TagEditorTest, EscapeClosesWithoutSaving) {
    TagsRig rig({workTag()});
    EditorHarness editor(rig, 900, workTag());
    // An existing tag opens without focus in the name field, so the test sets it before typing.
    editor.content->nameEdit()->setFocus();
    QTest::keyClicks(editor.content->nameEdit(), " changed");
    QTest::keyClick(editor.content->nameEdit(), Qt::Key_Escape);
    rig.pass();
    EXPECT_FALSE(editor.isOpen());
    EXPECT_EQ(storedTag(rig, "work")->name(), "Work");
}

TEST(TagEditorTest, DeleteConfirmationQuotesTheStoredNameAndClosesBeforeTellingThePage) {
    struct Case {
        const char *name;
        QLocale locale;
        QString text;
    };
    const Case cases[] = {
        {"English", QLocale(QLocale::English),
         "Tag \"Work\" will be deleted. Activities and entries with this tag are not deleted."},
        {"Russian", QLocale(QLocale::Russian),
         QString::fromUtf8("Тег «Work» будет удалён. Активности и записи с этим тегом не удаляются.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TagsRig rig({workTag()});
        EditorHarness editor(rig, 900, workTag(), true, c.locale);
        ASSERT_NE(editor.content->deleteRow(), nullptr);
        // Left unsaved on purpose: the confirmation must name the tag as it is stored, and this
        // text would turn up in it if the draft were used.
        editor.content->nameEdit()->setText("Edited but not saved");
        QTest::mouseClick(editor.content->deleteRow(), Qt::LeftButton);
        rig.pass();
        auto *alert = rig.scope->findChild<SettingsAlertDialog *>();
        ASSERT_NE(alert, nullptr);
        QStringList texts;
        // All texts of the alert are gathered, so the check does not depend on which label carries
        // the sentence, and a failure prints them all.
        for (SettingsText *text : alert->findChildren<SettingsText *>())
            texts << text->text();
        EXPECT_TRUE(texts.contains(c.text)) << texts.join(" | ").toStdString();
        ASSERT_EQ(alert->buttons().size(), 2);
        // The last of the two buttons is the one that confirms.
        alert->buttons().last()->click();
        rig.pass();
        // Exactly one call: the page must be told of the deletion, and not twice.
        EXPECT_EQ(editor.deleted, 1);
        EXPECT_FALSE(editor.isOpen());
        EXPECT_TRUE(rig.tags().state().tags().isEmpty());
        EXPECT_EQ(storedTag(rig, "work"), std::nullopt) << "soft deleted";
    }
}

// A row lights up the moment it is pressed and acts just after the release, so the highlight is
// seen before the confirmation covers it.
TEST(TagEditorTest, ARowLightsUpOnThePressAndActsJustAfterTheRelease) {
    TagsRig rig({workTag()});
    EditorHarness editor(rig, 900, workTag(), true);
    TagPropertyRow *row = editor.content->deleteRow();
    ASSERT_NE(row, nullptr);
    const QPoint spot(row->width() / 2, row->height() / 2);
    // The resting colour is taken from the same pixel before the press, as it can no longer be
    // seen once the row is lit.
    const QColor resting = row->grab().toImage().pixelColor(spot);
    QTest::mousePress(row, Qt::LeftButton, {}, spot);
    EXPECT_NE(row->grab().toImage().pixelColor(spot), resting) << "not lit at once";
    QTest::mouseRelease(row, Qt::LeftButton, {}, spot);
    // The clock has not moved since the release, so a dialog at this point would mean that the row
    // acted without its delay.
    EXPECT_EQ(rig.scope->findChild<SettingsAlertDialog *>(), nullptr)
        << "acted before the highlight was seen";
    rig.knowledge.clock.advance(40ms);
    rig.settle();
    EXPECT_NE(rig.scope->findChild<SettingsAlertDialog *>(), nullptr);
}

// The clear mark and the swatches act on a click: the button goes down and comes up on the same
// one. A press that ends elsewhere changes nothing.
TEST(TagEditorTest, TheClearMarkAndASwatchActOnlyWhenPressedAndReleasedOnThem) {
    TagsRig rig({workTag()});
    EditorHarness editor(rig, 900, workTag());
    ASSERT_TRUE(editor.content);
    TagPropertyRow *iconRow = editor.content->iconRow();
    const QPoint clear = iconRow->clearRect().center().toPoint();
    // A point one row height in from the left edge and halfway down, which lies on the label and
    // away from the clear mark.
    const QPoint label(iconRow->height(), iconRow->height() / 2);
    // The editor is an overlay itself, so later counts are compared with this one and not with
    // zero.
    const int overlays = int(rig.overlays().size());

    QTest::mousePress(iconRow, Qt::LeftButton, {}, label);
    QTest::mouseRelease(iconRow, Qt::LeftButton, {}, clear);
    // Well beyond the 40 ms that are enough for a row to act, so a picker that was merely delayed
    // would have appeared by now.
    rig.knowledge.clock.advance(200ms);
    rig.settle();
    EXPECT_EQ(iconRow->content().trailing, "Selected") << "pressed on the label";
    EXPECT_EQ(rig.overlays().size(), overlays) << "no picker for a press that ended on the mark";
    QTest::mousePress(iconRow, Qt::LeftButton, {}, clear);
    QTest::mouseRelease(iconRow, Qt::LeftButton, {}, label);
    rig.knowledge.clock.advance(200ms);
    rig.settle();
    EXPECT_EQ(iconRow->content().trailing, "Selected") << "released off the mark";
    EXPECT_EQ(rig.overlays().size(), overlays);
    // A full click on the mark clears the icon at once; the clock is not advanced before the
    // check.
    QTest::mouseClick(iconRow, Qt::LeftButton, {}, clear);
    EXPECT_EQ(iconRow->content().trailing, "Not selected");

    TagColorSwatches *swatches = editor.content->swatches();
    // Named after the indexes 3 and 4, which are the same numbers that selectedIndex reports.
    const QPoint third = swatches->swatchRect(3).center().toPoint();
    const QPoint fourth = swatches->swatchRect(4).center().toPoint();
    QTest::mousePress(swatches, Qt::LeftButton, {}, third);
    QTest::mouseRelease(swatches, Qt::LeftButton, {}, fourth);
    EXPECT_EQ(swatches->selectedIndex(), -1) << "pressed on one swatch, released on another";
    // The release before this one ended the earlier press, so this one comes with no button down
    // and must not select the swatch under it.
    QTest::mouseRelease(swatches, Qt::LeftButton, {}, fourth);
    EXPECT_EQ(swatches->selectedIndex(), -1) << "a release without its press";
    QTest::mouseClick(swatches, Qt::LeftButton, {}, fourth);
    EXPECT_EQ(swatches->selectedIndex(), 4);
}
