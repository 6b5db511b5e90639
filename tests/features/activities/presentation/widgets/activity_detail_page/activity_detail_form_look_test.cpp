#include "features/activities/presentation/bloc/activity_detail_form_cubit.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_desktop_dialog.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_content.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_group.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_icons.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_page.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_rig.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_row.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using test_support::ActivityDetailRig;

namespace {

ActivityDetailRow *row(QWidget &window, const char *name) {
    return window.findChild<ActivityDetailRow *>(QString::fromLatin1(name));
}

void resizeWindow(ActivityDetailRig &rig, int width) {
    rig.window.resize(width, 800);
    rig.navigator->setGeometry(rig.window.rect());
    rig.settle();
}

// Whether `inner` lies whole inside what `area` shows.
bool shownIn(const QScrollArea *area, const QWidget *inner) {
    const QRect at(inner->mapTo(area->viewport(), QPoint()), inner->size());
    return area->viewport()->rect().contains(at);
}

} // namespace

// On the desktop the danger zone's pill says "Delete" before its chevron; the delete mark is the
// row's own, in the label column. On compact the row carries the mark and no pill.
TEST(ActivityDetailFormLookTest, TheDeleteRowShowsItsMarkOnceInEachLook) {
    for (const int width : {1200, 700}) {
        SCOPED_TRACE(width);
        ActivityDetailRig rig({anActivity().id("walk").title("Walk")});
        rig.show(width);
        ASSERT_NE(rig.openForm(rig.activities.liveStored().first()), nullptr);
        ActivityDetailRow *remove = row(rig.window, "deleteActivity");
        ASSERT_NE(remove, nullptr);
        const ActivityDetailRow::Content &content = remove->content();
        EXPECT_EQ(content.icon, ActivityDetailIcons::kDelete);
        EXPECT_EQ(content.valueIcon, std::nullopt) << "a second delete mark in the pill";
        EXPECT_TRUE(content.chevron);
        EXPECT_EQ(content.value, width >= 1024 ? "Delete" : "");
        EXPECT_EQ(remove->pillRect().isEmpty(), width < 1024);
    }
}

// A compact group's card holds its entries edge to edge: the first starts at the card's top, the
// last ends at its bottom; the schedule inside "When" does the same.
TEST(ActivityDetailFormLookTest, CompactCardsHaveNoInnerPadding) {
    ActivityDetailRig rig({anActivity().id("walk").title("Walk")});
    rig.show(700);
    ActivityDetailFormHost *host = rig.openForm(rig.activities.liveStored().first());
    ASSERT_NE(host, nullptr);
    const QList<ActivityDetailFormGroup *> groups =
        host->content()->findChildren<ActivityDetailFormGroup *>();
    ASSERT_GE(groups.size(), 8);
    for (const ActivityDetailFormGroup *group : groups) {
        SCOPED_TRACE(group->label() ? group->label()->shownText().toStdString() : std::string("no label"));
        ASSERT_FALSE(group->entries().isEmpty());
        const QWidget *card = group->entries().first()->parentWidget();
        ASSERT_NE(card, group) << "compact entries sit in a card";
        EXPECT_EQ(group->entries().first()->geometry().top(), 0);
        EXPECT_EQ(group->entries().last()->geometry().bottom(), card->height() - 1);
    }
    const QWidget *schedule = host->content()->findChild<QWidget *>("dateSection");
    ASSERT_NE(schedule, nullptr);
    const QList<ActivityDetailRow *> rows =
        schedule->findChildren<ActivityDetailRow *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.first()->geometry().top(), 0);
    EXPECT_EQ(rows.last()->geometry().bottom(), schedule->height() - 1);
}

