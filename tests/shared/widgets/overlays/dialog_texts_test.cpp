// The texts of every kind of dialog and prompt as the user sees them beside the page: in the app's
// type, at the interface scale, in ink that reads on the dialog's surface. Each is built apart and
// only then put on the window's overlay host, which is where a text could lose the look.
#include "features/activities/presentation/widgets/activities_page/rename_template_dialog.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_dialogs.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_link_picker.h"
#include "features/activities/presentation/widgets/recurring_time_dialog.h"
#include "features/knowledge_base/presentation/database/db_overlay_dialogs.h"
#include "features/knowledge_base/presentation/editor/dialogs/editor_alert_dialog.h"
#include "features/knowledge_base/presentation/editor/dialogs/link_dialog.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_alert_dialog.h"
#include "journeys/journey_text_recorder.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/overlays/overlay_entry.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/hang_guard.h"
#include "support/task_runner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace {

// A line of body text on the page, drawn as the page's own widgets draw theirs.
class BodyText final : public KitWidget {
public:
    // Painted in a single call, so recording the page yields exactly one text, whose height is the
    // yardstick for the dialogs' body texts.
    static constexpr const char *kText = "A body text beside";

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // Font and ink are looked up at paint time, so the line follows the look and scale the
        // window was opened with.
        painter.setFont(fontFor(theme().text.bodyMedium));
        painter.setPen(colors().textPrimary);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(kText));
    }
};

// The window as the application builds it: the look on the outer scope, the page in a scope of
// its own at the interface scale, and the overlay host bound to the same scale.
class DialogTextsTest : public ::testing::Test {
protected:
    // With the manual clock installed first, the dialogs' animations move only when settle()
    // advances it.
    void SetUp() override { AnimationClock::set(&clock); }
    void TearDown() override {
        // The window goes while its animations can still find a clock; the global pointer is
        // cleared after that because the clock dies with the fixture.
        root.reset();
        AnimationClock::set(nullptr);
    }

    // Replaces the whole window. The scopes own the page, so page is valid only from here until
    // root is reset.
    void openWindow(const AppTheme &look, double scale) {
        root = std::make_unique<UiScope>();
        root->setTheme(look);
        root->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        root->resize(1200, 900);
        auto *pageScope = new UiScope;
        pageScope->setScale(scale);
        page = new BodyText;
        pageScope->setContent(page);
        root->setContent(pageScope);
        // The host hangs on the outer scope, so the scale set on pageScope does not reach it.
        // Without this line the dialogs at 1.2 would miss the height of the page's text.
        OverlayHost::of(page)->setScale(scale);
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get(), test_support::kHangGuardMs));
    }

    // Brings an opened dialog to rest. A round runs queued events, waits for pool threads, steps
    // the animations by 300 ms and delivers what that caused. Three rounds give 900 ms in total,
    // and let work started by one round finish in the next.
    void settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QThreadPool::globalInstance()->waitForDone(test_support::kHangGuardMs);
            clock.advance(300ms);
            QCoreApplication::processEvents();
        }
    }

    // The newest entry is the last in the host's list. An empty host gives null, which the test
    // reports as a dialog that never opened.
    OverlayEntry *topEntry() const {
        const auto entries = OverlayHost::of(page)->entries();
        return entries.isEmpty() ? nullptr : entries.last();
    }

    // Declared before root, so it is destroyed after the window whose animations read it.
    ManualClock clock;
    std::unique_ptr<UiScope> root;
    QWidget *page = nullptr;
};

// One dialog to open and the texts expected in it; the same checks run over every case, so a new
// dialog needs just a new row.
struct Case {
    const char *name;
    // Must leave its dialog as the newest entry on the page's host, since that is where the test
    // looks for it.
    std::function<void(QWidget *page)> open;
    // The dialog's title, drawn at least as large as the body text; none when it has none.
    QString title;
    // A text drawn at the body size: the prompt's line, or what a field holds.
    QString body;
};

} // namespace

