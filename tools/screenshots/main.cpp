// Renders the shared widgets offscreen in each look, language and scale, one PNG per scene.
#include "gallery.h"

#include "app/router/app_router.h"
#include "app/shell/main_page.h"
#include "app/shell/tabs/tabs_cubit.h"
#include "app/splash/animated_app_splash.h"
#include "app/theme/app_theme.h"
#include "app/theme/theme_state.h"
#include "core/api/auth_service.h"
#include "core/clock/manual_clock.h"
#include "core/clock/system_clock.h"
#include "core/database/app_database.h"
#include "core/l10n/app_localizations.h"
#include "core/platform/secure_store.h"
#include "core/services/desktop/desktop_session_store.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/data/repositories/settings_repository_impl.h"
#include "core/settings/domain/reminder_reconciler.h"
#include "core/settings/domain/usecases/get_settings.h"
#include "core/settings/domain/usecases/update_settings.h"
#include "core/settings/domain/usecases/watch_settings.h"
#include "core/tags/data/repositories/tags_repository_impl.h"
#include "features/knowledge_base/data/repositories/knowledge_repository_impl.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/animations/page_navigator.h"
#include "shared/utils/app_localizations_x.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/navigation/desktop_bottom_nav_bar.h"
#include "shared/widgets/navigation/floating_nav_bar.h"
#include "shared/widgets/navigation/side_nav_bar.h"
#include "shared/widgets/snackbar_utils.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolTip>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Renders each scene into a fresh UiScope for three looks, two languages and two scales, and saves
// what the scope paints as a PNG. The scenes built here and those registered by other files share
// one list and one loop in main(). Their animations run on the gallery's clock, which is installed
// before any widget is made and moves when a scene advances it, so a transition can be pictured
// part way through. The main page is handled apart by renderMainPages(): it needs stored settings
// and a database, so MainPageWorld sets these up in a temporary folder and pumps the event loop
// until they are ready.
struct Look {
    const char *name;
    AppTheme theme;
};

QList<SideNavItem> sideItems(const AppLocalizations &l10n) {
    return {{AppIcons::kDefaultActivity, l10n.navActivities(), true},
            {AppIcons::kSchool, l10n.navKnowledgeBase(), false},
            {AppIcons::kStacks, l10n.navTags(), true}};
}

// Returns a canvas without a parent; the caller must hand it to the scope or to a widget that
// takes it. Colours, texts and scale are read from the scope, as the canvas is not part of it yet.
// The splash, push and dialog scenes use the same canvas as their background.
QWidget *navigationCanvas(UiScope &scope) {
    auto *canvas = new QWidget;
    const auto l10n = AppLocalizationsX::l10n(scope.locale());
    const double s = UiScope::scaleFor(&scope);
    const QColor orange = UiScope::themeFor(&scope).colors.accentOrange;

    auto *wide = new SideNavBar(canvas);
    wide->setItems(sideItems(*l10n));
    wide->setSelectedColor(orange);
    // Nothing lays the bars out, so positions are logical units multiplied by the scale and
    // rounded. At 1.25 the margin of 8 becomes 10 and the height of 460 becomes 575.
    wide->move(qRound(8 * s), qRound(8 * s));
    wide->setFixedHeight(qRound(460 * s));

    auto *narrow = new SideNavBar(canvas);
    narrow->setItems(sideItems(*l10n));
    // The second bar differs from the first in selection, width, panel state and colour, so one
    // picture covers both forms.
    narrow->setSelectedIndex(1);
    narrow->setWide(false);
    narrow->setPanelHidden(true);
    narrow->setSelectedColor(UiScope::themeFor(&scope).colors.accentBlue);
    narrow->move(qRound(190 * s), qRound(8 * s));
    narrow->setFixedHeight(qRound(460 * s));

    auto *floating = new FloatingNavBar(canvas);
    floating->setItems({{AppIcons::kDefaultActivity, l10n->navActivities(), true},
                        {AppIcons::kSchool, l10n->navKnowledge(), false},
                        {AppIcons::kStacks, l10n->navTags(), true}});
    floating->setSelectedColor(orange);
    floating->move(qRound(290 * s), qRound(40 * s));

    auto *bottom = new DesktopBottomNavBar(canvas);
    bottom->setItems(
        {{AppIcons::kDefaultActivity, true}, {AppIcons::kSchool, false}, {AppIcons::kStacks, true}});
    bottom->setCurrentIndex(2);
    bottom->setSelectedColor(UiScope::themeFor(&scope).colors.accentGreen);
    bottom->move(qRound(290 * s), qRound(150 * s));
    return canvas;
}

