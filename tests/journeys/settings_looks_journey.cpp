// Settings in every look at both ends of the interface scale a user reaches, and on a dark desktop:
// every section and the activities list show their texts whole, unchosen segments read well, and
// the scale slider stays under the pointer.
#include "journey_app.h"
#include "journey_backup.h"
#include "journey_home.h"
#include "journey_text_recorder.h"

#include "app/shell/components/nav_pills.h"
#include "app/shell/main_page.h"
#include "app/tarnel_app.h"
#include "app/theme/theme_cross_fade.h"
#include "features/activities/presentation/pages/activities_page.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/settings/presentation/widgets/settings_page/components/segmented_tile.h"
#include "features/settings/presentation/widgets/settings_page/components/slider_tile.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_choice_menu.h"
#include "features/settings/presentation/widgets/settings_page/shell/desktop_settings_shell.h"
#include "features/settings/presentation/widgets/settings_page/shell/settings_nav_item.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/ui_scope.h"

#include <QAbstractButton>
#include <QDate>
#include <QDir>
#include <QFile>

namespace {

using Section = DesktopSettingsShell::Section;

const char *nameOf(Section section) {
    switch (section) {
    case Section::account:
        return "account";
    case Section::general:
        return "general";
    case Section::interface:
        return "interface";
    case Section::display:
        return "display";
    case Section::developer:
        return "developer";
    }
    return "?";
}

class SettingsScene : public JourneyScene {
protected:
    DesktopSettingsShell *openSettings(MainPage *page) {
        auto *circle = findVisible<QWidget>(page, [](QWidget *widget) {
            return QByteArray(widget->metaObject()->className()) == "DesktopSettingsCircle";
        });
        EXPECT_TRUE(circle);
        if (!circle) return nullptr;
        // A dialog that is fading out still takes the pointer.
        eventually([&] { return findVisible<FadeScaleDialog>(&window()) == nullptr; });
        EXPECT_TRUE(reachable(circle, QRectF(circle->rect()).center()))
            << "something covers the settings circle: "
            << describe(window().childAt(circle->mapTo(&window(), circle->rect().center())));
        click(circle);
        DesktopSettingsShell *shell = nullptr;
        EXPECT_TRUE(eventually([&] {
            shell = findVisible<DesktopSettingsShell>(&window());
            return shell && !shell->isLoading();
        })) << "the settings circle opened no settings ("
            << (window().findChild<DesktopSettingsShell *>() ? "a settings shell exists"
                                                             : "no settings shell")
            << (shell ? ", shown but still loading)" : ")");
        // The dialog takes input once it has grown in.
        EXPECT_TRUE(eventually([&] { return cameIn(shell); })) << "the settings never grew in";
        return shell;
    }

    // Clicks the rail's entries until the section shows.
    void showSection(DesktopSettingsShell *shell, Section section) {
        for (SettingsNavItem *item : shell->navItems()) {
            if (shell->selectedSection() == section) break;
            // The section shown answers no click of its own: only another one changes anything.
            if (item->isSelected()) continue;
            const Section before = shell->selectedSection();
            click(item);
            eventually([&] { return shell->selectedSection() != before; });
        }
        ASSERT_EQ(shell->selectedSection(), section);
        idle(std::chrono::milliseconds(300));
    }

    // Opens a tile's choice and picks its row: a menu at the press point where the window holds
    // 1,024 logical pixels, else a sheet.
    void choose(DesktopSettingsShell *shell, const QString &tile, int row) {
        auto *widget = shell->findChild<QWidget *>(tile);
        ASSERT_TRUE(widget) << tile.toStdString();
        click(widget);
        AnchoredMenu *menu = nullptr;
        SettingsChoiceSheet *sheet = nullptr;
        ASSERT_TRUE(eventually([&] {
            menu = findVisible<AnchoredMenu>(&window());
            sheet = findVisible<SettingsChoiceSheet>(&window());
            return (menu && menu->opacity() >= 1) || sheet;
        })) << "no menu or sheet from "
            << tile.toStdString();
        if (menu) {
            click(menu, menu->rowRect(row).center());
            eventually([&] { return findVisible<AnchoredMenu>(&window()) == nullptr; });
        } else {
            // The sheet slides in before it takes a click.
            ASSERT_TRUE(eventually([&] { return cameIn(sheet); })) << "the sheet never came up";
            ASSERT_LT(row, sheet->cards().size());
            click(sheet->cards()[row]);
            eventually([&] { return findVisible<SettingsChoiceSheet>(&window()) == nullptr; });
        }
        // The old look blends out (the blend starts as the choice is taken).
        EXPECT_TRUE(eventually([&] { return !app()->themeCrossFade()->isRunning(); }))
            << "the old look never blended out";
    }

