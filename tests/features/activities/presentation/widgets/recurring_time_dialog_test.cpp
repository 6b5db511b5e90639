/*
 * Opens the recurring-time dialog in an off-screen window and checks what the awaiting caller
 * receives for each button and for Escape. A manual clock stands in for the animation time, so
 * each round advances it once after the dialog opens and once after the answer, then runs the
 * event loop until the result arrives. The button texts are checked in English and Russian.
 */
#include "core/clock/manual_clock.h"
#include "features/activities/presentation/widgets/recurring_time_dialog.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "support/task_runner.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using test_support::awaitInto;
using test_support::processEventsUntil;

namespace {

QStringList buttonTexts(QWidget &window) {
    QStringList texts;
    for (auto *button : window.findChildren<QPushButton *>())
        texts.append(button->text());
    return texts;
}

} // namespace

TEST(RecurringTimeDialogTest, ButtonsAnswerInTheirOrderAndDismissalAnswersNone) {
    ManualClock animations;
    AnimationClock::set(&animations);
    struct Case {
        const char *name;
        QLocale locale;
        int button; // -1: Escape
        std::optional<ActivitySeriesEditChoice> answer;
    };
    const Case cases[] = {
        {"cancel", QLocale(QLocale::English), 0, std::nullopt},
        {"only this", QLocale(QLocale::English), 1, ActivitySeriesEditChoice::thisOnly},
        {"this and following", QLocale(QLocale::Russian), 2, ActivitySeriesEditChoice::thisAndFuture},
        {"escape", QLocale(QLocale::English), -1, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setLocale(c.locale);
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(800, 600);
        window.show();
        // The outer optional tells whether the dialog has answered, the inner one what it
        // answered. Cancel and Escape fill the outer and leave the inner empty, which a single
        // optional could not tell from still waiting.
        std::optional<std::optional<ActivitySeriesEditChoice>> answer;
        auto asking = awaitInto(showRecurringTimeDialog(&window), answer);
        animations.advance(300ms);
        const QStringList expected = c.locale.language() == QLocale::Russian
                                         ? QStringList{"Отмена", "Только это", "Это и последующие"}
                                         : QStringList{"Cancel", "Only this", "This and following"};
        EXPECT_EQ(buttonTexts(window), expected);
        if (c.button >= 0) {
            // The index follows the same child order that the text comparison above has just
            // confirmed, so 1 is "Only this".
            window.findChildren<QPushButton *>().at(c.button)->click();
        } else {
            auto *dialog = window.findChild<FadeScaleDialog *>();
            ASSERT_NE(dialog, nullptr);
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        animations.advance(300ms);
        ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.answer);
    }
    AnimationClock::set(nullptr);
}
