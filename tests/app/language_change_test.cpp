/*
 * Switches a running window from English to Russian and checks what its open screens then show.
 * The fixture fills the database by importing a backup, start() builds a window over the stored
 * settings and session, and switchTo() changes the language through that window's settings bloc.
 * Three tests record the painted texts, start a second window in Russian over the same data, bring
 * it to the same state and compare the lists; the other two check known texts or the identity of
 * the loaded catalogue. start() destroys the previous window, so a test must read what it needs
 * from it first.
 */
#include "app/app_test_support.h"
#include "app/bloc_providers.h"
#include "app/shell/main_page.h"
#include "app/tarnel_app.h"
#include "core/services/desktop/desktop_session_store.h"
#include "core/settings/bloc/settings_bloc.h"
#include "core/settings/domain/repositories/settings_repository.h"
#include "features/activities/presentation/widgets/activities_page/desktop_list_panel.h"
#include "features/activities/presentation/widgets/activities_page/desktop_shell.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_desktop_dialog.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_fields.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_form_host.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_overlay.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_page.h"
#include "features/activities/presentation/widgets/activity_detail_page/activity_detail_texts.h"
#include "features/knowledge_base/presentation/bloc/knowledge_bloc.h"
#include "features/knowledge_base/presentation/editor/block_text_editing_controller.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_state.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/editor/tools/slash_command_menu.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_page.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_route.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/utils/settings_helper.h"
#include "features/settings/presentation/widgets/settings_page/shell/desktop_settings_shell.h"
#include "journeys/journey_text_recorder.h"
#include "shared/animations/animation_clock.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A page of every kind of block, its last line empty for the caret.
const char *const kPageContent =
    R"({"blocks":[{"id":"b1","type":"text","text":"First line"},)"
    R"({"type":"callout","id":"c","variant":"warning","text":""},{"type":"code","id":"k","code":"","language":""},)"
    R"({"type":"table","id":"t","cells":[["a","b"],["",""]]},{"type":"image","id":"i","data":""},)"
    R"({"type":"toggle","id":"g","title":"","expanded":true,"children":[]},)"
    R"({"type":"database","id":"db","title":"","rows":[{"id":"r1","cachedTitle":""}]},)"
    R"({"type":"divider","id":"d"},{"type":"somethingNew","id":"u"},)"
    R"({"id":"h","type":"text","text":"","blockType":"heading1"},{"id":"last","type":"text","text":""}]})";

