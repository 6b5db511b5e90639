/*
 * Builds the column, view and add-view menus, the options editor and the date picker as dialog
 * panels. Each builder picks its texts from the context widget, fills a panel, connects it to the
 * caller's callbacks and shows it. The builders return while the panel stays open, so what the
 * handlers need later is copied into them or kept in a shared_ptr they hold together. Changes in
 * the column and view menus are reported as they are made, whereas deleting, duplicating and
 * adding a view close the dialog before the callback runs.
 */
#include "features/knowledge_base/presentation/database/db_overlay_dialogs.h"

#include "features/knowledge_base/presentation/database/database_texts.h"
#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "features/knowledge_base/presentation/database/db_dialog_panel.h"
#include "features/knowledge_base/presentation/database/db_menu_row.h"
#include "features/knowledge_base/presentation/database/db_options_editor.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/month_calendar.h"

#include <QLineEdit>

#include <memory>

namespace {

// The column, view and add-view menus; the options editor and the date picker are a little wider.
constexpr double kMenuWidth = 300;
constexpr double kOptionsWidth = 320;

// Takes the language from the context when it is a KitWidget. Any other widget gets English, and
// so does null, since qobject_cast of null gives null.
DatabaseTexts textsFor(QWidget *context) {
    if (auto *kit = qobject_cast<KitWidget *>(context)) return DatabaseTexts::of(*kit->l10n());
    return DatabaseTexts::english();
}

// The enum value is the index into the icon table, so the table must keep the order of DbViewType.
AppIcon viewIcon(DbViewType type) {
    return DbIcons::kViewTypes[int(type)];
}
constexpr AppIcon kFullscreen = AppIcon::filled(0xE5D0);
constexpr AppIcon kWebAsset = AppIcon::filled(0xE069);
constexpr AppIcon kList = AppIcon::filled(0xE896);
constexpr AppIcon kArticle = AppIcon::filled(0xEF42);
constexpr AppIcon kCopy = AppIcon::filled(0xE14D);

} // namespace

// Works on one copy of the column that starts as menu.column. A rename, a new type and edited
// options each replace that copy and then hand the whole column to onChanged. The title column
// gets only the name field and the done button.
void showDbColumnMenu(QWidget *context, DbDialogFactory::ColumnMenu menu) {
    const DatabaseTexts texts = textsFor(context);
    auto *panel = new DbDialogPanel(kMenuWidth);
    // Shared by the handlers and kept alive by them after this function returns. Renaming "A" to
    // "B" and then tapping another type thus reports a column with both the name "B" and the new
    // type, where separate copies would bring "A" back.
    auto column = std::make_shared<DbColumn>(menu.column);
    auto changed = menu.onChanged;
    auto *name = panel->field(column->name(), texts.propertyName);
    name->setObjectName(QStringLiteral("dbColumnName"));
    // Every keystroke of a name is its own change; an empty name is a name too.
    QObject::connect(name, &QLineEdit::textEdited, panel, [column, changed](const QString &text) {
        *column = column->copyWith({.name = text});
        // The callback may be empty, and calling an empty std::function throws.
        if (changed) changed(*column);
    });
    if (!menu.isTitleColumn) {
        panel->heading(texts.typeHeading, 12, 4);
        QList<DbMenuRow *> rows;
        // Made before the type rows are connected because their handlers show and hide it, though
        // it joins the panel only after them.
        auto *options = DbMenuRow::action(DbIcons::kTune, texts.optionsHeading, false, panel);
        // Relies on checkbox being the last DbPropertyType and on the values running from 0
        // without gaps. A row's place in the list is then the value of its type, which the
        // selection update below compares.
        for (int t = 0; t <= int(DbPropertyType::checkbox); ++t) {
            const auto type = DbPropertyType(t);
            auto *row = DbMenuRow::choice(DbIcons::forType(type), texts.typeLabel(type),
                                          column->type() == type, panel);
            row->setObjectName(QStringLiteral("dbType_") + enumName(type));
            panel->add(row);
            rows.append(row);
        }
        // "Options", 4 px below the types, only for the kinds of column that have options.
        const auto hasOptions = [](DbPropertyType type) {
            return type == DbPropertyType::select || type == DbPropertyType::multiSelect;
        };
        // The gap is added even at 0, because the type handlers resize it later through the
        // returned number.
        const int optionsGap = panel->addSpacing(hasOptions(column->type()) ? 4 : 0);
        // Managing options picks nothing: only the column the editor hands back matters here.
        options->setObjectName(QStringLiteral("dbColumnOptions"));
        panel->add(options);
        options->setVisible(hasOptions(column->type()));
        // Connecting waits for a second loop because each handler copies the list: by now it holds
        // all the rows, so one tap can select its own row and unselect the others.
        for (int t = 0; t < rows.size(); ++t) {
            const auto type = DbPropertyType(t);
            QObject::connect(rows[t], &DbMenuRow::tapped, panel,
                             [panel, options, optionsGap, column, changed, type, rows, hasOptions] {
                                 *column = column->copyWith({.type = type});
                                 options->setVisible(hasOptions(type));
                                 panel->setGap(optionsGap, hasOptions(type) ? 4 : 0);
                                 for (int i = 0; i < rows.size(); ++i)
                                     rows[i]->setSelected(i == int(type));
                                 if (changed) changed(*column);
                             });
        }
        QObject::connect(options, &DbMenuRow::tapped, panel, [panel, column, changed] {
            // The editor starts from the column as it stands at the tap, with any rename or type
            // change made before. What it hands back replaces the shared copy, so a later rename
            // keeps the edited options.
            DbOverlayDialogs().showOptionsEditor(
                panel, {.column = *column,
                        .selectedIds = {},
                        .multiple = true,
                        .onChanged = [column, changed](const DbColumn &edited, const QStringList &) {
                            *column = edited;
                            if (changed) changed(*column);
                        }});
        });
        panel->divider();
        auto *remove = DbMenuRow::action(DbIcons::kDelete, texts.deleteProperty, true, panel);
        remove->setObjectName(QStringLiteral("dbDeleteProperty"));
        panel->add(remove);
        // The dialog closes first; no confirmation.
        QObject::connect(remove, &DbMenuRow::tapped, panel, [panel, onDelete = menu.onDelete] {
            panel->close();
            if (onDelete) onDelete();
        });
    }
    panel->doneButton(texts.done);
    DbDialogPanel::show(context, panel);
    name->setFocus();
}