void buildNavigation(UiScope &scope) {
    QWidget *canvas = navigationCanvas(scope);
    scope.setContent(canvas);
}

// Every name of the icon table with its glyph.
class IconSheet final : public KitWidget {
public:
    using KitWidget::KitWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QStringList names = IconNames::tableNames();
        // Cells fill row by row: at scale 1, entry 10 is in column 2 of row 1, at x 230 and y 74.
        // The scene is 900 by 660, so eight columns end at 890 and ten full rows fit, which is 80
        // names; a longer table needs a taller scene.
        const int columns = 8;
        const double cellW = px(110), cellH = px(64);
        painter.setFont(fontFor(theme().text.labelSmall));
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QRectF cell(px(10) + (i % columns) * cellW, px(10) + (i / columns) * cellH, cellW, cellH);
            const auto icon = IconNames::iconFromName(names[i]);
            IconFonts::paint(painter, QRectF(cell.left(), cell.top(), cellW, px(36)), *icon,
                             colors().textPrimary, px(24));
            painter.setPen(colors().textSecondary);
            // Long names lose their middle, so that both the start and the end stay readable in
            // the cell.
            painter.drawText(QRectF(cell.left(), cell.top() + px(36), cellW, px(20)), Qt::AlignCenter,
                             painter.fontMetrics().elidedText(names[i], Qt::ElideMiddle, int(cellW - px(6))));
        }
    }
};

void buildIcons(UiScope &scope) {
    scope.setContent(new IconSheet);
}

// A page with a plate over it; the clock is moved so the plate has finished sliding in.
std::function<void(UiScope &)> plateScene(std::function<void(QWidget *)> show,
                                          std::chrono::milliseconds after) {
    // The page goes into the scope before show() runs, because the callbacks read the language and
    // theme through the page. The clock moves last, so the given time counts from the moment the
    // plate was put up.
    return [show, after](UiScope &scope) {
        auto *page = new QWidget;
        scope.setContent(page);
        show(page);
        Gallery::clock().advance(after);
    };
}

// The splash at a moment of its 2.2 s, over the gallery's navigation page.
std::function<void(UiScope &)> splashScene(std::chrono::milliseconds at) {
    return [at](UiScope &scope) {
        auto *splash = new AnimatedAppSplash;
        scope.setContent(splash);
        // The canvas under the splash takes its theme and scale from the scope, so it can be built
        // before the splash adopts it.
        splash->setChild(navigationCanvas(scope));
        Gallery::clock().advance(at);
        // Frames are driven by the real clock; draw this moment now.
        splash->update();
        // findChildren() goes down through the whole tree, so nested widgets are marked for
        // repainting as well as direct children.
        for (QWidget *child : splash->findChildren<QWidget *>())
            child->update();
    };
}

// A page made of the theme's own pieces, for the transition scenes.
class SamplePage final : public KitWidget {
public:
    using KitWidget::KitWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), colors().background);
        const TextStyle title = AppTypography::pageTitle(theme().text, sizeClass());
        painter.setFont(fontFor(title));
        painter.setPen(title.color);
        painter.drawText(QRectF(px(24), px(24), width(), px(60)), Qt::AlignLeft | Qt::AlignVCenter,
                         l10n()->navKnowledgeBase());
        painter.setPen(QPen(colors().border, px(1)));
        painter.setBrush(colors().surface);
        // The plates start at 100, 210 and 320 and are 90 high, which leaves gaps of 20 and ends
        // the last one at 410, inside the scene's height of 476.
        for (int i = 0; i < 3; ++i)
            painter.drawRoundedRect(QRectF(px(24), px(100 + i * 110), width() - px(48), px(90)), px(20),
                                    px(20));
    }
};

std::function<void(UiScope &)> pushScene(std::chrono::milliseconds at) {
    return [at](UiScope &scope) {
        auto *navigator = new PageNavigator;
        scope.setContent(navigator);
        navigator->setRoot(navigationCanvas(scope));
        // The push starts from the current page, so the root has to be set first. Both pages are
        // then present while the transition is pictured.
        NavigatorTransitions::pushFadeScale(navigator->currentPage(), new SamplePage,
                                            {"knowledgeEditor", "1"});
        Gallery::clock().advance(at);
        // As with the splash, moving the clock paints nothing by itself, so the navigator and its
        // descendants are marked for repainting.
        navigator->update();
        for (QWidget *child : navigator->findChildren<QWidget *>())
            child->update();
    };
}

