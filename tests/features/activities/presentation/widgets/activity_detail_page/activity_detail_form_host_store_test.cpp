// The activity form when the store refuses its save: where the plate stands, and the window that
// holds the refused input.
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_content.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_rig.h"
#include "shared/widgets/save_failure_plate.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include <gtest/gtest.h>

using test_support::ActivityDetailRig;

namespace {

const Failure kDiskFull = DatabaseFailure(u"Failed to add activity"_qs)
                              .because(Failure::StoreReason::diskFull, u"database or disk is full"_qs);

// Done with a title while the store refuses the write.
void doneRefused(ActivityDetailRig &rig, ActivityDetailFormHost *host, const QString &title) {
    host->titleField()->setText(title);
    rig.activities.repository.failNext(kDiskFull, u"addActivity"_qs);
    host->doneButton()->click();
    rig.activities.settle();
    rig.settle();
}

// Every control of the form a user types into or presses, with the part of it inside the
// scrolled view, in the host's coordinates.
QList<std::pair<QWidget *, QRect>> inputsInView(ActivityDetailFormHost *host) {
    auto *scroll = host->findChild<QScrollArea *>(QStringLiteral("formScroll"));
    const QRect view(scroll->viewport()->mapTo(host, QPoint()), scroll->viewport()->size());
    QList<QWidget *> inputs{host->titleField()->editor(), host->descriptionField()->editor()};
    for (QWidget *widget : host->content()->findChildren<QWidget *>())
        if (widget->focusPolicy() != Qt::NoFocus && !inputs.contains(widget)) inputs.append(widget);
    QList<std::pair<QWidget *, QRect>> seen;
    for (QWidget *input : inputs) {
        if (!input->isVisible()) continue;
        const QRect rect = QRect(input->mapTo(host, QPoint()), input->size()).intersected(view);
        if (!rect.isEmpty()) seen.append({input, rect});
    }
    return seen;
}

} // namespace

// The plate stands under the floating buttons and the form moves down by its room: what was
// typed stays in sight, and so does every other field.
TEST(ActivityDetailFormHostStoreTest, TheRefusedSavesPlateCoversNoField) {
    for (const int width : {1200, 500}) {
        SCOPED_TRACE(width);
        ActivityDetailRig rig;
        rig.show(width);
        ActivityDetailFormHost *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        doneRefused(rig, host, QStringLiteral("Walk"));
        SaveFailurePlate *plate = host->saveFailurePlate();
        ASSERT_NE(plate, nullptr);
        ASSERT_TRUE(plate->isVisible());
        const QRect plateRect(plate->mapTo(host, QPoint()), plate->size());
        ASSERT_FALSE(plateRect.isEmpty());
        const auto inputs = inputsInView(host);
        ASSERT_GT(inputs.size(), 3);
        for (const auto &[input, rect] : inputs)
            EXPECT_FALSE(plateRect.intersects(rect))
                << "the plate covers " << input->metaObject()->className() << " "
                << input->objectName().toStdString();
        // It is drawn where it stands: the window's pixels there are the plate's, not the form's.
        const QImage window = rig.window.grab().toImage();
        const QImage alone = plate->grab().toImage();
        const QPoint inWindow = plate->mapTo(&rig.window, QPoint(plate->width() / 2, plate->height() / 2));
        const double dpr = window.devicePixelRatio();
        EXPECT_EQ(window.pixel(int(inWindow.x() * dpr), int(inWindow.y() * dpr)),
                  alone.pixel(int(plate->width() / 2 * dpr), int(plate->height() / 2 * dpr)));
        host->closeWithoutSaving();
        rig.settle();
    }
}

// Closing the window while the form holds input the store refused keeps the window, the form and
// its plate; the close asks the store again and ends the window once the input is stored.
TEST(ActivityDetailFormHostStoreTest, AWindowClosedOverARefusedSaveStaysOpenUntilItIsStored) {
    for (const int width : {1200, 500}) {
        SCOPED_TRACE(width);
        ActivityDetailRig rig;
        rig.show(width);
        ActivityDetailFormHost *host = rig.openForm();
        ASSERT_NE(host, nullptr);
        doneRefused(rig, host, QStringLiteral("Walk"));
        ASSERT_TRUE(host->saveFailurePlate() && host->saveFailurePlate()->isVisible());

        rig.activities.repository.failNext(kDiskFull, u"addActivity"_qs);
        EXPECT_FALSE(rig.window.close());
        rig.activities.settle();
        rig.settle();
        EXPECT_TRUE(rig.window.isVisible());
        ASSERT_EQ(rig.window.findChild<ActivityDetailFormHost *>(), host);
        EXPECT_EQ(host->titleField()->text(), "Walk");
        EXPECT_TRUE(host->saveFailurePlate()->isVisible());
        EXPECT_TRUE(rig.activities.liveStored().isEmpty());

        // Room again: the close stores the input, and then the window goes.
        EXPECT_FALSE(rig.window.close());
        rig.activities.settle();
        rig.settle();
        EXPECT_FALSE(rig.window.isVisible());
        ASSERT_EQ(rig.activities.liveStored().size(), 1);
        EXPECT_EQ(rig.activities.liveStored().first().title(), "Walk");
    }
}

// Without a refusal the window is never held: what the form holds is the quit's to store.
TEST(ActivityDetailFormHostStoreTest, AWindowWithoutARefusedSaveClosesAtOnce) {
    ActivityDetailRig rig;
    rig.show(1200);
    ActivityDetailFormHost *host = rig.openForm();
    ASSERT_NE(host, nullptr);
    host->titleField()->setText(QStringLiteral("Walk"));
    EXPECT_TRUE(rig.window.close());
    EXPECT_FALSE(rig.window.isVisible());
    host->closeWithoutSaving();
    rig.settle();
}
