#include "features/knowledge_base/presentation/database/db_overlay_dialogs.h"

#include "features/knowledge_base/presentation/database/database_texts.h"
#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "features/knowledge_base/presentation/database/db_glyph_button.h"
#include "features/knowledge_base/presentation/database/db_menu_row.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/month_calendar.h"
#include "shared/widgets/ui_scope.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

DatabaseTexts textsFor(QWidget *context) {
    if (auto *kit = qobject_cast<KitWidget *>(context)) return DatabaseTexts::of(*kit->l10n());
    return DatabaseTexts::english();
}

void closeDialogOf(QWidget *panel) {
    if (auto *entry = qobject_cast<FadeScaleDialog *>(panel->parentWidget())) entry->close();
}

// The body of a database dialog: a column of Qt's own controls in the scope's look.
class DbDialogPanel final : public KitWidget {
public:
    explicit DbDialogPanel(double width) : m_width(width) {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(ipx(16), ipx(16), ipx(16), ipx(16));
        m_column->setSpacing(ipx(8));
    }
    QVBoxLayout *column() const { return m_column; }
    // Rows with long labels wrap: the height is the one they take at the panel's own width.
    QSize sizeHint() const override {
        const int w = ipx(m_width);
        return QSize(w, m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(w)
                                                      : m_column->sizeHint().height());
    }
    QLabel *heading(const QString &text) {
        auto *label = new QLabel(text, this);
        m_headings.append(label);
        styleHeading(label);
        m_column->addWidget(label);
        return label;
    }
    void divider() {
        // 20 px in all: the line and the room around it.
        m_column->addSpacing(ipx(2));
        auto *line = new QFrame(this);
        line->setFixedHeight(std::max(1, ipx(1)));
        m_lines.append(line);
        styleLine(line);
        m_column->addWidget(line);
        m_column->addSpacing(ipx(2));
    }
    // Everything is applied as it is chosen; this only closes the dialog.
    QPushButton *doneButton(const QString &text) {
        auto *done = new QPushButton(text, this);
        done->setObjectName(QStringLiteral("dbMenuDone"));
        m_column->addWidget(done);
        QObject::connect(done, &QPushButton::clicked, this, [this] { closeDialogOf(this); });
        return done;
    }

protected:
    // Rows come and go while the dialog is open: the dialog takes the new height, so nothing is
    // squeezed.
    bool event(QEvent *event) override {
        const bool handled = KitWidget::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible()) {
            if (auto *entry = qobject_cast<FadeScaleDialog *>(parentWidget())) {
                if (entry->dialogRect() != geometry()) {
                    setGeometry(entry->dialogRect());
                    entry->update();
                }
            }
        }
        return handled;
    }
    // Made before it joins the window, the panel takes the window's look once it is there.
    void environmentChanged() override {
        KitWidget::environmentChanged();
        for (auto *label : m_headings)
            styleHeading(label);
        for (auto *line : m_lines)
            styleLine(line);
        // Its rows were made inside it, so only the panel itself saw the move into the window.
        QEvent changed(UiScope::environmentChangeEvent());
        for (auto *child : findChildren<KitWidget *>())
            QCoreApplication::sendEvent(child, &changed);
    }

private:
    void styleHeading(QLabel *label) const {
        label->setFont(fontFor(theme().text.bodySmall.withWeight(600)));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colors().textSecondary.name()));
    }

    void styleLine(QFrame *line) const {
        line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colors().border.name()));
    }

    QVBoxLayout *m_column;
    double m_width;
    QList<QLabel *> m_headings;
    QList<QFrame *> m_lines;
};