// The program as it composes its screens, over the real locator, in an offscreen window: a screen
// opened in English is switched to Russian in the settings, and must then show what the same
// screen opened in Russian shows, with the user's input and place kept.
class LanguageChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The animation clock is a static setting that points into this fixture, so animations
        // move only as settle() advances the clock, and TearDown has to clear the pointer before
        // m_app dies.
        AnimationClock::set(&m_app.clock);
        // Stored before the locator is made, so the entry is already there for whatever reads it
        // from then on.
        m_app.platform.secureStore.entries.insert(QStringLiteral("guest_mode"), QStringLiteral("true"));
        m_app.initLocator();
        storeBackup();
    }
    void TearDown() override {
        // The window goes while the animation clock is still set; left to the member destructors,
        // it would outlive the reset on the next line.
        m_root.reset();
        AnimationClock::set(nullptr);
        // The default locale belongs to the whole process, so without this a later test could
        // start with the locale this one left behind.
        QLocale::setDefault(m_defaultLocale);
    }

    // Goes through the app's own backup import rather than the tables. Dates are counted from the
    // fixture's clock, so the activities fall on its current day whenever the test is run.
    void storeBackup() {
        const QString made = m_app.clock.now().addDays(-3).toString(Qt::ISODateWithMs);
        QJsonArray activities;
        for (int i = 0; i < 3; ++i) {
            // The three fall due at 9:00, 10:00 and 11:00. dueDate holds the start of that day and
            // dueTime the full moment.
            const QDateTime due(m_app.clock.now().date(), QTime(9 + i, 0));
            activities.append(QJsonObject{
                {QStringLiteral("id"), QStringLiteral("a%1").arg(i)},
                {QStringLiteral("title"), QStringLiteral("Plan %1").arg(i)},
                {QStringLiteral("dueDate"), due.date().startOfDay().toString(Qt::ISODateWithMs)},
                {QStringLiteral("dueTime"), due.toString(Qt::ISODateWithMs)},
                {QStringLiteral("createdAt"), made},
            });
        }
        // Alike, since what is typed into one is stored: one to switch and one to compare with,
        // for each width.
        QJsonArray pages;
        for (int i = 0; i < 4; ++i)
            pages.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("p%1").arg(i)},
                                     {QStringLiteral("title"), QStringLiteral("Notes")},
                                     {QStringLiteral("content"), QString::fromUtf8(kPageContent)},
                                     {QStringLiteral("sortOrder"), i},
                                     {QStringLiteral("createdAt"), made}});
        const QJsonObject backup{{QStringLiteral("version"), 2},
                                 {QStringLiteral("activities"), activities},
                                 {QStringLiteral("knowledgeItems"), pages}};
        const BackupResult result = AppFixture::run(m_app.locator.get<BackupService>().importBytes(
            QJsonDocument(backup).toJson(QJsonDocument::Compact)));
        // A fatal failure inside SetUp makes GoogleTest skip the test body, so no test goes on
        // over a database that was not filled.
        ASSERT_TRUE(result.success) << result.failure.value_or(QString()).toStdString();
    }

    // The program started afresh in `language`, one tab of activities, `width` wide.
    MainPage *start(const QString &language, int width) {
        // Pointers into the previous window end here, and a QPointer to one of its widgets turns
        // null. The old window is gone before the language below is stored, so it does not see
        // that change.
        m_root.reset();
        auto &repository = m_app.locator.get<SettingsRepository>();
        // Only the language is set in the changes. It is stored before the window is made, so the
        // window comes up in it and no switch takes place.
        Settings::Changes changes;
        changes.language = language;
        EXPECT_TRUE(AppFixture::run(repository.updateSettings(changes)));
        // Replaces the session an earlier window may have left, so that a form or page opened
        // there is not brought back into the new one.
        const TabSession session{
            .tabs = {TabSessionEntry{.destination = QStringLiteral("activities"), .openStack = {}}},
            .activeIndex = 0};
        EXPECT_TRUE(AppFixture::run(m_app.locator.get<DesktopSessionStore>().saveTabSession(session)));
        m_root = std::make_unique<TarnelApp>(m_app.locator, *m_app.platform.services());
        // Qt still counts such a window as shown, so isVisible(), on which visible() relies, works
        // although nothing reaches the screen.
        m_root->setAttribute(Qt::WA_DontShowOnScreen);
        m_root->resize(width, 900);
        m_root->show();
        // The keyboard goes where the user puts it only in the active window.
        QApplication::setActiveWindow(m_root.get());
        EXPECT_TRUE(database_test::pumpUntil([&] {
            // Below the desktop width there is no list to wait for, so the main page is enough.
            // From that width on, the wait also needs the list to hold at least three rows, as
            // many as the activities imported.
            if (width < MainPage::kDesktopMinWidth) return visible<MainPage>() != nullptr;
            DesktopShell *shell = visible<DesktopShell>();
            return shell && shell->listPanel() && shell->listPanel()->rowCount() >= 3;
        })) << "the activities did not come up";
        settle();
        // The expectations above do not stop the test, so this is null if no main page came up.
        return visible<MainPage>();
    }

    // As the settings' language menu does.
    void switchTo(const QString &language) {
        SettingsHelper(m_root->providers().settings()).setLanguage(language);
        // The change is asynchronous: the wait ends once the bloc's loaded state carries the new
        // language. Should the state be of another kind meanwhile, get_if gives null and the
        // polling goes on. The widgets then get their time in settle().
        EXPECT_TRUE(database_test::pumpUntil([&] {
            const auto *loaded = std::get_if<SettingsLoaded>(&m_root->providers().settings().state());
            return loaded && loaded->settings.language() == language;
        }));
        settle();
    }

    // Moves the fixture's clock by 12 × 100 ms = 1.2 s. It goes in small steps with events handled
    // in between, so that what one step starts can advance in the next; a single jump would give
    // it no further time.
    void settle() {
        for (int step = 0; step < 12; ++step) {
            m_app.clock.advance(100ms);
            test_support::processPendingEvents(2);
        }
    }

    // The first visible T below the window, or null if there is none. Hidden instances are passed
    // over, so a screen that exists but is not shown does not count.
    template <typename T>
    T *visible() const {
        for (T *each : m_root->findChildren<T *>())
            if (each->isVisible()) return each;
        return nullptr;
    }

    // The texts painted in the window (or in `subtree` of it), each once, sorted.
    QStringList paintedTexts(QWidget *subtree = nullptr) const {
        QStringList texts;
        for (const TextRecorder::Text &text : TextRecorder::record(m_root.get(), subtree))
            if (const QString trimmed = text.text.trimmed(); !trimmed.isEmpty()) texts.append(trimmed);
        // Paint order and repetition are dropped, so two screens compare equal when they show the
        // same set of texts, however often each is painted.
        texts.removeDuplicates();
        texts.sort();
        return texts;
    }

    // Declared before m_root, so it is destroyed after it: the window holds on to this fixture's
    // locator and platform services.
    AppFixture m_app;
    std::unique_ptr<TarnelApp> m_root;
    // A default-constructed QLocale is the default locale of that moment, here the one in force
    // before SetUp runs.
    const QLocale m_defaultLocale;
};