TEST_F(DialogTextsTest, EveryDialogWritesInTheAppsTypeAtTheInterfaceScaleInInkThatReads) {
    // The expected texts come from the same tables the dialogs use, in the language openWindow()
    // sets, so a change of wording does not break a test that is about the look.
    const ActivityDetailTexts &activity = ActivityDetailTexts::forLocale(QStringLiteral("en_US"));
    const auto l10n = lookupAppLocalizations(u"en");
    // The prompts answer through tasks that live as long as the test.
    std::vector<QCoro::Task<>> asking;
    // Targets for the prompts' answers, one for each prompt. The checks look at what is drawn and
    // do not read them.
    std::optional<std::optional<bool>> simple;
    std::optional<std::optional<ActivityRecurringDeleteChoice>> recurring;
    std::optional<std::optional<ActivitySeriesEditChoice>> series;
    std::optional<std::optional<ActivitySeriesEditChoice>> time;
    const Case cases[] = {
        {"the prompt before deleting an activity",
         [&](QWidget *context) {
             asking.push_back(test_support::awaitInto(
                 ActivityDetailDialogs::showDeleteSimpleActivityDialog(context), simple));
         },
         activity.deleteSimpleTitle, activity.deleteSimpleText},
        {"the prompt before deleting a series",
         [&](QWidget *context) {
             asking.push_back(test_support::awaitInto(
                 ActivityDetailDialogs::showDeleteRecurringActivityDialog(context), recurring));
         },
         activity.deleteRecurringTitle, activity.deleteRecurringText},
        {"the prompt before changing a series",
         [&](QWidget *context) {
             asking.push_back(
                 test_support::awaitInto(ActivityDetailDialogs::showSeriesEditDialog(context), series));
         },
         activity.applyChangeTitle, activity.applyChangeText},
        {"the prompt before moving a series' time",
         [&](QWidget *context) {
             asking.push_back(test_support::awaitInto(showRecurringTimeDialog(context), time));
         },
         l10n->changeTimeTitle(), l10n->changeTimeScopePrompt()},
        {"the choice of a link's kind",
         [](QWidget *context) {
             // The prompt quotes the activity's title, so the title "Run" here has to match the
             // argument of linkTypePrompt() in the expected text.
             ActivityLinkPicker::chooseActivityLinkType(context, anActivity().id("run").title("Run").build(),
                                                        true, true, true, [](auto) {});
         },
         activity.linkType, activity.linkTypePrompt(QStringLiteral("Run"))},
        {"the editor's alert",
         [](QWidget *context) {
             EditorAlertDialog::show(context, QStringLiteral("Delete the page?"),
                                     QStringLiteral("Its blocks go with it."),
                                     {{QStringLiteral("Delete"), {}}});
         },
         QStringLiteral("Delete the page?"), QStringLiteral("Its blocks go with it.")},
        {"the editor's link address",
         [](QWidget *context) {
             LinkDialog::show(context, QStringLiteral("https://example.org"), [](auto) {});
         },
         QStringLiteral("Add link"), QStringLiteral("https://example.org")},
        {"a settings alert",
         [](QWidget *context) {
             SettingsAlertDialog::show(context, QStringLiteral("Sign out?"),
                                       QStringLiteral("Your data stays on this device."),
                                       {{QStringLiteral("Sign out"), {}}});
         },
         QStringLiteral("Sign out?"), QStringLiteral("Your data stays on this device.")},
        {"a database column's menu",
         [](QWidget *context) {
             // The menu has no title to look for; the column's name stands in as the text at body
             // size.
             DbOverlayDialogs().showColumnMenu(context, {}, {.column = DbColumn(QStringLiteral("Due"))});
         },
         QString(), QStringLiteral("Due")},
        {"a dialog of a plain label",
         [](QWidget *context) {
             // A bare QLabel knows nothing of the app's theme, so its font, scale and ink have to
             // reach it from what surrounds it.
             NavigatorTransitions::showFadeScaleDialog(context, new QLabel(QStringLiteral("Just a line")));
         },
         QString(), QStringLiteral("Just a line")},
        {"a template's new name",
         [](QWidget *context) {
             RenameTemplateDialog::open(context, QStringLiteral("Morning"), [](auto) {});
         },
         l10n->renameTemplate(), QStringLiteral("Morning")},
    };
    const std::pair<const char *, AppTheme> looks[] = {{"light", AppThemeBuilder::lightTheme()},
                                                       {"dark", AppThemeBuilder::darkTheme()}};
    // Two looks, two scales and eleven cases make 44 windows, each built afresh so that nothing
    // carries over from the dialog before.
    for (const auto &[lookName, look] : looks) {
        for (const double scale : {1.0, 1.2}) {
            for (const Case &c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << lookName << " at " << scale);
                openWindow(look, scale);
                // Measured before the dialog opens, at the same look and scale, so the expected
                // height needs no fixed number.
                const auto beside = TextRecorder::record(root.get(), page);
                ASSERT_EQ(beside.size(), 1);
                const double bodyHeight = beside.first().needed.height();

                c.open(page);
                // The entrance has to be over before recording, as a half-faded dialog would not
                // show its final ink and size.
                settle();
                OverlayEntry *entry = topEntry();
                ASSERT_NE(entry, nullptr);
                // A case without a title counts as seen from the start, so the check after the
                // loop passes for it.
                bool titleSeen = c.title.isEmpty();
                bool bodySeen = false;
                for (const TextRecorder::Text &text : TextRecorder::record(root.get(), entry)) {
                    // QFontInfo gives the family really used for drawing, where QFont would just
                    // repeat the one asked for and hide a substitution.
                    const QString family = QFontInfo(text.font).family();
                    // Symbols are drawn from the icon fonts.
                    if (family.startsWith(u"Tarnel")) continue;
                    SCOPED_TRACE(text.text.toStdString());
                    // A text that wraps is drawn line by line.
                    const auto partOf = [&text](const QString &whole) {
                        // A wrapped line such as "Its blocks" counts as part of "Its blocks go
                        // with it." A button must match the whole text instead: otherwise the
                        // button "Delete" would pass for a piece of the title "Delete the page?"
                        // and be held to the title's size and ink. An empty expected text matches
                        // nothing.
                        return !whole.isEmpty() &&
                               (text.text == whole || (!qobject_cast<QAbstractButton *>(text.widget) &&
                                                       whole.contains(text.text.trimmed())));
                    };
                    EXPECT_EQ(family, AppTypography::kTextFamily);
                    // The title and the line lie on the dialog's surface.
                    if (partOf(c.title) || partOf(c.body)) {
                        // Lightness runs from 0 to 255, so on a white surface the ink has to be
                        // darker than 175. The difference is taken without its sign to serve the
                        // dark look too.
                        EXPECT_GT(std::abs(text.color.lightness() - look.colors.surface.lightness()), 80)
                            << "ink " << text.color.name().toStdString() << " on the surface";
                    }
                    if (partOf(c.title)) {
                        titleSeen = true;
                        // A title may be larger than the body, so there is just a lower bound; the
                        // half pixel allows for rounding.
                        EXPECT_GE(text.needed.height(), bodyHeight - 0.5)
                            << "a title smaller than the page's text";
                    }
                    if (partOf(c.body)) {
                        bodySeen = true;
                        EXPECT_NEAR(text.needed.height(), bodyHeight, 0.5) << "not the page's body size";
                    }
                }
                EXPECT_TRUE(titleSeen) << "no title drawn";
                EXPECT_TRUE(bodySeen) << "no body text drawn";
                // Deleting the window also deletes the page and the host with its dialog, which
                // leaves page and entry dangling until the next round sets them.
                root.reset();
                // Objects released through deleteLater() are still waiting here; sending their
                // events now keeps them from living on into the next case.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
    }
}