    void chooseLook(DesktopSettingsShell *shell, const QString &look) {
        showSection(shell, Section::general);
        // Theme rows: system, light, dark; dark style rows: gray, black.
        choose(shell, QStringLiteral("themeTile"), look == u"light" ? 1 : 2);
        if (look != u"light") choose(shell, QStringLiteral("darkStyleTile"), look == u"black" ? 1 : 0);
    }

    AppSlider *scaleSlider(DesktopSettingsShell *shell) {
        showSection(shell, Section::interface);
        auto *tile = shell->findChild<SliderTile *>(QStringLiteral("scaleTile"));
        return tile ? tile->slider() : nullptr;
    }

    // Where the slider shows `value`, as the user sees it before pressing.
    static QPointF thumbAt(AppSlider *slider, double value) {
        const double inset = AppSlider::geometryFor(false).haloRadius * UiScope::scaleFor(slider);
        const double t = (value - 0.7) / (1.2 - 0.7);
        return QPointF(inset + t * (slider->width() - 2 * inset), slider->height() / 2.0);
    }

    double storedScale() {
        return readValue(databasePath(), QStringLiteral("SELECT ui_scale FROM settings")).toDouble();
    }

    // Every section of the open settings, then the activities list behind them, in one look.
    void everyTextWhole(DesktopSettingsShell *shell, const QString &look, double scale) {
        for (Section section :
             {Section::account, Section::general, Section::interface, Section::display, Section::developer}) {
            SCOPED_TRACE(testing::Message()
                         << look.toStdString() << " at " << scale << ", " << nameOf(section));
            showSection(shell, section);
            const auto texts = TextRecorder::record(&window(), shell);
            EXPECT_GT(texts.size(), 3) << "no texts recorded";
            EXPECT_TRUE(TextRecorder::cut(texts, true).isEmpty())
                << "cut texts:" << TextRecorder::describe(TextRecorder::cut(texts, true));
            EXPECT_TRUE(TextRecorder::elided(texts).isEmpty())
                << "elided texts:" << TextRecorder::describe(TextRecorder::elided(texts));
        }
    }

    void listTextsWhole(MainPage *page, const QString &look, double scale) {
        SCOPED_TRACE(testing::Message() << "the list in " << look.toStdString() << " at " << scale);
        auto *activities = findVisible<ActivitiesPage>(page);
        ASSERT_TRUE(activities && activities->desktopShell());
        DesktopListPanel *list = activities->desktopShell()->listPanel();
        ASSERT_TRUE(list);
        ASSERT_TRUE(eventually([&] { return list->isVisible() && list->rowCount() >= 2; }));
        const auto texts = TextRecorder::record(&window(), list);
        EXPECT_GT(texts.size(), 5);
        EXPECT_TRUE(TextRecorder::cut(texts, false).isEmpty())
            << "cut texts:" << TextRecorder::describe(TextRecorder::cut(texts, false));
    }
    // The spread of brightness on screen inside each segment a choice left unchosen: its label
    // must stand out from the segment, whatever the look.
    void unchosenSegmentsReadable(DesktopSettingsShell *shell, const QString &look) {
        showSection(shell, Section::display);
        for (const char *name : {"knowledgeViewTile", "timeFormatTile"}) {
            SCOPED_TRACE(testing::Message() << look.toStdString() << ", " << name);
            auto *tile = shell->findChild<SegmentedTile *>(QString::fromLatin1(name));
            ASSERT_TRUE(tile);
            for (int i = 0; i < tile->segmentCount(); ++i) {
                QAbstractButton *segment = tile->segment(i);
                if (segment->isChecked()) continue;
                const QImage image = onScreen(segment);
                int darkest = 255;
                int brightest = 0;
                // Inside the border, which is meant to be faint.
                for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
                    for (int x = image.width() / 6; x < image.width() * 5 / 6; ++x) {
                        const int grey = qGray(image.pixel(x, y));
                        darkest = std::min(darkest, grey);
                        brightest = std::max(brightest, grey);
                    }
                }
                EXPECT_GT(brightest - darkest, 120)
                    << "\"" << segment->text().toStdString() << "\" hardly stands out from its segment";
            }
        }
    }
};