// What a switched screen paints beside what the same screen opened in the language paints.
std::string difference(const QStringList &switched, const QStringList &opened) {
    // Empty when both lists hold the same texts. With A, B switched and B, C opened, it reports A
    // as left over and C as missing.
    std::string out;
    for (const QString &text : switched)
        if (!opened.contains(text)) out += "\n  left over: \"" + text.toStdString() + "\"";
    for (const QString &text : opened)
        if (!switched.contains(text)) out += "\n  missing:   \"" + text.toStdString() + "\"";
    return out;
}

// The activity form as a page (a narrow window, in its tab) and as a dialog: what was typed, the
// caret and the scroll stay; every text is the one the form opened in Russian shows.
TEST_F(LanguageChangeTest, TheOpenFormSpeaksTheNewLanguageAndKeepsWhatWasTyped) {
    const ActivityDetailTexts &english = ActivityDetailTexts::forLocale(u"en_US");
    const ActivityDetailTexts &russian = ActivityDetailTexts::forLocale(u"ru_RU");
    const QString title = QStringLiteral("Buy milk");
    const QString description = QStringLiteral("Two litres, skimmed");
    // Between "Two " and "litres", away from both ends of the 19 characters, so a caret put back
    // to the start or the end would be noticed.
    constexpr int kCaret = 4;
    // Not zero, since a scroll area built anew would start at the top.
    constexpr int kScroll = 140;
    struct Case {
        const char *name;
        int width;
        bool dialog;
    };
    for (const Case &c : {Case{"as a page", 780, false}, Case{"as a dialog", 1400, true}}) {
        SCOPED_TRACE(c.name);
        // A new activity with its title and description typed, the caret in the description and
        // the form scrolled a little.
        const auto openTyped = [&] {
            showActivityDetailOverlay(visible<DesktopShell>()->listPanel(), std::nullopt);
            settle();
            ActivityDetailFormHost *form = visible<ActivityDetailFormHost>();
            // Returns the null form rather than nullptr, because both returns must give the lambda
            // the same deduced type. The caller asserts on it.
            if (!form) return form;
            form->titleField()->editor()->setText(title);
            form->descriptionField()->setText(description);
            QPlainTextEdit *edit = form->descriptionField()->editor();
            edit->setFocus(Qt::MouseFocusReason);
            // textCursor() gives a copy, so the moved cursor has to be handed back to the editor.
            QTextCursor cursor = edit->textCursor();
            cursor.setPosition(kCaret);
            edit->setTextCursor(cursor);
            // A scroll bar clamps its value to the present range, so the scroll comes after the
            // text that fills the form. If the form could not scroll by 140, the check after the
            // switch would fail.
            form->findChild<QScrollArea *>(QStringLiteral("formScroll"))
                ->verticalScrollBar()
                ->setValue(kScroll);
            settle();
            return form;
        };

        start(QStringLiteral("en"), c.width);
        // Becomes null if the form is deleted, so the assertion after the switch tells a form that
        // was kept from one that was built again.
        QPointer<ActivityDetailFormHost> form = openTyped();
        ASSERT_TRUE(form);
        // One check for both cases: the dialog must be there at 1400 and must be absent at 780.
        EXPECT_EQ(form->window()->findChild<ActivityDetailDesktopDialog *>() != nullptr, c.dialog);
        // Proves that the form really was painted in English first; otherwise the checks below
        // could pass without any switch.
        ASSERT_TRUE(paintedTexts(form).contains(english.done));
        switchTo(QStringLiteral("ru"));
        ASSERT_TRUE(form) << "the form went with the language";
        const QStringList switched = paintedTexts(form);
        EXPECT_EQ(form->titleField()->text(), title);
        EXPECT_EQ(form->descriptionField()->text(), description);
        EXPECT_EQ(QApplication::focusWidget(), form->descriptionField()->editor())
            << "the caret left the form";
        EXPECT_EQ(form->descriptionField()->editor()->textCursor().position(), kCaret);
        EXPECT_EQ(form->findChild<QScrollArea *>(QStringLiteral("formScroll"))->verticalScrollBar()->value(),
                  kScroll);
        // Checked against the Russian table itself, since two windows that both stayed English
        // would still equal each other.
        for (const QString &text : {russian.done, russian.start, russian.end})
            EXPECT_TRUE(switched.contains(text)) << "\"" << text.toStdString() << "\" is not shown";

        // The same input, caret and scroll are set up again, so that language handling is the only
        // thing that can make the lists differ.
        start(QStringLiteral("ru"), c.width);
        ActivityDetailFormHost *opened = openTyped();
        ASSERT_TRUE(opened);
        const QStringList inRussian = paintedTexts(opened);
        EXPECT_TRUE(switched == inRussian) << difference(switched, inRussian);
    }
}

