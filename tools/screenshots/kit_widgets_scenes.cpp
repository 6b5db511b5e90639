// Gallery scenes of the fields, cards, controls, frames, removal, confetti and pickers.
#include "gallery.h"
#include "kit_samples.h"

#include "shared/widgets/pickers/link_picker_scaffold.h"
#include "shared/widgets/pickers/link_picker_search_field.h"
#include "shared/widgets/squeeze_caret_field.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace std::chrono_literals;

namespace {

// The sample pages want a function to report to; the gallery has no use for the reports.
void noReport(const QString &) {}

// Clicks the button with this object name, running its handlers before returning. If the page has
// no such button, nothing happens.
void click(QWidget *page, const char *name) {
    if (auto *b = page->findChild<QPushButton *>(QString::fromLatin1(name))) b->click();
}

// A page filling the scope, after `build` made it.
std::function<void(UiScope &)> pageScene(std::function<QWidget *(UiScope &)> build,
                                         std::function<void(UiScope &, QWidget *)> then = {}) {
    // The page is in the scope and has handled its events before `then` runs, so buttons can be
    // found and clicked. Both functions are copied into the scene, since it is built long after
    // this call.
    return [build, then](UiScope &scope) {
        QWidget *page = build(scope);
        scope.setContent(page);
        QApplication::processEvents();
        if (then) then(scope, page);
        // Moves no time: it only repaints, so a scene that stopped at a certain moment stays
        // there.
        Gallery::advance(&scope, 0ms);
    };
}

// Fills the title and date fields, leaving the focus in the title. A field that is not on the page
// is skipped.
void typeInFields(UiScope &scope, QWidget *page) {
    // A field shows its caret only in an active window, so the scope is made active before the
    // focus is set.
    scope.activateWindow();
    QApplication::setActiveWindow(&scope);
    if (auto *title = page->findChild<QLineEdit *>(QStringLiteral("title_field"))) {
        title->setText(Gallery::sample(page, "Water the plants", "Полить цветы"));
        title->setFocus();
    }
    if (auto *date = page->findChild<QLineEdit *>(QStringLiteral("date_field")))
        date->setText(QStringLiteral("12.03"));
    // The caret shows solid right after typing.
    Gallery::advance(&scope, 100ms);
}

QWidget *cards(UiScope &scope) {
    return KitSamples::fieldsAndCardsPage(&scope, noReport);
}

QWidget *controls(UiScope &scope) {
    return KitSamples::controlsPage(&scope, noReport);
}

QWidget *removal(UiScope &scope) {
    return KitSamples::removalPage(&scope, noReport);
}

QWidget *pickers(UiScope &scope) {
    return KitSamples::pickersPage(&scope, noReport);
}

// Opens a picker by clicking `button` and gives it 400 ms to appear before `then` works on it. The
// name is kept as a bare pointer, so it has to be a string literal or something that lives as
// long.
std::function<void(UiScope &)> pickerScene(const char *button, std::function<void(UiScope &)> then = {}) {
    return pageScene(pickers, [button, then](UiScope &scope, QWidget *page) {
        click(page, button);
        Gallery::advance(&scope, 400ms);
        if (then) then(scope);
        // Shows what `then` changed without letting time pass.
        Gallery::advance(&scope, 0ms);
    });
}

// Searches the whole scope, not just the page, and returns null when no picker is open, so callers
// check the result.
LinkPickerScaffold *openScaffold(UiScope &scope) {
    return scope.findChild<LinkPickerScaffold *>();
}

// The icon picker is taken at widths 599 and 600 and the tag picker at 1023 and 1024, so a layout
// that changes at 600 or 1024 is seen on both sides of the step.
const bool kKitWidgetsScenesRegistered = Gallery::addScenes({
    {QStringLiteral("kit-fields-cards"), {900, 620}, pageScene(cards, typeInFields)},
    {QStringLiteral("kit-fields-cards-compact"), {420, 760}, pageScene(cards, typeInFields)},
    {QStringLiteral("kit-controls"), {720, 560}, pageScene(controls)},
    {QStringLiteral("kit-sheet-frame"),
     {420, 620},
     pageScene(controls,
               [](UiScope &scope, QWidget *page) {
                   click(page, "open_sheet");
                   Gallery::advance(&scope, 400ms);
               })},
    {QStringLiteral("kit-panel-frame"),
     {1000, 640},
     pageScene(controls,
               [](UiScope &scope, QWidget *page) {
                   click(page, "open_panel");
                   Gallery::advance(&scope, 400ms);
               })},
    {QStringLiteral("kit-removal-0140ms"),
     {620, 420},
     pageScene(removal,
               [](UiScope &scope, QWidget *page) {
                   click(page, "remove_two");
                   // The removal is caught partway: nothing after this moves the clock, so the
                   // picture is of 140 ms after the click. The number in the scene's name has to
                   // follow this value.
                   Gallery::advance(&scope, 140ms);
               })},
    {QStringLiteral("kit-confetti-0300ms"),
     {620, 420},
     pageScene(removal,
               [](UiScope &scope, QWidget *page) {
                   click(page, "confetti");
                   // Likewise a fixed moment, 300 ms after the click, which the scene's name
                   // repeats.
                   Gallery::advance(&scope, 300ms);
               })},
    {QStringLiteral("kit-icon-picker-0599"), {599, 700}, pickerScene("open_icon_picker")},
    {QStringLiteral("kit-icon-picker-0600"), {600, 700}, pickerScene("open_icon_picker")},
    {QStringLiteral("kit-tag-picker-1023"), {1023, 720}, pickerScene("open_tag_picker")},
    {QStringLiteral("kit-tag-picker-1024"), {1024, 720}, pickerScene("open_tag_picker")},
    {QStringLiteral("kit-tag-picker-no-match"),
     {1024, 720},
     pickerScene("open_tag_picker",
                 [](UiScope &scope) {
                     // The text is set once the picker has finished opening, so the picture shows
                     // the search result and not the opening.
                     if (LinkPickerScaffold *picker = openScaffold(scope))
                         picker->searchField()->lineEdit()->setText(QStringLiteral("zzz"));
                 })},
    {QStringLiteral("kit-long-picker-search"),
     {1100, 720},
     pickerScene("open_long_picker",
                 [](UiScope &scope) {
                     if (LinkPickerScaffold *picker = openScaffold(scope))
                         picker->searchField()->lineEdit()->setText(QStringLiteral("2025-03"));
                 })},
});

} // namespace