// A desktop whose colour scheme is dark (Qt reads a KDE session's colours): the theme "System"
// follows it, "Light" does not, and the settings read well in both.
TEST(Journeys, SettingsOnADarkDesktop) {
    JourneyHome home;
    ASSERT_TRUE(home.importBackup(journey_backup::smallBackup(QDate::currentDate())));
    QFile colours(home.path() + QStringLiteral("/.config/kdeglobals"));
    ASSERT_TRUE(colours.open(QIODevice::WriteOnly));
    colours.write("[Colors:Window]\nBackgroundNormal=49,54,59\nForegroundNormal=239,240,241\n"
                  "[Colors:View]\nBackgroundNormal=35,38,41\nForegroundNormal=239,240,241\n"
                  "[Colors:Button]\nBackgroundNormal=49,54,59\nForegroundNormal=239,240,241\n");
    colours.close();
    EXPECT_TRUE(
        home.start(QStringLiteral("SystemThemeOnADarkDesktopThenLight"),
                   {QStringLiteral("XDG_CURRENT_DESKTOP=KDE"), QStringLiteral("KDE_SESSION_VERSION=5"),
                    QStringLiteral("KDE_FULL_SESSION=true")}));
}

TEST_F(SettingsScene, SystemThemeOnADarkDesktopThenLight) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    DesktopSettingsShell *shell = openSettings(page);
    ASSERT_TRUE(shell);
    ASSERT_TRUE(UiScope::themeFor(shell).isDark) << "the theme \"System\" did not follow the dark desktop";
    unchosenSegmentsReadable(shell, QStringLiteral("system (dark)"));
    everyTextWhole(shell, QStringLiteral("system (dark)"), 1.0);
    chooseLook(shell, QStringLiteral("light"));
    ASSERT_FALSE(UiScope::themeFor(shell).isDark);
    unchosenSegmentsReadable(shell, QStringLiteral("light"));
    listTextsWhole(page, QStringLiteral("light"), 1.0);
}

TEST(Journeys, SettingsInEveryLookAtBothScales) {
    JourneyHome home;
    ASSERT_TRUE(home.importBackup(journey_backup::smallBackup(QDate::currentDate())));
    EXPECT_TRUE(home.start(QStringLiteral("EveryLookAtScaleOneThenOnePointTwo")));
}

TEST_F(SettingsScene, EveryLookAtScaleOneThenOnePointTwo) {
    MainPage *page = continueAsGuest();
    ASSERT_TRUE(page);
    const QStringList looks{QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("black")};
    for (double scale : {1.0, 1.2}) {
        DesktopSettingsShell *shell = openSettings(page);
        ASSERT_TRUE(shell);
        if (scale != 1.0) {
            AppSlider *slider = scaleSlider(shell);
            ASSERT_TRUE(slider);
            // To the largest size, then back to 100 % where the user sees it, then up again: the
            // thumb must stay under the pointer while the page grows and shrinks around it.
            drag(slider, thumbAt(slider, slider->value()), thumbAt(slider, 1.2));
            EXPECT_TRUE(eventually([&] { return qAbs(storedScale() - 1.2) < 1e-6; }))
                << "the slider dragged to its end stored " << storedScale();
            slider = scaleSlider(shell);
            drag(slider, thumbAt(slider, 1.2), thumbAt(slider, 1.0));
            EXPECT_TRUE(eventually([&] { return qAbs(storedScale() - 1.0) < 1e-6; }))
                << "aimed at 100 %, the slider stored " << storedScale();
            slider = scaleSlider(shell);
            drag(slider, thumbAt(slider, slider->value()), thumbAt(slider, 1.2) + QPointF(40, 0));
            // Whatever the drags left, the keyboard takes the slider to its end (a step a key).
            slider = scaleSlider(shell);
            slider->setFocus(Qt::TabFocusReason);
            for (int step = 0; step < 12; ++step)
                key(Qt::Key_Right);
            ASSERT_TRUE(eventually([&] { return qAbs(storedScale() - 1.2) < 1e-6; }))
                << "the keyboard took the scale to " << storedScale();
        }
        for (const QString &look : looks) {
            chooseLook(shell, look);
            everyTextWhole(shell, look, scale);
            unchosenSegmentsReadable(shell, look);
            // The list under the dialog is painted whole as well, wherever the dialog covers it.
            listTextsWhole(page, look, scale);
        }
        key(Qt::Key_Escape);
        ASSERT_TRUE(eventually([&] { return findVisible<DesktopSettingsShell>(&window()) == nullptr; }))
            << "Escape did not close the settings";
    }
}

} // namespace
