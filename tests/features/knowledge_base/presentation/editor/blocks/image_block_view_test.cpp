/*
 * Drives an ImageBlockView through picking, decoding, resizing and deleting, with fake file
 * dialogs answering in place of real ones. Placeholder tests set a block with empty data and click
 * the box; picture tests set base64 PNG data and wait for look() to turn to picture. Results
 * arrive through the event loop, so the tests wait on a condition bounded by kHangGuardMs. Edits
 * the view reports gather in `changes`, and the shared picture cache is emptied before each test.
 */
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/image_picture_cache.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/busy_ring.h"
#include "shared/widgets/notification_plate.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"

#include "support/fake_file_dialogs.h"
#include "support/hang_guard.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

using Look = ImageBlockView::Look;
using namespace std::chrono_literals;

// Encodes a real PNG, so the view finds a readable header with the size in it. One flat colour
// keeps the file small and makes a sample come out the same at any scale.
QByteArray pictureBytes(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, since a buffer has no file name to infer it from.
    image.save(&buffer, "PNG");
    return bytes;
}

class ImageBlockViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache outlives a single test; a picture left in it could appear without being
        // decoded and would upset the counts.
        ImagePictureCache::shared().clear();
        AnimationClock::set(&clock);
        scope.resize(900, 700);
        page = new QWidget;
        // No layout manages the page, so the view keeps the size given below. Its width of 800 is
        // what the expected box sizes are worked out from.
        view = new ImageBlockView(&dialogs, page);
        view->setGeometry(0, 0, 800, 600);
        scope.setContent(page);
        scope.show();
        scope.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
        // The view is also the connection's context, so the connection ends with it when a test
        // deletes the view.
        QObject::connect(view, &ImageBlockView::changed, view,
                         [this](std::shared_ptr<const ImageBlock> block) { changes.push_back(block); });
    }
    // The clock is a member of the fixture, so the shared pointer to it must be dropped before the
    // fixture is destroyed.
    void TearDown() override { AnimationClock::set(nullptr); }

    // The file closes as the function returns, so its bytes are on disk before the view is asked
    // to read them.
    QString writeFile(const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // The box is asked for on each click, since its size changes between placeholder and picture.
    void clickBox() { QTest::mouseClick(view, Qt::LeftButton, {}, view->pictureRect().center().toPoint()); }
    int plates() {
        int count = 0;
        // Other overlays may share the host, and the cast gives null for them, so only
        // notifications are counted.
        for (auto *entry : OverlayHost::of(view)->entries())
            count += qobject_cast<NotificationPlate *>(entry) ? 1 : 0;
        return count;
    }

    // Members are destroyed in reverse order, so the window goes before the clock and the dialogs
    // declared above it.
    ManualClock clock;
    QTemporaryDir dir;
    FakeFileDialogs dialogs;
    UiScope scope;
    QWidget *page = nullptr;
    ImageBlockView *view = nullptr;
    std::vector<std::shared_ptr<const ImageBlock>> changes;
};

TEST_F(ImageBlockViewTest, APickIsRefusedOneByteOverTheLimitAndStoredAtItWithTheSameId) {
    view->setBlock(ImageBlock::create(u"img"_qs, QString()));
    EXPECT_EQ(view->look(), Look::placeholder);
    EXPECT_EQ(view->placeholderText(), u"Add image"_qs);
    EXPECT_EQ(view->pictureRect().height(), 96);

    // The content is plain filler in both files, so it is the size that decides between them.
    dialogs.imagePath = writeFile(u"big.png"_qs, QByteArray(ImageData::kMaxFileBytes + 1, 'x'));
    clickBox();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isLoading(); }, test_support::kHangGuardMs));
    EXPECT_TRUE(changes.empty());
    // A refusal leaves the block alone and tells the user with one notification.
    EXPECT_EQ(plates(), 1);

    dialogs.imagePath = writeFile(u"exact.bin"_qs, QByteArray(ImageData::kMaxFileBytes, 'y'));
    clickBox();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changes.empty(); }, test_support::kHangGuardMs));
    EXPECT_EQ(changes[0]->id(), u"img"_qs);
    // Base64 makes the stored text about a third longer than the file, so it is decoded before
    // being measured: the limit applies to raw bytes.
    EXPECT_EQ(QByteArray::fromBase64(changes[0]->data().toLatin1()).size(), ImageData::kMaxFileBytes);
}