// The position is ignored: the panel is shown from the context alone.
void DbOverlayDialogs::showColumnMenu(QWidget *context, QPoint, ColumnMenu menu) {
    showDbColumnMenu(context, std::move(menu));
}

void DbOverlayDialogs::showOptionsEditor(QWidget *context, OptionsEditor editor) {
    auto *panel = new DbOptionsEditor(textsFor(context), std::move(editor));
    DbDialogPanel::show(context, panel);
    // Built once the editor is in the window, so the rows take the window's look.
    panel->rebuild();
    panel->searchField()->setFocus();
}

// The first date is handed to the calendar, while the last one is checked here on each pick. The
// callback runs before the dialog closes, the other way round from the delete and duplicate rows
// of the menus.
void DbOverlayDialogs::showDatePicker(QWidget *context, DatePicker picker) {
    auto *panel = new DbDialogPanel(kOptionsWidth);
    auto *calendar = new MonthCalendar(picker.initial, {.firstDate = picker.first}, panel);
    calendar->setObjectName(QStringLiteral("dbDatePicker"));
    panel->add(calendar);
    const QDate last = picker.last;
    QObject::connect(calendar, &MonthCalendar::daySelected, panel,
                     [panel, last, onPicked = picker.onPicked](QDate day) {
                         // With last at 31 December, a tap on the following 1 January does nothing
                         // and leaves the dialog open, while 31 December itself is accepted. The
                         // last date must be valid, as an invalid QDate compares lower than every
                         // valid one and would turn them all down.
                         if (day > last) return;
                         if (onPicked) onPicked(day);
                         panel->close();
                     });
    DbDialogPanel::show(context, panel);
}