// The check's message under a refused title, the empty fields' hints and the title the dialog
// gives its tab follow too.
TEST_F(LanguageChangeTest, TheFormsMessagesAndTabTitleFollowTheLanguage) {
    const ActivityDetailTexts &russian = ActivityDetailTexts::forLocale(u"ru_RU");
    start(QStringLiteral("en"), 1400);
    showActivityDetailOverlay(visible<DesktopShell>()->listPanel(), std::nullopt);
    settle();
    ActivityDetailFormHost *form = visible<ActivityDetailFormHost>();
    ASSERT_TRUE(form);
    // The title is still empty, so done() is refused and leaves an error on the field. That
    // message was made before the switch and has to be replaced by it.
    form->done();
    settle();
    ASSERT_TRUE(form->titleField()->error());
    switchTo(QStringLiteral("ru"));
    EXPECT_EQ(form->titleField()->error(), russian.enterTitle);
    // The description had not been refused, so the switch must translate the messages present
    // without adding new ones.
    EXPECT_EQ(form->descriptionField()->error(), std::nullopt);
    EXPECT_EQ(form->tabTitle(), russian.newActivity);
    const QStringList texts = paintedTexts(form);
    for (const QString &hint : {russian.enterTitle, russian.enterDescription})
        EXPECT_TRUE(texts.contains(hint)) << "\"" << hint.toStdString() << "\" is not shown";
    EXPECT_TRUE(paintedTexts().contains(russian.newActivity)) << "the tab does not read the new title";
}