using Gallery::sample;

// A confirmation on a dialog's surface: a title, a line of text and two of Qt's own buttons.
class SampleDialog final : public KitWidget {
public:
    explicit SampleDialog(QWidget *context) {
        // The dialog has no parent at this point and so inherits no language. Setting it here
        // makes the texts painted later agree with the buttons, whose labels are taken from the
        // context.
        setLocale(context->locale());
        m_cancel = new QPushButton(sample(context, "Cancel", "Отмена"), this);
        m_cancel->setFlat(true);
        m_delete = new QPushButton(sample(context, "Delete", "Удалить"), this);
    }

    // The height fits the fixed layout below: the text ends at 128 and the buttons stand on a line
    // at 188, which leaves 60 for their height.
    QSize sizeHint() const override { return QSize(ipx(360), ipx(208)); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ComponentTheme &k = theme().components;
        painter.setFont(fontFor(k.dialogTitle));
        painter.setPen(k.dialogTitle.color);
        painter.drawText(QRectF(px(24), px(24), width() - px(48), px(28)), Qt::AlignLeft | Qt::AlignVCenter,
                         sample(this, "Delete this page?", "Удалить страницу?"));
        painter.setFont(fontFor(k.dialogContent));
        painter.setPen(k.dialogContent.color);
        painter.drawText(QRectF(px(24), px(64), width() - px(48), px(64)), Qt::AlignLeft | Qt::TextWordWrap,
                         sample(this, "The page and its blocks are removed from every device.",
                                "Страница и её блоки будут удалены со всех устройств."));
    }
    // The buttons are placed from the right edge inwards, and Cancel is measured from Delete, so
    // Delete must be placed first. With a width of 360 and buttons 90 and 80 wide, Delete starts
    // at 250 and Cancel at 162.
    void resizeEvent(QResizeEvent *) override {
        const QSize remove = m_delete->sizeHint();
        const QSize cancel = m_cancel->sizeHint();
        const int bottom = height() - ipx(20);
        m_delete->setGeometry(width() - ipx(20) - remove.width(), bottom - remove.height(), remove.width(),
                              remove.height());
        m_cancel->setGeometry(m_delete->x() - ipx(8) - cancel.width(), bottom - cancel.height(),
                              cancel.width(), cancel.height());
    }

private:
    QPushButton *m_cancel;
    QPushButton *m_delete;
};

// A confirmation dialog over its barrier, part way in.
std::function<void(UiScope &)> dialogScene(std::chrono::milliseconds at) {
    return [at](UiScope &scope) {
        QWidget *page = navigationCanvas(scope);
        scope.setContent(page);
        // The page is already in the scope here, which matters because the dialog copies its
        // language in the constructor. The returned entry is the one widget that is marked for
        // repainting after the clock moves.
        auto *entry = NavigatorTransitions::showFadeScaleDialog(page, new SampleDialog(page));
        Gallery::clock().advance(at);
        entry->update();
    };
}

// Qt's own controls as the theme styles them, with a menu and a tool tip as they pop up.
class ControlsPage final : public KitWidget {
public:
    explicit ControlsPage(QWidget *parent) : KitWidget(parent) {}