// An option's row: a click between its controls picks the option, like a click on its label.
class OptionRowFrame final : public QWidget {
public:
    OptionRowFrame(std::function<void()> onClick, QWidget *parent)
        : QWidget(parent), m_onClick(std::move(onClick)) {}

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// The layouts in menu order, with the icons the view bar shows.
AppIcon viewIcon(DbViewType type) {
    static constexpr AppIcon kIcons[] = {AppIcon::filled(0xF101), AppIcon::filled(0xEB85),
                                         AppIcon::filled(0xE8EB), AppIcon::filled(0xEB7F)};
    return kIcons[int(type)];
}
constexpr AppIcon kFullscreen = AppIcon::filled(0xE5D0);
constexpr AppIcon kWebAsset = AppIcon::filled(0xE069);
constexpr AppIcon kList = AppIcon::filled(0xE896);
constexpr AppIcon kArticle = AppIcon::outlined(0xEF42);
constexpr AppIcon kCopy = AppIcon::filled(0xE14D);

FadeScaleDialog *showPanel(QWidget *context, DbDialogPanel *panel, FadeScaleDialog::DoneCallback done = {}) {
    return NavigatorTransitions::showFadeScaleDialog(context, panel, std::move(done),
                                                     {.barrierOpacity = 0.45});
}

} // namespace