// An open page: its blocks' placeholders and labels, and the "/" menu open on its last line,
// with the caret where it was.
TEST_F(LanguageChangeTest, AnOpenPageSpeaksTheNewLanguageInItsBlocksAndMenu) {
    for (const auto &[width, switchedPage, comparedPage] :
         {std::tuple(1400, u"p0", u"p1"), std::tuple(780, u"p2", u"p3")}) {
        SCOPED_TRACE(width);
        const auto openWithMenu = [&](const QString &id) {
            KnowledgeBloc &bloc = m_root->providers().knowledge();
            // A copy of the item, so it stays valid when the bloc moves on to another state while
            // events are handled.
            std::optional<KnowledgeItem> page;
            EXPECT_TRUE(database_test::pumpUntil([&] {
                if (const auto *loaded = std::get_if<KnowledgeLoaded>(&bloc.state()))
                    for (const KnowledgeItem &item : loaded->items)
                        if (item.id() == id) page = item;
                return page.has_value();
            }));
            openKnowledgeEditor(visible<DesktopShell>(), bloc, page);
            settle();
            KnowledgeEditorPage *editor = visible<KnowledgeEditorPage>();
            if (!editor) return editor;
            editor->editor()->setFocus(Qt::MouseFocusReason);
            // The block "last" is empty, so offset 0 is its only caret position.
            editor->editor()->state().activateBlock(QStringLiteral("last"), 0);
            settle();
            // Puts "/" in through the controller of the active block rather than by a key press.
            // If no block is live, nothing is typed and the menu does not open.
            if (const auto live = editor->editor()->liveText(); live && live->controller)
                live->controller->replace(0, 0, QStringLiteral("/"));
            settle();
            return editor;
        };

        start(QStringLiteral("en"), width);
        QPointer<KnowledgeEditorPage> editor = openWithMenu(QString::fromUtf16(switchedPage));
        ASSERT_TRUE(editor);
        ASSERT_TRUE(visible<SlashCommandMenu>()) << "no \"/\" menu";
        switchTo(QStringLiteral("ru"));
        ASSERT_TRUE(editor);
        // Taken over the whole window, so the menu counts wherever it is parented. The compared
        // page has the same title and content, so its window should paint the same set.
        const QStringList switched = paintedTexts();
        ASSERT_TRUE(visible<SlashCommandMenu>()) << "the \"/\" menu closed";
        // Asked for again after the switch: the same block must still be active and hold exactly
        // one "/", neither lost nor entered twice.
        const auto live = editor->editor()->liveText();
        ASSERT_TRUE(live && live->controller);
        EXPECT_EQ(live->blockId, QStringLiteral("last"));
        EXPECT_EQ(live->controller->logicalText(), QStringLiteral("/"));

        start(QStringLiteral("ru"), width);
        ASSERT_TRUE(openWithMenu(QString::fromUtf16(comparedPage)));
        const QStringList inRussian = paintedTexts();
        EXPECT_TRUE(switched == inRussian) << difference(switched, inRussian);
    }
}