TEST_F(ImageBlockViewTest, ASecondClickWhileTheDialogIsOpenDoesNothingAndCancelRestoresThePlaceholder) {
    view->setBlock(ImageBlock::create(u"img"_qs, QString()));
    // Keeps the request open until answerImage is called, which leaves the view in its loading
    // state.
    dialogs.holdImage = true;
    clickBox();
    EXPECT_TRUE(view->isLoading());
    EXPECT_EQ(view->placeholderText(), u"Loading..."_qs);
    clickBox();
    EXPECT_EQ(dialogs.asked.size(), 1);
    // An empty answer stands for cancel. It takes effect within the call, so the checks below need
    // no wait.
    dialogs.answerImage(std::nullopt);
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->placeholderText(), u"Add image"_qs);
    EXPECT_TRUE(changes.empty());
}

// The placeholder is a button: it answers the pointer while it can pick, and not while a pick runs.
TEST_F(ImageBlockViewTest, ThePlaceholderAnswersHoverAndPressLikeAButtonWhileItCanPick) {
    view->setBlock(ImageBlock::create(u"img"_qs, QString()));
    const QPoint centre = view->pictureRect().center().toPoint();
    const auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(view, &move);
    };
    // The feedback reads 0 at rest, 1 under the pointer and 2 while pressed.
    EXPECT_EQ(view->placeholderFeedback(), 0);
    moveTo(centre);
    EXPECT_EQ(view->placeholderFeedback(), 1) << "hovered";
    // The release further down starts a pick, which must stay open for the second press to meet
    // it.
    dialogs.holdImage = true;
    QTest::mousePress(view, Qt::LeftButton, {}, centre);
    EXPECT_EQ(view->placeholderFeedback(), 2) << "pressed";
    QTest::mouseRelease(view, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(view->isLoading());
    QTest::mousePress(view, Qt::LeftButton, {}, centre);
    // Only the pressed value is ruled out, because the pointer still rests on the box.
    EXPECT_NE(view->placeholderFeedback(), 2) << "no press while the dialog is open";
    QTest::mouseRelease(view, Qt::LeftButton, {}, centre);
    dialogs.answerImage(std::nullopt);
    // A point 20 px below the view's bottom edge, so the pointer counts as gone from the
    // placeholder.
    moveTo(QPoint(view->width() / 2, view->height() + 20));
    EXPECT_EQ(view->placeholderFeedback(), 0) << "left";
}

// While the dialog is open the ring turns over the placeholder, and the block is painted again
// only under the ring, once a frame. A paint that asks for another paint repaints without end and
// starves the timers the dialog and the read wait on.
TEST_F(ImageBlockViewTest, WhileTheDialogIsOpenTheBlockRepaintsNoMoreThanItsRingsFrames) {
    view->setBlock(ImageBlock::create(u"img"_qs, QString()));
    dialogs.holdImage = true;
    clickBox();
    ASSERT_TRUE(view->isLoading());
    // Installed on the view alone, it counts the block's own paints and not the ring's. Returning
    // false lets each event go on to the view.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    view->installEventFilter(&counter);
    // Spins the event loop for a stretch of real time, as the ring's frames are measured here
    // against a real timer.
    auto run = [](std::chrono::milliseconds span) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < span.count())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // Lets the ring appear and the paints caused by the click pass before the count is set to
    // zero.
    run(50ms);
    auto *ring = view->findChild<BusyRing *>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(view->pictureRect().contains(QRectF(ring->geometry())))
        << "the ring stands in the placeholder";

    counter.paints = 0;
    // Measures the time really spent, because run can overshoot what it was asked for: 352 ms
    // would allow 352 / 16 + 10 = 32 paints.
    QElapsedTimer spanned;
    spanned.start();
    run(320ms);
    // The ring's frames come every 16 ms of however long the span took (a late frame is not made
    // up, so a busy machine only has fewer): 20 in 320 ms, with room for a few more.
    EXPECT_LE(counter.paints, spanned.elapsed() / 16 + 10);

    dialogs.answerImage(std::nullopt);
    run(20ms);
    EXPECT_FALSE(ring->isVisible());
    EXPECT_EQ(view->placeholderText(), u"Add image"_qs);
}