    // Kept out of the constructor because the texts, sizes and style depend on the scope the page
    // sits in. Call it once, after setContent(): a second call would add a second set of controls
    // over the first.
    void build() {
        auto *save = new QPushButton(sample(this, "Save", "Сохранить"), this);
        auto *cancel = new QPushButton(sample(this, "Cancel", "Отмена"), this);
        cancel->setFlat(true);
        auto *export_ = new QPushButton(sample(this, "Export", "Экспорт"), this);
        // Dynamic properties select a variant of the control. They are set before place(), whose
        // adjustSize() polishes the widget, so the style meets the property the first time it
        // looks.
        export_->setProperty("outlined", true);
        auto *disabled = new QPushButton(sample(this, "Sync", "Синхронизировать"), this);
        disabled->setEnabled(false);
        place({save, cancel, export_, disabled}, 16);

        auto *title = new QLineEdit(this);
        title->setPlaceholderText(sample(this, "Title", "Название"));
        auto *email = new QLineEdit(sample(this, "name@example", "имя@пример"), this);
        email->setProperty("error", true);
        place({title, email}, 80);

        auto *notes = new QPlainTextEdit(this);
        QStringList lines;
        // Twelve lines are more than a field 110 high can show, so the text overflows and the
        // field has something to scroll.
        for (int i = 1; i <= 12; ++i)
            lines << sample(this, "A line of notes", "Строка заметок") + QStringLiteral(" %1").arg(i);
        notes->setPlainText(lines.join('\n'));
        // The notes take a fixed size instead of going through place(). They end at 254, just
        // above the next row at 268, and at 316 across, left of the pop-up pictures at 400.
        notes->setFixedSize(ipx(300), ipx(110));
        notes->move(ipx(16), ipx(144));

        auto *check = new QCheckBox(sample(this, "Remind me", "Напомнить"), this);
        check->setChecked(true);
        auto *radio = new QRadioButton(sample(this, "Every day", "Каждый день"), this);
        radio->setChecked(true);
        auto *combo = new QComboBox(this);
        combo->addItem(sample(this, "Weekly", "Еженедельно"));
        auto *count = new QSpinBox(this);
        count->setValue(3);
        place({check, radio, combo, count}, 268);

        // Made after the page was shown, so shown by hand.
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->show();

        // Pop-ups are windows of their own: picture them where they would open.
        auto *menu = new QMenu(this);
        menu->addAction(sample(this, "Cut", "Вырезать"));
        menu->addAction(sample(this, "Copy", "Копировать"));
        menu->addAction(sample(this, "Paste", "Вставить"))->setEnabled(false);
        menu->addSeparator();
        menu->addAction(sample(this, "Select all", "Выделить всё"));
        // The menu is never popped up, so it has to be given the size its entries need before it
        // is grabbed.
        menu->adjustSize();
        m_menu = menu->grab();
        QToolTip::showText(mapToGlobal(QPoint(ipx(400), ipx(20))),
                           sample(this, "Hide panel", "Скрыть панель"), this);
        // Qt offers no access to the tool tip's widget, so it is found among the top-level windows
        // by the name of its internal class. If none is visible the pixmap stays null and
        // paintEvent() draws nothing in its place. The tip is hidden only after the grab.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->inherits("QTipLabel") && window->isVisible()) m_toolTip = window->grab();
        QToolTip::hideText();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), colors().background);
        painter.drawPixmap(ipx(400), ipx(16), m_toolTip);
        painter.drawPixmap(ipx(400), ipx(64), m_menu);
    }

private:
    // Sets widgets side by side at their preferred size, from 16 with gaps of 12. Widths of 80 and
    // 90 give x positions 16 and 108, and a third widget would start at 210. Rows do not wrap, so
    // a longer row runs on towards the right edge.
    void place(const QList<QWidget *> &row, int top) {
        int x = ipx(16);
        for (QWidget *widget : row) {
            widget->adjustSize();
            widget->move(x, ipx(top));
            x += widget->width() + ipx(12);
        }
    }

    QPixmap m_menu;
    QPixmap m_toolTip;
};

// The page joins the scope first and is filled afterwards, since build() asks it for language and
// scale.
void buildControls(UiScope &scope) {
    auto *page = new ControlsPage(nullptr);
    scope.setContent(page);
    page->build();
}

QString longMessage(const QLocale &locale) {
    // Languages other than Russian get the English text.
    return locale.language() == QLocale::Russian
               ? QString::fromUtf8(
                     "Не удалось сохранить изменения: база данных занята другим процессом. Повторите "
                     "попытку через несколько секунд, закрыв другие окна, которые её используют.")
               : QStringLiteral(
                     "Could not save the changes: the database is busy in another process. Try again in a "
                     "few seconds after closing the other windows that use it.");
}

// The main page over a database of its own, with the settings each scene asks for.
class MainPageWorld {
public:
    // The initialisers follow the order in which the members are declared: the folder exists
    // before the database opens its file in it, and the repositories come before the use cases
    // built on them. The router gets a callback that answers null to every request; the scenes
    // here move between tabs instead.
    MainPageWorld()
        : m_database(m_folder.filePath(QStringLiteral("tarnel.sqlite"))),
          m_settingsRepository(m_database.settingsDao(), m_clock),
          m_knowledge(m_database.knowledgeDao(), m_clock), m_tags(m_database.tagsDao(), m_clock),
          m_get(m_settingsRepository), m_update(m_settingsRepository), m_watch(m_settingsRepository),
          m_session(m_database), m_auth(m_store),
          m_router(m_auth, [](const QString &, const QVariant &) { return nullptr; }) {}