void showDbColumnMenu(QWidget *context, DbDialogFactory::ColumnMenu menu) {
    const DatabaseTexts texts = textsFor(context);
    auto *panel = new DbDialogPanel(320);
    auto column = std::make_shared<DbColumn>(menu.column);
    auto changed = menu.onChanged;
    panel->heading(texts.propertyName);
    auto *name = new QLineEdit(column->name(), panel);
    name->setObjectName(QStringLiteral("dbColumnName"));
    name->setPlaceholderText(texts.names.property);
    panel->column()->addWidget(name);
    // Every keystroke of a name is its own change.
    QObject::connect(name, &QLineEdit::textEdited, panel, [column, changed](const QString &text) {
        *column = column->copyWith({.name = text});
        if (changed) changed(*column);
    });
    if (!menu.isTitleColumn) {
        panel->heading(texts.typeHeading);
        QList<DbMenuRow *> rows;
        auto *options = DbMenuRow::action(DbIcons::kTune, texts.optionsHeading, false, panel);
        auto showOptions = [options](DbPropertyType type) {
            options->setVisible(type == DbPropertyType::select || type == DbPropertyType::multiSelect);
        };
        for (int t = 0; t <= int(DbPropertyType::checkbox); ++t) {
            const auto type = DbPropertyType(t);
            auto *row = DbMenuRow::choice(DbIcons::forType(type), texts.typeLabel(type),
                                          column->type() == type, panel);
            row->setObjectName(QStringLiteral("dbType_") + enumName(type));
            panel->column()->addWidget(row);
            rows.append(row);
            QObject::connect(row, &DbMenuRow::tapped, panel, [column, changed, type, rows, showOptions] {
                *column = column->copyWith({.type = type});
                showOptions(type);
                for (int i = 0; i < rows.size(); ++i)
                    rows[i]->setSelected(i == int(type));
                if (changed) changed(*column);
            });
        }
        // Managing options picks nothing: only the column the editor hands back matters here.
        options->setObjectName(QStringLiteral("dbColumnOptions"));
        panel->column()->addWidget(options);
        showOptions(column->type());
        QObject::connect(options, &DbMenuRow::tapped, panel, [panel, column, changed] {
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
        auto *remove = DbMenuRow::action(DbIcons::kDeleteOutline, texts.deleteProperty, true, panel);
        remove->setObjectName(QStringLiteral("dbDeleteProperty"));
        panel->column()->addWidget(remove);
        // The dialog closes first; no confirmation.
        QObject::connect(remove, &DbMenuRow::tapped, panel, [panel, onDelete = menu.onDelete] {
            closeDialogOf(panel);
            if (onDelete) onDelete();
        });
    }
    panel->doneButton(texts.done);
    showPanel(context, panel);
    name->setFocus();
}

void DbOverlayDialogs::showColumnMenu(QWidget *context, QPoint, ColumnMenu menu) {
    showDbColumnMenu(context, std::move(menu));
}

void DbOverlayDialogs::showOptionsEditor(QWidget *context, OptionsEditor editor) {
    const DatabaseTexts texts = textsFor(context);
    auto *panel = new DbDialogPanel(340);
    struct State {
        DbColumn column;
        QStringList selected;
    };
    auto state = std::make_shared<State>(State{editor.column, editor.selectedIds});
    auto *search = new QLineEdit(panel);
    search->setObjectName(QStringLiteral("dbOptionSearch"));
    search->setPlaceholderText(texts.searchOrAddOption);
    panel->column()->addWidget(search);
    auto *list = new QWidget(panel);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    panel->column()->addWidget(list);
    auto *done = new QPushButton(texts.done, panel);
    panel->column()->addWidget(done);
    const bool multiple = editor.multiple;
    auto report = editor.onChanged;
    auto close = [panel] {
        if (auto *entry = qobject_cast<FadeScaleDialog *>(panel->parentWidget())) entry->close();
    };
    auto rebuild = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weakRebuild = rebuild;
    auto pick = [state, report, multiple, close, weakRebuild](const QString &id) {
        if (multiple) {
            if (state->selected.contains(id))
                state->selected.removeAll(id);
            else
                state->selected.append(id);
        } else {
            state->selected = {id};
        }
        if (report) report(state->column, state->selected);
        if (!multiple) return close();
        if (const auto again = weakRebuild.lock()) (*again)();
    };
    auto create = [state, pick, search](const QString &label) {
        // The field empties first, so the list the pick rebuilds shows every option again.
        search->clear();
        QList<DbOption> options = state->column.options();
        // The index keeps counting; the palette wraps it.
        const DbOption option(label, std::nullopt, int(options.size()));
        options.append(option);
        state->column = state->column.copyWith({.options = options});
        pick(option.id());
    };
    auto emitChange = [state, report, weakRebuild] {
        if (report) report(state->column, state->selected);
        if (const auto again = weakRebuild.lock()) (*again)();
    };
    auto recolor = [state, emitChange](const QString &id) {
        QList<DbOption> options = state->column.options();
        for (auto &option : options) {
            if (option.id() == id) option = DbOption(option.label(), option.id(), option.colorIndex() + 1);
        }
        state->column = state->column.copyWith({.options = options});
        emitChange();
    };
    // Cells that still name the option keep their value; they just find no option for it.
    auto remove = [state, emitChange](const QString &id) {
        QList<DbOption> options = state->column.options();
        options.removeIf([&](const DbOption &option) { return option.id() == id; });
        state->column = state->column.copyWith({.options = options});
        state->selected.removeAll(id);
        emitChange();
    };
    *rebuild = [state, panel, rows, list, search, texts, pick, create, recolor, remove] {
        const AppColors &colors = panel->colors();
        // The control that asked for the rebuild is still handling its event: old rows go later.
        while (auto *item = rows->takeAt(0)) {
            if (auto *old = item->widget()) {
                old->hide();
                old->deleteLater();
            }
            delete item;
        }
        const QString query = search->text().trimmed();
        bool exact = false;
        for (const auto &option : state->column.options()) {
            if (!query.isEmpty() && !option.label().contains(query, Qt::CaseInsensitive)) continue;
            exact |= option.label().compare(query, Qt::CaseInsensitive) == 0;
            const QString id = option.id();
            auto *row = new OptionRowFrame([pick, id] { pick(id); }, list);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(4);
            auto *dot = DbGlyphButton::dot(dbOptionColor(option.colorIndex()), 14, row);
            dot->setObjectName(QStringLiteral("dbRecolorOption_") + id);
            QObject::connect(dot, &DbGlyphButton::tapped, list, [recolor, id] { recolor(id); });
            line->addWidget(dot);
            auto *button = new QPushButton(option.label(), row);
            button->setFlat(true);
            button->setStyleSheet(
                QStringLiteral("text-align: left; color: %1;").arg(colors.textPrimary.name()));
            QObject::connect(button, &QPushButton::clicked, list, [pick, id] { pick(id); });
            line->addWidget(button, 1);
            if (state->selected.contains(id)) {
                // Only a mark: a click on it is a click on the row.
                auto *tick = DbGlyphButton::icon(AppIcons::kCheckRounded, colors.accentBlue, 16, row);
                tick->setObjectName(QStringLiteral("dbOptionTick_") + id);
                tick->setFocusPolicy(Qt::NoFocus);
                tick->setAttribute(Qt::WA_TransparentForMouseEvents);
                line->addWidget(tick);
            }
            auto *erase = DbGlyphButton::icon(DbIcons::kDeleteOutline, colors.textSecondary, 16, row);
            erase->setObjectName(QStringLiteral("dbDeleteOption_") + id);
            QObject::connect(erase, &DbGlyphButton::tapped, list, [remove, id] { remove(id); });
            line->addWidget(erase);
            rows->addWidget(row);
        }
        if (!query.isEmpty() && !exact) {
            auto *button = new QPushButton(texts.createOption(query), list);
            button->setObjectName(QStringLiteral("dbCreateOption"));
            button->setFlat(true);
            button->setStyleSheet(
                QStringLiteral("text-align: left; color: %1;").arg(colors.accentBlue.name()));
            QObject::connect(button, &QPushButton::clicked, list, [create, query] { create(query); });
            rows->addWidget(button);
        }
        list->adjustSize();
    };
    // The panel's connection owns the list builder; the pick and create actions only borrow it.
    QObject::connect(search, &QLineEdit::textEdited, panel, [rebuild] { (*rebuild)(); });
    QObject::connect(search, &QLineEdit::returnPressed, panel, [state, search, create] {
        const QString query = search->text().trimmed();
        if (query.isEmpty()) return;
        // Enter only creates: with an exact match (any case) there is nothing to make, and the
        // match is picked by clicking it or tabbing to it.
        for (const auto &option : state->column.options()) {
            if (option.label().compare(query, Qt::CaseInsensitive) == 0) return;
        }
        create(query);
    });
    QObject::connect(done, &QPushButton::clicked, panel, close);
    showPanel(context, panel);
    // Built once the panel is in the window, so the rows take the window's colours.
    (*rebuild)();
    search->setFocus();
}

void DbOverlayDialogs::showDatePicker(QWidget *context, DatePicker picker) {
    auto *panel = new DbDialogPanel(320);
    auto *calendar = new MonthCalendar(picker.initial, {.firstDate = picker.first}, panel);
    calendar->setObjectName(QStringLiteral("dbDatePicker"));
    panel->column()->addWidget(calendar);
    const QDate last = picker.last;
    QObject::connect(calendar, &MonthCalendar::daySelected, panel,
                     [panel, last, onPicked = picker.onPicked](QDate day) {
                         if (day > last) return;
                         if (onPicked) onPicked(day);
                         if (auto *entry = qobject_cast<FadeScaleDialog *>(panel->parentWidget()))
                             entry->close();
                     });
    showPanel(context, panel);
}

void DbOverlayDialogs::showViewMenu(QWidget *context, QPoint, ViewMenu menu) {
    const DatabaseTexts texts = textsFor(context);
    auto *panel = new DbDialogPanel(320);
    // The menu keeps its own copies, so what it shows follows the user's choices at once.
    struct State {
        DbViewType type;
        DbPageOpenMode mode;
        bool properties;
        bool preview;
    };
    auto state = std::make_shared<State>(
        State{menu.view.type(), menu.pageOpenMode, menu.showPropertiesInPage, menu.view.showCardPreview()});
    panel->heading(texts.viewName);
    auto *name = new QLineEdit(menu.view.name(), panel);
    name->setPlaceholderText(texts.viewLabel(menu.view.type()));
    panel->column()->addWidget(name);
    QObject::connect(name, &QLineEdit::textEdited, panel, [onRename = menu.onRename](const QString &text) {
        if (onRename) onRename(text);
    });
    panel->heading(texts.layoutHeading);
    QList<DbMenuRow *> layouts;
    auto *preview = DbMenuRow::toggle(kArticle, texts.showCardContent, state->preview, panel);
    preview->setObjectName(QStringLiteral("dbCardContent"));
    for (int t = 0; t <= int(DbViewType::board); ++t) {
        auto *row = DbMenuRow::choice(viewIcon(DbViewType(t)), texts.viewLabel(DbViewType(t)),
                                      state->type == DbViewType(t), panel);
        row->setObjectName(QStringLiteral("dbLayout_") + enumName(DbViewType(t)));
        panel->column()->addWidget(row);
        layouts.append(row);
        QObject::connect(row, &DbMenuRow::tapped, panel,
                         [state, t, layouts, preview, onLayout = menu.onLayout] {
                             state->type = DbViewType(t);
                             for (int i = 0; i < layouts.size(); ++i)
                                 layouts[i]->setSelected(i == t);
                             preview->setVisible(state->type == DbViewType::gallery);
                             if (onLayout) onLayout(DbViewType(t));
                         });
    }
    panel->heading(texts.openPagesAs);
    QList<DbMenuRow *> modes;
    modes.append(
        DbMenuRow::choice(kFullscreen, texts.fullPage, state->mode == DbPageOpenMode::fullPage, panel));
    modes.append(DbMenuRow::choice(kWebAsset, texts.popup, state->mode == DbPageOpenMode::popup, panel));
    for (int i = 0; i < modes.size(); ++i) {
        panel->column()->addWidget(modes[i]);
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
    panel->column()->addWidget(properties);
    QObject::connect(properties, &DbMenuRow::toggled, panel,
                     [state, onShow = menu.onShowProperties](bool on) {
                         state->properties = on;
                         if (onShow) onShow(on);
                     });
    // The card content switch follows the layout chosen here, gallery only.
    panel->column()->addWidget(preview);
    preview->setVisible(state->type == DbViewType::gallery);
    QObject::connect(preview, &DbMenuRow::toggled, panel,
                     [state, onCardPreview = menu.onCardPreview](bool on) {
                         state->preview = on;
                         if (onCardPreview) onCardPreview(on);
                     });
    panel->divider();
    auto *duplicate = DbMenuRow::action(kCopy, texts.duplicateView, false, panel);
    duplicate->setObjectName(QStringLiteral("dbDuplicateView"));
    panel->column()->addWidget(duplicate);
    QObject::connect(duplicate, &DbMenuRow::tapped, panel, [panel, onDuplicate = menu.onDuplicate] {
        closeDialogOf(panel);
        if (onDuplicate) onDuplicate();
    });
    if (menu.canDelete) {
        auto *remove = DbMenuRow::action(DbIcons::kDeleteOutline, texts.deleteView, true, panel);
        remove->setObjectName(QStringLiteral("dbDeleteView"));
        panel->column()->addWidget(remove);
        QObject::connect(remove, &DbMenuRow::tapped, panel, [panel, onDelete = menu.onDelete] {
            closeDialogOf(panel);
            if (onDelete) onDelete();
        });
    }
    panel->doneButton(texts.done);
    showPanel(context, panel);
}

void DbOverlayDialogs::showAddViewMenu(QWidget *context, QPoint,
                                       std::function<void(DbViewType type)> onChosen) {
    const DatabaseTexts texts = textsFor(context);
    auto *panel = new DbDialogPanel(320);
    panel->heading(texts.addView);
    for (int t = 0; t <= int(DbViewType::board); ++t) {
        const auto type = DbViewType(t);
        auto *row = DbMenuRow::choice(viewIcon(type), texts.viewLabel(type), false, panel);
        row->setObjectName(QStringLiteral("dbAddView_") + enumName(type));
        panel->column()->addWidget(row);
        // The dialog closes first, then the view is added.
        QObject::connect(row, &DbMenuRow::tapped, panel, [panel, type, onChosen] {
            closeDialogOf(panel);
            if (onChosen) onChosen(type);
        });
    }
    panel->doneButton(texts.done);
    showPanel(context, panel);
}