TEST_F(ImageBlockViewTest, APictureDecodesOffTheUiThreadIntoTheBoxItsHeaderReserved) {
    const QString data = QString::fromLatin1(pictureBytes({1600, 800}).toBase64());
    view->setBlock(ImageBlock::create(u"img"_qs, data));
    // Before the worker answers the box already has the picture's shape.
    const QRectF reserved = view->pictureRect();
    // 1600 by 800 fitted to a width of 800 halves both sides. No events have run since setBlock,
    // so this size cannot depend on a worker's answer.
    EXPECT_EQ(reserved.size(), QSizeF(800, 400));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->look() == Look::picture; }, test_support::kHangGuardMs));
    // The box must not change when the picture arrives, or the blocks below it would jump.
    EXPECT_EQ(view->pictureRect(), reserved);
    // The buttons sit over its top right corner.
    EXPECT_EQ(view->deleteButtonRect().topRight(), reserved.topRight() + QPointF(-6, 6));
    QSignalSpy deleted(view, &ImageBlockView::deleteRequested);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->deleteButtonRect().center().toPoint());
    EXPECT_EQ(deleted.count(), 1);
}

TEST_F(ImageBlockViewTest,
       APictureScrolledBackInShowsAtOnceAndANewWidthKeepsTheOldPictureUntilItsSizeIsMade) {
    const auto block =
        ImageBlock::create(u"img"_qs, QString::fromLatin1(pictureBytes({1600, 800}).toBase64()));
    const double dpr = view->devicePixelRatioF();
    // The box is in logical pixels and the grabbed image in device pixels, so the centre is
    // multiplied by the ratio before it is looked up.
    const auto centreColour = [](ImageBlockView *shown) {
        return shown->grab().toImage().pixelColor(
            (shown->pictureRect().center() * shown->devicePixelRatioF()).toPoint());
    };
    view->setBlock(block);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->look() == Look::picture; }, test_support::kHangGuardMs));
    EXPECT_EQ(view->shownPictureSize(), (QSizeF(800, 400) * dpr).toSize());
    // The test still holds `block`, and with it the picture's text, so the cached picture can
    // outlive this view.
    delete view;

    // The row comes back into view as a new view: no worker, no placeholder.
    auto *again = new ImageBlockView(&dialogs, page);
    again->setGeometry(0, 0, 800, 600);
    again->show();
    again->setBlock(block);
    // Checked straight after setBlock with no wait between, so the picture can only have come from
    // the cache.
    EXPECT_EQ(again->look(), Look::picture);
    EXPECT_EQ(again->shownPictureSize(), again->boxDeviceSize());
    EXPECT_EQ(centreColour(again), QColor(Qt::darkCyan));

    // A narrower column: the old picture stands in, stretched, until the worker scaled it.
    again->resize(400, 600);
    EXPECT_EQ(again->look(), Look::picture);
    EXPECT_EQ(again->boxDeviceSize(), (QSizeF(400, 200) * dpr).toSize());
    // Has to be checked before any events are processed, since the wait below is what lets the new
    // size in.
    EXPECT_NE(again->shownPictureSize(), again->boxDeviceSize());
    EXPECT_EQ(centreColour(again), QColor(Qt::darkCyan));
    ASSERT_TRUE(QTest::qWaitFor([&] { return again->shownPictureSize() == again->boxDeviceSize(); },
                                test_support::kHangGuardMs));
    EXPECT_EQ(centreColour(again), QColor(Qt::darkCyan));

    // A view that goes while its worker runs takes nothing back.
    again->resize(300, 600);
    // Deleted straight after the resize, before an answer for the new width could be delivered.
    delete again;
    // Waits for the workers to finish first, so that the processEvents below really delivers a
    // late answer with the view already gone.
    ImageBlockView::pictureWorkers().waitForDone();
    QCoreApplication::processEvents();
}