// The window crossing 1,024 px while the form is open changes the form's look both ways, in the
// dialog and on the page; the container and its closing rule stay, and what was typed, the
// keyboard, the caret and the selection stay where they were.
TEST(ActivityDetailFormLookTest, TheFormTakesTheLookOfTheWindowAsItCrosses1024) {
    struct Case {
        const char *name;
        int openAt;
        int crossTo;
    };
    const Case cases[] = {{"dialog made narrow", 1200, 900}, {"page made wide", 900, 1200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ActivityDetailRig rig;
        rig.show(c.openAt);
        QApplication::setActiveWindow(&rig.window);
        ActivityDetailFormHost *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        const bool dialog = rig.window.findChild<ActivityDetailDesktopDialog *>() != nullptr;
        const bool startsDesktop = c.openAt >= 1024;
        ASSERT_EQ(host->isDesktop(), startsDesktop);

        host->titleField()->setText("Evening walk");
        host->descriptionField()->setText("Along the river\nthen home");
        host->formCubit().selectPeriodicity(ActivityPeriodicity::weekly);
        rig.settle();
        QPlainTextEdit *description = host->descriptionField()->editor();
        description->setFocus();
        QTextCursor caret = description->textCursor();
        caret.setPosition(6);
        description->setTextCursor(caret);

        for (const int width : {c.crossTo, c.openAt}) {
            SCOPED_TRACE(width);
            resizeWindow(rig, width);
            const bool desktop = width >= 1024;
            EXPECT_EQ(host->isDesktop(), desktop);
            EXPECT_EQ(host->content()->isDesktop(), desktop);
            EXPECT_EQ(host->titleField()->isDesktop(), desktop);
            EXPECT_EQ(host->descriptionField()->isDesktop(), desktop);
            EXPECT_EQ(rig.window.findChild<ActivityDetailDesktopDialog *>() != nullptr, dialog)
                << "the container stays";
            // Compact puts the title and description in the group "Main"; desktop sets the title
            // beside the large mark.
            const auto *main = qobject_cast<ActivityDetailFormGroup *>(
                host->content()->section(ActivityDetailSection::primary));
            EXPECT_EQ(main == nullptr, desktop);
            if (main) {
                EXPECT_EQ(main->label()->shownText(), "MAIN");
            }
            EXPECT_TRUE(
                host->content()->section(ActivityDetailSection::primary)->isAncestorOf(host->titleField()));
            ActivityDetailRow *status = row(rig.window, "statusField");
            ASSERT_NE(status, nullptr);
            EXPECT_EQ(status->content().desktop, desktop);
            EXPECT_EQ(host->doneButton()->height(), int((desktop ? 36 : 44) * UiScope::scaleFor(host)));

            EXPECT_EQ(host->titleField()->text(), "Evening walk");
            EXPECT_EQ(host->descriptionField()->text(), "Along the river\nthen home");
            EXPECT_EQ(host->formCubit().state().selectedPeriodicity, ActivityPeriodicity::weekly);
            EXPECT_EQ(QApplication::focusWidget(), description);
            EXPECT_EQ(description->textCursor().position(), 6);
        }

        // A selection in the title comes through the same way, its caret at the end it was at.
        QLineEdit *title = host->titleField()->editor();
        title->setFocus();
        title->setSelection(12, -4);
        resizeWindow(rig, c.crossTo);
        EXPECT_EQ(QApplication::focusWidget(), title);
        EXPECT_EQ(title->selectedText(), "walk");
        EXPECT_EQ(title->cursorPosition(), 8);

        // The container's ending holds: the dialog stores on a dismissal, the page does not.
        QTest::keyClick(title, Qt::Key_Escape);
        rig.settle();
        rig.activities.settle();
        EXPECT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), nullptr);
        ASSERT_EQ(rig.activities.liveStored().size(), dialog ? 1 : 0);
        if (dialog) {
            EXPECT_EQ(rig.activities.liveStored().first().title(), "Evening walk");
        }
    }
}

// A control deep in the form that has the keyboard is still in view after the look changes; a
// form scrolled without one keeps how far down it was.
TEST(ActivityDetailFormLookTest, TheControlWithTheKeyboardStaysInViewAcrossTheChange) {
    for (const int openAt : {1200, 900}) {
        SCOPED_TRACE(openAt);
        ActivityDetailRig rig({anActivity().id("walk").title("Walk")});
        rig.show(openAt, 700);
        QApplication::setActiveWindow(&rig.window);
        ActivityDetailFormHost *host = rig.openForm(rig.activities.liveStored().first());
        ASSERT_NE(host, nullptr);
        auto *scroll = host->findChild<QScrollArea *>("formScroll");
        ASSERT_NE(scroll, nullptr);
        ActivityDetailRow *categories = row(rig.window, "categoriesToggle");
        ASSERT_NE(categories, nullptr);
        categories->setFocus();
        scroll->ensureWidgetVisible(categories);
        rig.settle();
        ASSERT_GT(scroll->verticalScrollBar()->value(), 0);
        ASSERT_TRUE(shownIn(scroll, categories));

        resizeWindow(rig, openAt >= 1024 ? 900 : 1200);
        ASSERT_NE(host->isDesktop(), openAt >= 1024);
        categories = row(rig.window, "categoriesToggle");
        ASSERT_NE(categories, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), categories);
        EXPECT_TRUE(shownIn(scroll, categories));

        // Scrolled to the end with the keyboard elsewhere: still at the end.
        host->doneButton()->setFocus();
        QScrollBar *bar = scroll->verticalScrollBar();
        bar->setValue(bar->maximum());
        resizeWindow(rig, openAt);
        EXPECT_EQ(bar->value(), bar->maximum());
    }
}