// Reports each setting through its own callback instead of handing back a whole view. The handlers
// copy these callbacks because menu ends with this function while the panel stays open.
void DbOverlayDialogs::showViewMenu(QWidget *context, QPoint, ViewMenu menu) {
    const DatabaseTexts texts = textsFor(context);
    auto *panel = new DbDialogPanel(kMenuWidth);
    // The menu keeps its own copies, so what it shows follows the user's choices at once.
    struct State {
        DbViewType type;
        DbPageOpenMode mode;
        bool properties;
        bool preview;
    };
    auto state = std::make_shared<State>(
        State{menu.view.type(), menu.pageOpenMode, menu.showPropertiesInPage, menu.view.showCardPreview()});
    auto *name = panel->field(menu.view.name(), texts.viewName);
    name->setObjectName(QStringLiteral("dbViewName"));
    QObject::connect(name, &QLineEdit::textEdited, panel, [onRename = menu.onRename](const QString &text) {
        if (onRename) onRename(text);
    });
    panel->heading(texts.layoutHeading, 12, 4);
    QList<DbMenuRow *> layouts;
    // Made ahead of the layout rows, whose handlers show and hide it, and added to the panel
    // further down, below the properties switch.
    auto *preview = DbMenuRow::toggle(kArticle, texts.showCardContent, state->preview, panel);
    preview->setObjectName(QStringLiteral("dbCardContent"));
    // The loop ends at board, so a DbViewType placed after it would get no row here, nor in
    // showAddViewMenu.
    for (int t = 0; t <= int(DbViewType::board); ++t) {
        auto *row = DbMenuRow::choice(viewIcon(DbViewType(t)), texts.viewLabel(DbViewType(t)),
                                      state->type == DbViewType(t), panel);
        row->setObjectName(QStringLiteral("dbLayout_") + enumName(DbViewType(t)));
        panel->add(row);
        layouts.append(row);
        QObject::connect(row, &DbMenuRow::tapped, panel,
                         [state, t, layouts, preview, onLayout = menu.onLayout] {
                             state->type = DbViewType(t);
                             for (int i = 0; i < layouts.size(); ++i)
                                 layouts[i]->setSelected(i == t);
                             // Leaving the gallery only hides the switch: state->preview keeps its
                             // value and onCardPreview is not called.
                             preview->setVisible(state->type == DbViewType::gallery);
                             if (onLayout) onLayout(DbViewType(t));
                         });
    }
    panel->heading(texts.openPagesAs, 12, 4);
    QList<DbMenuRow *> modes;
    modes.append(
        DbMenuRow::choice(kFullscreen, texts.fullPage, state->mode == DbPageOpenMode::fullPage, panel));
    modes.append(DbMenuRow::choice(kWebAsset, texts.popup, state->mode == DbPageOpenMode::popup, panel));
    // The index doubles as the enum value, so fullPage must be 0 and popup 1, the order in which
    // the rows were appended.
    for (int i = 0; i < modes.size(); ++i) {
        panel->add(modes[i]);
        QObject::connect(modes[i], &DbMenuRow::tapped, panel,
                         [state, i, modes, onMode = menu.onPageOpenMode] {
                             state->mode = DbPageOpenMode(i);
                             for (int m = 0; m < modes.size(); ++m)
                                 modes[m]->setSelected(m == i);
                             if (onMode) onMode(DbPageOpenMode(i));
                         });
    }
    auto *properties = DbMenuRow::toggle(kList, texts.showProperties, state->properties, panel);
    properties->setObjectName(QStringLiteral("dbShowProperties"));
    panel->add(properties);
    QObject::connect(properties, &DbMenuRow::toggled, panel,
                     [state, onShow = menu.onShowProperties](bool on) {
                         state->properties = on;
                         if (onShow) onShow(on);
                     });
    // The card content switch follows the layout chosen here, gallery only.
    panel->add(preview);
    preview->setVisible(state->type == DbViewType::gallery);
    QObject::connect(preview, &DbMenuRow::toggled, panel,
                     [state, onCardPreview = menu.onCardPreview](bool on) {
                         state->preview = on;
                         if (onCardPreview) onCardPreview(on);
                     });
    panel->divider();
    auto *duplicate = DbMenuRow::action(kCopy, texts.duplicateView, false, panel);
    duplicate->setObjectName(QStringLiteral("dbDuplicateView"));
    panel->add(duplicate);
    QObject::connect(duplicate, &DbMenuRow::tapped, panel, [panel, onDuplicate = menu.onDuplicate] {
        panel->close();
        if (onDuplicate) onDuplicate();
    });
    // Without canDelete the row is not created at all, so this menu offers no way to onDelete.
    if (menu.canDelete) {
        auto *remove = DbMenuRow::action(DbIcons::kDelete, texts.deleteView, true, panel);
        remove->setObjectName(QStringLiteral("dbDeleteView"));
        panel->add(remove);
        QObject::connect(remove, &DbMenuRow::tapped, panel, [panel, onDelete = menu.onDelete] {
            panel->close();
            if (onDelete) onDelete();
        });
    }
    panel->doneButton(texts.done);
    DbDialogPanel::show(context, panel);
    name->setFocus();
}

// A tap on a row ends the dialog, so no row starts out selected and no state is kept between taps.
void DbOverlayDialogs::showAddViewMenu(QWidget *context, QPoint,
                                       std::function<void(DbViewType type)> onChosen) {
    const DatabaseTexts texts = textsFor(context);
    auto *panel = new DbDialogPanel(kMenuWidth);
    panel->heading(texts.addView, 0, 4);
    for (int t = 0; t <= int(DbViewType::board); ++t) {
        const auto type = DbViewType(t);
        auto *row = DbMenuRow::choice(viewIcon(type), texts.viewLabel(type), false, panel);
        row->setObjectName(QStringLiteral("dbAddView_") + enumName(type));
        panel->add(row);
        // The dialog closes first, then the view is added.
        QObject::connect(row, &DbMenuRow::tapped, panel, [panel, type, onChosen] {
            panel->close();
            if (onChosen) onChosen(type);
        });
    }
    panel->doneButton(texts.done);
    DbDialogPanel::show(context, panel);
}