// A picture is held once, at its box's size, and no longer than its page: once the view and the
// block have gone, neither the page's text nor a picture of it is left.
// The picture's buttons act on a click on themselves: a press begun elsewhere and let go over one,
// or begun on one and let go elsewhere, does nothing; neither does a middle or right click.
TEST_F(ImageBlockViewTest, APicturesButtonsActOnlyOnALeftClickOnThemselves) {
    view->setBlock(ImageBlock::create(u"img"_qs, QString::fromLatin1(pictureBytes({400, 200}).toBase64())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->look() == Look::picture; }, test_support::kHangGuardMs));
    QSignalSpy deleted(view, &ImageBlockView::deleteRequested);
    // The three points are taken once the picture is shown, because the buttons are placed
    // relative to its box.
    const QPoint remove = view->deleteButtonRect().center().toPoint();
    const QPoint replace = view->replaceButtonRect().center().toPoint();
    const QPoint picture = view->pictureRect().center().toPoint();
    struct Case {
        const char *name;
        Qt::MouseButton button;
        QPoint from;
        QPoint to;
    };
    const Case cases[] = {
        {"from the picture onto delete", Qt::LeftButton, picture, remove},
        {"from the picture onto replace", Qt::LeftButton, picture, replace},
        {"from delete onto replace", Qt::LeftButton, remove, replace},
        {"from replace onto the picture", Qt::LeftButton, replace, picture},
        {"a middle click on delete", Qt::MiddleButton, remove, remove},
        {"a right click on replace", Qt::RightButton, replace, replace},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mousePress(view, c.button, {}, c.from);
        QTest::mouseMove(view, c.to);
        QTest::mouseRelease(view, c.button, {}, c.to);
        // Neither the spy nor `asked` is cleared between cases, so both must stay empty through
        // the whole loop.
        EXPECT_EQ(deleted.count(), 0);
        EXPECT_TRUE(dialogs.asked.isEmpty());
    }
    // Plain left clicks close the test, to show that both buttons do answer when pressed and
    // released in place.
    QTest::mouseClick(view, Qt::LeftButton, {}, replace);
    EXPECT_EQ(dialogs.asked, QStringList{u"image"_qs});
    QTest::mouseClick(view, Qt::LeftButton, {}, remove);
    EXPECT_EQ(deleted.count(), 1);
}

TEST_F(ImageBlockViewTest, APictureIsHeldAtItsBoxSizeAndGoesWithItsPage) {
    auto block = ImageBlock::create(u"img"_qs, QString::fromLatin1(pictureBytes({4000, 3000}).toBase64()));
    // A QString copy shares its characters, so this one reads as detached only once nobody else
    // holds them.
    const QString text = block->data();
    view->setBlock(block);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->look() == Look::picture; }, test_support::kHangGuardMs));
    const QSize box = view->boxDeviceSize();
    EXPECT_EQ(view->shownPictureSize(), box);
    // One entry means that the full-size decode was not kept beside the scaled picture.
    EXPECT_EQ(ImagePictureCache::shared().count(), 1);
    // Four bytes per pixel: a box of 800 by 600 would take 1,920,000 bytes, against 48,000,000 for
    // the picture at full size.
    EXPECT_EQ(ImagePictureCache::shared().bytes(), qint64(box.width()) * box.height() * 4);

    delete view;
    // The view and the test each hold the block, so both must let go before the text can be freed.
    block.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(text.isDetached()) << "the page's text outlived it";
    EXPECT_EQ(ImagePictureCache::shared().count(), 0);
}

TEST_F(ImageBlockViewTest, BadDataShowsThePlaceholderAndIsNeverRewritten) {
    // The two inputs fail at different stages: the first is not valid base64, while the second
    // decodes cleanly to bytes that are no picture.
    for (const QString &data : {u"not*base64"_qs, QString::fromLatin1(QByteArray("words").toBase64())}) {
        view->setBlock(ImageBlock::create(u"img"_qs, data));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view->look() == Look::placeholder; }, test_support::kHangGuardMs));
        // The unreadable text stays in the block as it came, so showing a placeholder costs the
        // page no data.
        EXPECT_EQ(view->block()->data(), data);
    }
    EXPECT_TRUE(changes.empty());
}

} // namespace
