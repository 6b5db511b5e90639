/*
 * Completes an activity, presses Undo on the plate that appears and compares the stored row before
 * and after, column by column. The activity goes through the real repository into a SQLite file,
 * the bloc shows it, and the completion comes either from keys in the desktop list or from
 * ActivityCompletionFeedback. A manual clock is moved on before every write, because the new stamp
 * is how the test recognises that a write has come back to the bloc.
 */
#include "features/activities/presentation/utils/activity_completion_undo.h"

#include "core/clock/manual_clock.h"
#include "core/database/app_database.h"
#include "core/database/database_test_support.h"
#include "features/activities/data/repositories/activities_repository_impl.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/shared/activity_completion_feedback.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/overlays/undo_overlay.h"
#include "shared/widgets/ui_scope.h"
#include "support/activity_builder.h"
#include "support/wired_activities_bloc.h"

#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace std::chrono_literals;
using database_test::pumpUntil;

namespace {

// Serves as the store's current day, the day shown in the list and the day being completed.
const QDate kDay(2026, 3, 4);

// The activities state holder over a SQLite file in a temporary folder, wired as the app wires it.
struct StoredActivities {
    // The activity is written before the watches start, and the constructor returns only after
    // waiting for the bloc to show it, so a test can read the loaded copy straight away.
    explicit StoredActivities(const Activity &activity) {
        database_test::await(repository.addActivity(activity));
        bloc.add(WatchActivitiesEvent{});
        bloc.add(WatchActivityExceptionsEvent{});
        waitForStored(activity.id());
    }
    // Writes and deliveries still in flight finish before the database goes.
    ~StoredActivities() { database_test::settle(database); }
    // Returns null when the id is not loaded. The pointer leads into the loaded list, so use it at
    // once and ask again after the next event.
    const Activity *loaded(const QString &id) const {
        for (const Activity &activity : loadedActivities(bloc.state()))
            if (activity.id() == id) return &activity;
        return nullptr;
    }
    // Until the holder shows the row as the repository last stamped it.
    void waitForStored(const QString &id) {
        // The stamp identifies the write only if the clock has moved since the previous one. The
        // stamps here are 09:00 for the insert, 09:01 for the completion and 09:02 for the undo;
        // without the advance the old row would satisfy the wait immediately.
        ASSERT_TRUE(pumpUntil([&] {
            const Activity *shown = loaded(id);
            return shown && shown->updatedAt() == clock.now();
        }));
    }
    // Every column but `updated_at`, which each write stamps, read as another program reads it;
    // one line per column.
    std::string row(const QString &id) const {
        QStringList values;
        sqlite3 *db = nullptr;
        sqlite3_stmt *statement = nullptr;
        // A second connection on the same file sees what was really stored, not what the
        // repository holds in memory. Without the create flag a missing file is an error and no
        // empty database is made.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM activities WHERE id = ?1", -1, &statement, nullptr);
        const QByteArray key = id.toUtf8();
        sqlite3_bind_text(statement, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const QString name = QString::fromUtf8(sqlite3_column_name(statement, i));
                if (name == "updated_at") continue;
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
                // SQLite returns a null pointer for a NULL column, so NULL and empty text give
                // different lines and a change from one to the other is noticed.
                values.append(name + '=' + (text ? QString::fromUtf8(text) : QStringLiteral("NULL")));
            }
        }
        // The statement has to be finalized first, because sqlite3_close refuses to close a
        // connection that still has one open.
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return values.join('\n').toStdString();
    }

    // The order is needed: the path comes from the folder, the database from the path and the
    // repository from the database and the clock. In destruction the folder goes last, after the
    // database that has its file there.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("tarnel.sqlite"));
    ManualClock clock{QDateTime(kDay, QTime(9, 0))};
    AppDatabase database{path};
    ActivitiesRepositoryImpl repository{database.activitiesDao(), clock};
    test_support::WiredActivitiesBloc wired{repository, clock};
    ActivitiesBloc &bloc = wired.bloc;
};

// Animations, plates and the desktop list read "now" from the store's clock while it lives.
struct AnimationsOn {
    explicit AnimationsOn(Clock &clock) { AnimationClock::set(&clock); }
    ~AnimationsOn() { AnimationClock::set(nullptr); }
};

// The two ways of completing that the test runs for each case.
enum class Path { desktopList, completionFeedback };

} // namespace

// Completing from a list and pressing Undo leaves the stored row exactly as it was, whether the
// store reads a one-off's last completion back as a completed day or a series keeps its days in
// an order of its own.
TEST(ActivityCompletionUndoTest, UndoLeavesTheStoredRowAsItWasBeforeTheCompletion) {
    struct Case {
        const char *name;
        Activity activity;
    };
    // Each case has something a careless undo would lose: the status in progress, or the order of
    // the completed days. The series stores 2 March before 27 February, so writing the days back
    // sorted would change the row.
    const Case cases[] = {
        {"one_off", anActivity().id("a").title("Report").on(kDay)},
        {"one_off_in_progress",
         anActivity().id("a").title("Report").on(kDay).status(ActivityStatus::inProgress)},
        {"series_with_days_out_of_order", anActivity()
                                              .id("a")
                                              .title("Stretch")
                                              .daily()
                                              .startingOn(kDay.addDays(-10))
                                              .completedOn({kDay.addDays(-2), kDay.addDays(-5)})},
    };
    for (const Path path : {Path::desktopList, Path::completionFeedback}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(path == Path::desktopList ? "desktop list " : "feedback ") + c.name);
            StoredActivities store(c.activity);
            AnimationsOn animations(store.clock);
            // Declared after the store and the clock guard, so the widgets are destroyed while the
            // bloc and the animation clock are still there.
            UiScope window;
            window.setAttribute(Qt::WA_DontShowOnScreen);
            window.resize(1800, 800);
            const std::string before = store.row("a");
            ASSERT_FALSE(before.empty());

            store.clock.advance(1min);
            if (path == Path::desktopList) {
                auto *panel = new DesktopListPanel(&store.bloc, nullptr);
                panel->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
                window.setContent(panel);
                window.show();
                panel->setParams({.activities = loadedActivities(store.bloc.state()), .selectedDate = kDay});
                panel->setFocus();
                // Down moves to the only activity in the list and Space completes it.
                QTest::keyClick(panel, Qt::Key_Down);
                QTest::keyClick(panel, Qt::Key_Space);
            } else {
                auto *view = new QWidget;
                window.setContent(view);
                window.show();
                // The view gives the feedback a widget inside the window, which is where the plate
                // is looked for below.
                ActivityCompletionFeedback(store.bloc, store.clock)
                    .toggleCompletion(*store.loaded("a"), view, kDay);
            }
            store.waitForStored("a");
            ASSERT_NE(store.row("a"), before) << "the completion was stored";

            store.clock.advance(1min);
            const auto plates = window.findChildren<UndoContent *>();
            ASSERT_EQ(plates.size(), 1);
            // Undo is an area inside the plate's content and not a child button, so the click goes
            // to the centre of its rectangle.
            QTest::mouseClick(plates[0], Qt::LeftButton, {}, plates[0]->undoButtonRect().center().toPoint());
            store.waitForStored("a");
            EXPECT_EQ(store.row("a"), before);
        }
    }
}