    // Stores the settings, then waits for a state holder to load them.
    std::unique_ptr<SettingsBloc> settingsWith(const QString &language, const QString &placement,
                                               const QString &style, double scale) {
        // The lambda has a name because a coroutine reads captures through the lambda object, even
        // after it has been suspended. The flag tells the loop below that the write has finished.
        bool stored = false;
        auto store = [&]() -> QCoro::Task<> {
            Settings::Changes changes;
            changes.language = language;
            changes.desktopNavPlacement = placement;
            changes.desktopLeftNavStyle = style;
            changes.uiScale = scale;
            co_await m_settingsRepository.updateSettings(std::move(changes));
            stored = true;
        };
        auto task = store();
        pumpUntil([&] { return stored; });
        // The state holder is made after the write, so its first load can already find the new
        // values.
        auto bloc = std::make_unique<SettingsBloc>(m_get, m_watch, m_update, m_reminders);
        bloc->add(WatchSettingsStarted{});
        // A loaded state alone is not enough, since it could still carry the previous scene's
        // values; language, placement and scale must match as well. Comparing the scale with ==
        // works because 1.0 and 1.25 are exact in binary and come back unchanged from storage.
        pumpUntil([&] {
            const auto *loaded = std::get_if<SettingsLoaded>(&bloc->state());
            return loaded && loaded->settings.desktopNavPlacement() == placement &&
                   loaded->settings.uiScale() == scale && loaded->settings.language() == language;
        });
        return bloc;
    }

    // The page is returned without a parent and refers to the world's services, so the caller has
    // to delete it while the world and the settings still exist.
    MainPage *page(SettingsBloc &settings) {
        return new MainPage(MainPage::Dependencies{.settings = settings,
                                                   .session = m_session,
                                                   .knowledge = m_knowledge,
                                                   .tags = m_tags,
                                                   .router = m_router});
    }

    // Each scene starts from one tab.
    void forgetTabs() { auto write = m_session.saveTabSession(TabSession{}); }