// Settings themselves, where the language is chosen: as a dialog and as a page, the section, the
// row with the keyboard and the scroll stay.
TEST_F(LanguageChangeTest, SettingsSpeakTheNewLanguageWhereTheUserWas) {
    for (const int width : {1400, 500}) {
        SCOPED_TRACE(width);
        const auto openAtLanguage = [&](MainPage *page) -> QWidget * {
            page->openSettings();
            settle();
            QWidget *shown = visible<DesktopSettingsShell>();
            // The cast gives null for a null pointer too, so a window without the desktop shell
            // falls through to the settings page.
            if (auto *shell = qobject_cast<DesktopSettingsShell *>(shown))
                shell->selectSection(DesktopSettingsShell::Section::general);
            else
                shown = visible<SettingsPage>();
            settle();
            if (!shown) return nullptr;
            if (auto *tile = shown->findChild<QWidget *>(QStringLiteral("languageTile")))
                tile->setFocus(Qt::TabFocusReason);
            // Only the narrow page is scrolled, and after the focus is set, because moving the
            // focus may itself scroll the page.
            if (auto *scroll = shown->findChild<QScrollArea *>(); scroll && width < 600)
                scroll->verticalScrollBar()->setValue(60);
            settle();
            return shown;
        };
        // -1 stands for no scroll area, to keep that apart from one scrolled to the top, which
        // gives 0.
        const auto scrolled = [](QWidget *shown) {
            auto *scroll = shown->findChild<QScrollArea *>();
            return scroll ? scroll->verticalScrollBar()->value() : -1;
        };

        QPointer<QWidget> settings = openAtLanguage(start(QStringLiteral("en"), width));
        ASSERT_TRUE(settings);
        // Read back rather than taken as 60, since the bar clamps: with a range ending at 40 it
        // would stand at 40.
        const int scroll = scrolled(settings);
        switchTo(QStringLiteral("ru"));
        ASSERT_TRUE(settings);
        const QStringList switched = paintedTexts();
        if (auto *shell = qobject_cast<DesktopSettingsShell *>(settings.data())) {
            EXPECT_EQ(shell->selectedSection(), DesktopSettingsShell::Section::general);
        }
        // Compared by object name and not by pointer, so the row itself may be rebuilt as long as
        // the keyboard ends up on it.
        QWidget *focused = QApplication::focusWidget();
        EXPECT_TRUE(focused && focused->objectName() == u"languageTile")
            << "the keyboard is on " << (focused ? focused->metaObject()->className() : "nothing");
        EXPECT_EQ(scrolled(settings), scroll);

        ASSERT_TRUE(openAtLanguage(start(QStringLiteral("ru"), width)));
        const QStringList inRussian = paintedTexts();
        EXPECT_TRUE(switched == inRussian) << difference(switched, inRussian);
    }
}

// The window loads the catalogue of its language once and every screen in it reads that one: a
// lookup makes no catalogue of its own, before a change of language and after it.
TEST_F(LanguageChangeTest, ScreensReadTheCatalogueTheWindowLoaded) {
    MainPage *page = start(QStringLiteral("en"), 1400);
    ASSERT_TRUE(page);
    // A reference to the window's own scope, so active() gives the new catalogue once the language
    // has changed.
    const AppLocalizationsScope &loaded = m_root->localizations();
    EXPECT_TRUE(loaded.isInstalled());
    ASSERT_TRUE(loaded.active());
    EXPECT_EQ(loaded.active()->localeName(), "en");
    // Compares pointers, not contents: a second catalogue with the same texts would fail here.
    EXPECT_EQ(page->l10n(), loaded.active());
    EXPECT_EQ(page->l10n(), page->l10n()) << "each lookup made a catalogue";
    // Shares ownership, so the English catalogue outlives the switch and can be asked for its
    // language at the end. The switch has to bring in another object, not rewrite this one.
    const std::shared_ptr<const AppLocalizations> english = loaded.active();

    switchTo(QStringLiteral("ru"));
    ASSERT_TRUE(loaded.active());
    EXPECT_EQ(loaded.active()->localeName(), "ru");
    EXPECT_EQ(page->l10n(), loaded.active());
    EXPECT_EQ(visible<DesktopShell>()->l10n(), loaded.active());
    EXPECT_EQ(page->l10n(), page->l10n()) << "each lookup made a catalogue";
    EXPECT_EQ(english->localeName(), "en") << "a catalogue changed its language";
}

} // namespace