    // Storage answers through the event loop of this thread, so waiting means running that loop; a
    // blocking wait would keep the answer from arriving. After five seconds it returns anyway and
    // does not say so: a caller that must know has to test its condition again.
    static void pumpUntil(const std::function<bool()> &done) {
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

private:
    class NoReminders final : public ReminderReconciler {
    public:
        // The settings need someone to tell when reminders may have changed. No reminders are
        // scheduled here, so the call does nothing.
        void reconcile() override {}
    };
    // Stands in for the system's credential storage, so a run neither reads nor changes the user's
    // own entries. Callbacks are called before the method returns. Writes are answered but keep
    // nothing, so a read after a write still finds no value.
    class NoSecrets final : public SecureStore {
    public:
        void read(const QString &, PlatformCallback<std::optional<QString>> done) override {
            done(std::nullopt);
        }
        void write(const QString &, const QString &, PlatformCallback<void> done) override { done({}); }
        void remove(const QString &, PlatformCallback<void> done) override { done({}); }
        void deleteAll(PlatformCallback<void> done) override { done({}); }
    };

    // The order of these members matters. Each is built from ones above it, and they are destroyed
    // from the bottom up, so the database is closed before the temporary folder is removed
    // together with its file.
    QTemporaryDir m_folder;
    SystemClock m_clock;
    AppDatabase m_database;
    SettingsRepositoryImpl m_settingsRepository;
    KnowledgeRepositoryImpl m_knowledge;
    TagsRepositoryImpl m_tags;
    GetSettings m_get;
    UpdateSettings m_update;
    WatchSettings m_watch;
    NoReminders m_reminders;
    DesktopSessionStore m_session;
    NoSecrets m_store;
    AuthService m_auth;
    AppRouter m_router;
};

// The main page in its three layouts, with three tabs open on desktop widths.
int renderMainPages(const QString &outDir) {
    // Three layouts, three looks, two languages and two scales make 36 pictures. The function
    // returns how many were written, or -1 at the first file that cannot be saved, which main()
    // turns into a failed exit.
    struct Layout {
        const char *name;
        QSize size;
        const char *placement;
    };
    const Layout layouts[] = {{"main-compact", {400, 780}, "bottom"},
                              {"main-desktop-bottom", {1200, 760}, "bottom"},
                              {"main-desktop-side", {1200, 760}, "left"}};
    // Black is not a mode of its own: it is the dark mode with another palette, and the name in
    // this table decides which palette the ThemeState gets below.
    const std::pair<const char *, AppThemeMode> looks[] = {
        {"light", AppThemeMode::light}, {"dark", AppThemeMode::dark}, {"black", AppThemeMode::dark}};
    // One world serves all the pictures, so settings and session carry over from one to the next
    // unless they are set again inside the loop.
    MainPageWorld world;
    int written = 0;
    for (const Layout &layout : layouts) {
        for (const auto &[lookName, mode] : looks) {
            for (const char *language : {"en", "ru"}) {
                for (const double scale : {1.0, 1.25}) {
                    // Must outlive the page of this round, which is given a reference to it; hence
                    // the explicit delete at the end of the body.
                    auto settings = world.settingsWith(QString::fromLatin1(language),
                                                       QString::fromLatin1(layout.placement),
                                                       QStringLiteral("wide"), scale);
                    ThemeState theme{mode, QString::fromLatin1(lookName) == u"black"
                                               ? QStringLiteral("black")
                                               : QStringLiteral("dark")};
                    UiScope scope;
                    scope.setAttribute(Qt::WA_DontShowOnScreen);
                    scope.setLocale(QLocale(QString::fromLatin1(language)));
                    scope.setTheme(theme.resolve(false));
                    // The size is not multiplied by the scale, and the scope's own scale is not
                    // set: the scale travels in the stored settings. The 1.25 picture of a 1200 by
                    // 760 layout is therefore still 1200 by 760, with less room for its content.
                    scope.resize(layout.size);
                    // The pages share the world's session store, so the tabs of the previous
                    // picture are cleared before the next page is made.
                    world.forgetTabs();
                    MainPage *page = world.page(*settings);
                    scope.setContent(page);
                    scope.show();
                    QApplication::processEvents();
                    if (page->isDesktopShell()) {
                        // The page starts with one tab, so two more make three. switchTab() wants
                        // an id rather than a position, and tabs[1] is the knowledge tab that was
                        // added first.
                        page->tabs().addTab(TabDestination::knowledge);
                        page->tabs().addTab(TabDestination::tags);
                        page->tabs().switchTab(page->tabs().state().tabs[1].id());
                    } else {
                        page->navigateTo(1);
                    }
                    // Moves past the tab and page transitions, then lets pending events run, so
                    // that the picture shows the page at rest.
                    Gallery::clock().advance(1000ms);
                    QApplication::processEvents();
                    const QString file = QStringLiteral("%1/%2-%3-%4-%5.png")
                                             .arg(outDir, QLatin1String(layout.name), QLatin1String(lookName),
                                                  QLatin1String(language), scale == 1.0 ? "1x" : "1.25x");
                    if (!scope.grab().save(file)) {
                        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                        return -1;
                    }
                    ++written;
                    // The page is taken out of the scope before it is deleted, so the scope is not
                    // left holding a dead widget when it is destroyed in its turn.
                    scope.setContent(nullptr);
                    delete page;
                }
            }
        }
    }
    return written;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Has to come before any widget is made, so that animations take their time from the gallery's
    // clock. Their progress then depends on what a scene advances, not on how fast the machine
    // renders.
    AnimationClock::set(&Gallery::clock());
    const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screenshots");
    // A second argument renders only the scenes whose names start with it.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(outDir);
    // A missing icon font is reported but does not stop the run; the pictures are still written.
    if (!IconFonts::ensureLoaded()) std::fprintf(stderr, "icon fonts did not load\n");

    const Look looks[] = {{"light", AppThemeBuilder::lightTheme()},
                          {"dark", AppThemeBuilder::darkTheme()},
                          {"black", AppThemeBuilder::blackTheme()}};
    // Each entry gives a name, a size in logical units and the function that fills the scope. The
    // 17 scenes listed here make 12 pictures each, 204 in all. The name becomes the start of the
    // file name, as in navigation-light-en-1x.png, so it must be unique among the registered
    // scenes too.
    std::vector<Gallery::Scene> scenes = {
        {"navigation", {560, 476}, buildNavigation},
        {"icons", {900, 660}, buildIcons},
        {"controls", {640, 320}, buildControls},
        {"snackbar-error",
         {720, 300},
         plateScene([](QWidget *page) { SnackbarUtils::showError(page, longMessage(page->locale())); },
                    400ms)},
        {"snackbar-success",
         {720, 300},
         plateScene(
             [](QWidget *page) {
                 SnackbarUtils::showSuccess(page, sample(page, "Backup saved", "Резервная копия сохранена"));
             },
             400ms)},
        {"snackbar-info",
         {420, 300},
         plateScene(
             [](QWidget *page) {
                 SnackbarUtils::showInfo(page, sample(page, "Sync is off", "Синхронизация выключена"));
             },
             400ms)},
        {"undo",
         {720, 300},
         plateScene(
             [](QWidget *page) {
                 SnackbarUtils::showUndoSnackbar(page, sample(page, "Morning run", "Утренняя пробежка"), {},
                                                 UiScope::themeFor(page).colors.accentOrange, {});
             },
             2000ms)},
        {"splash-0100ms", {560, 476}, splashScene(100ms)},
        {"splash-0500ms", {560, 476}, splashScene(500ms)},
        {"splash-1200ms", {560, 476}, splashScene(1200ms)},
        {"splash-1900ms", {560, 476}, splashScene(1900ms)},
        {"splash-2100ms", {560, 476}, splashScene(2100ms)},
        {"push-0190ms", {560, 476}, pushScene(190ms)},
        {"push-0380ms", {560, 476}, pushScene(380ms)},
        {"dialog-0100ms", {560, 476}, dialogScene(100ms)},
        {"dialog-0250ms", {560, 476}, dialogScene(250ms)},
        {"undo-compact",
         {400, 300},
         plateScene(
             [](QWidget *page) {
                 SnackbarUtils::showUndoSnackbar(page,
                                                 sample(page, "Read two chapters of the book on habits",
                                                        "Прочитать две главы книги о привычках"),
                                                 {}, UiScope::themeFor(page).colors.accentOrange, {});
             },
             600ms)},
    };
    // These were added during static initialisation by the files that define them, so a new set of
    // scenes needs no change here.
    const auto &registered = Gallery::registeredScenes();
    scenes.insert(scenes.end(), registered.begin(), registered.end());
    int written = 0;
    for (const auto &scene : scenes) {
        // An empty filter is a prefix of every name and lets all scenes through. The filter
        // "dialog" keeps dialog-0100ms and dialog-0250ms, which gives 24 pictures.
        if (!scene.name.startsWith(only)) continue;
        for (const auto &look : looks) {
            for (const char *language : {"en", "ru"}) {
                for (const double scale : {1.0, 1.25}) {
                    // A new scope for each picture keeps widgets and theme from leaking into the
                    // next one. The clock is shared and is not set back, so scenes must count time
                    // from where it stands and not from zero.
                    UiScope scope;
                    // Lets show() do the layout and deliver the show events without a window
                    // appearing on the screen.
                    scope.setAttribute(Qt::WA_DontShowOnScreen);
                    scope.setLocale(QLocale(QString::fromLatin1(language)));
                    scope.setTheme(look.theme);
                    scope.setScale(scale);
                    // Here the picture grows with the scale, so the scene keeps its logical size:
                    // 560 by 476 becomes 700 by 595 at 1.25.
                    scope.resize((QSizeF(scene.logicalSize) * scale).toSize());
                    scope.show();
                    // Language, theme, scale and size are in place and the scope is shown before
                    // the scene is built, because the builders read them while they create their
                    // widgets. Events are processed afterwards so that pending layout and show
                    // events are handled before the grab.
                    scene.build(scope);
                    QApplication::processEvents();
                    const QString file = QStringLiteral("%1/%2-%3-%4-%5.png")
                                             .arg(outDir, scene.name, QLatin1String(look.name),
                                                  QLatin1String(language), scale == 1.0 ? "1x" : "1.25x");
                    // The first file that cannot be written ends the run with exit code 1;
                    // pictures saved before it stay in the folder.
                    if (!scope.grab().save(file)) {
                        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                        return 1;
                    }
                    ++written;
                }
            }
        }
    }
    // The main page is rendered in a full run only. Any filter skips it, even one such as "main"
    // that matches its file names.
    const int mainPages = only.isEmpty() ? renderMainPages(outDir) : 0;
    if (mainPages < 0) return 1;
    written += mainPages;
    std::printf("%d screenshots in %s\n", written, qPrintable(outDir));
    return 0;
}
