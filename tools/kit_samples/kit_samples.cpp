/*
 * Builds pages of sample widgets whose texts are Russian or English, depending on the locale of a
 * context widget. Each page builder copies that locale onto a new page without a parent, so click
 * handlers that run later look up texts through the page and never hold the context pointer. What
 * the user does goes back to the caller as a short string through `report`. State that must
 * outlive a builder, such as card order, row keys or picked ids, sits in shared_ptr objects,
 * captured both by the lambdas that change it and by the one that redraws from it.
 */
#include "kit_samples.h"

#include "shared/animations/animated_removal_column.h"
#include "shared/animations/confetti_animation.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/utils/app_localizations_x.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/add_content_card.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/content_card.h"
#include "shared/widgets/content_preview_card.h"
#include "shared/widgets/content_preview_grid.h"
#include "shared/widgets/desktop_page_overlay.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/icon_menu_sheet.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/mobile_sheet_shell.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"
#include "shared/widgets/pickers/tag_picker.h"
#include "shared/widgets/reorderable_grid_card.h"
#include "shared/widgets/segmented_digits_formatter.h"
#include "shared/widgets/settings_avatar_button.h"
#include "shared/widgets/squeeze_caret_field.h"
#include "shared/widgets/ui_scope.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include <memory>

namespace KitSamples {

namespace {

// Plain text in the look's primary text colour, wrapped to its width.
class SampleText final : public KitWidget {
public:
    explicit SampleText(QString text, QWidget *parent = nullptr)
        : KitWidget(parent), m_text(std::move(text)) {
        // The label takes spare width in a row or column, while its height stays near the size
        // hint.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    // A repaint is enough here, with no updateGeometry(), because the size hint does not depend on
    // the text.
    void setText(const QString &text) {
        m_text = text;
        update();
    }
    // A fixed hint of one short line. Longer text wraps inside whatever height the widget is
    // given, so a caller that expects several lines must set a minimum height, as the sheet in
    // controlsPage does.
    QSize sizeHint() const override { return QSize(ipx(200), ipx(24)); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setFont(fontFor(theme().text.bodyMedium));
        painter.setPen(colors().textPrimary);
        // Drawing inside contentsRect() makes setContentsMargins() on the label work as padding; a
        // further 4 units on the left and right keep the text off the edge.
        painter.drawText(QRectF(contentsRect()).adjusted(px(4), 0, -px(4), 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_text);
    }

private:
    QString m_text;
};

SampleText *plainLabel(const QString &text, QWidget *parent = nullptr) {
    return new SampleText(text, parent);
}

// The object name is read as Latin-1, so pass plain ASCII.
QPushButton *button(const QString &text, const char *name, QWidget *parent = nullptr) {
    auto *made = new QPushButton(text, parent);
    made->setObjectName(QString::fromLatin1(name));
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter could then
    // press it.
    made->setAutoDefault(false);
    return made;
}

// Wraps a new QLineEdit, so callers may cast editor() back to QLineEdit, as the date and time
// fields do. The theme is read from the context once, while the field is built.
SqueezeCaretField *lineField(const QWidget *context, const QString &hint, const char *name) {
    auto *line = new QLineEdit;
    line->setObjectName(QString::fromLatin1(name));
    const AppTheme &theme = UiScope::themeFor(context);
    return new SqueezeCaretField(line, {.style = theme.text.bodyLarge.withColor(theme.colors.textPrimary),
                                        .caretColor = theme.colors.accentOrange,
                                        .caretHeight = 20,
                                        .hintText = hint});
}

// One card of the preview grid. An empty preview makes a title-only card, and the icon is a name
// that is resolved when the card is built.
struct GridCardSample {
    QString id;
    QString title;
    QString preview;
    const char *icon;
};

} // namespace

// Only the language is compared, not the territory: ru_RU and ru_BY both give Russian, while de_DE
// falls back to English like every other language. Both strings must be UTF-8.
QString text(const QWidget *context, const char *english, const char *russian) {
    return context->locale().language() == QLocale::Russian ? QString::fromUtf8(russian)
                                                            : QString::fromUtf8(english);
}

QList<LinkPicker::Entry> tagEntries(const QWidget *context) {
    struct Sample {
        const char *id, *en, *ru, *icon;
        // 64 bits wide because a colour with its top byte set does not fit a signed 32-bit
        // integer: 0xFF007AFF is 4278221567, above the limit of 2147483647.
        qint64 color;
    };
    const Sample samples[] = {
        {"work", "Work", "Работа", "work", 0xFF007AFF},
        {"home", "Home", "Дом", "home", 0xFF34C759},
        {"sport", "Sport", "Спорт", "fitness_center", 0xFFFF9500},
        {"reading", "Reading", "Чтение", "book", 0xFFAF52DE},
        {"travel", "Travel plans for the summer holidays", "Планы поездок на летние каникулы", "flight",
         0xFF5AC8FA},
        {"misc", "Misc", "Разное", "", 0xFF8E8E93},
    };
    QList<Tag> tags;
    // An icon string that starts with its terminator becomes nullopt, so the tag has no icon name
    // at all instead of an empty one.
    for (const Sample &s : samples)
        tags.append(Tag({.id = QString::fromLatin1(s.id),
                         .name = text(context, s.en, s.ru),
                         .color = s.color,
                         .iconName = *s.icon ? std::optional(QString::fromLatin1(s.icon)) : std::nullopt}));
    return TagPicker::entriesFor(tags);
}

// The selected ids are moved in without being checked against the entries, so an id that matches
// no tag reaches the picker as it is. The labels come from the application's own localizations,
// not from text().
LinkPicker::MultiSelect tagPicker(const QWidget *context, QSet<QString> selected) {
    const auto l10n = AppLocalizationsX::l10n(context->locale());
    return {.title = l10n->tagsTitle(),
            .searchHint = l10n->tagPickerSearchHint(),
            .noResultsText = l10n->tagPickerNoResults(),
            .emptyText = l10n->tagPickerEmpty(),
            .emptyIcon = TagPicker::kSellOutlined,
            .entries = tagEntries(context),
            .selectedIds = std::move(selected)};
}

// Leaves selectedIds empty for the caller to fill in. A count of zero or less gives a picker
// without entries.
LinkPicker::MultiSelect longPicker(const QWidget *context, int count) {
    LinkPicker::MultiSelect picker{
        .title = text(context, "Linked activities", "Связанные активности"),
        .searchHint = text(context, "Search activities...", "Поиск активностей..."),
        .noResultsText = text(context, "No activities found", "Активностей не найдено"),
        .emptyText = text(context, "No active activities", "Нет активных активностей"),
        .emptyIcon = AppIcons::kCheckCircle};
    // A fixed start date makes the entries the same on every run. With a count of 2000 the last
    // one, i = 1999, falls on 2029-06-22.
    const QDate first(2024, 1, 1);
    const QColor colours[] = {QColor::fromRgba(0xFF34C759), QColor::fromRgba(0xFF007AFF),
                              QColor::fromRgba(0xFFAF52DE)};
    // The id depends on the index alone, so ids picked in one opening still match the entries
    // built for the next. For i = 31 the entry gets id a31, the second colour (31 % 3 = 1) and the
    // title "Run 2024-02-01". The title's date is ISO in both languages; the line under it follows
    // the locale.
    for (int i = 0; i < count; ++i) {
        const QDate day = first.addDays(i);
        picker.entries.append(
            {AppIcons::kDefaultActivity, colours[i % 3], QStringLiteral("a%1").arg(i),
             text(context, "Run", "Пробежка") + QStringLiteral(" ") + day.toString(Qt::ISODate),
             QLocale(context->locale()).toString(day, QLocale::LongFormat)});
    }
    return picker;
}

// The page is returned without a parent, so the caller takes ownership. `report` is copied into
// the lambdas and may be called for as long as the page's widgets live.
QWidget *fieldsAndCardsPage(const QWidget *context, std::function<void(QString)> report) {
    auto *page = new QWidget;
    // An explicitly set locale stays when the page is later placed in a parent with a different
    // one, and the child widgets inherit it.
    page->setLocale(context->locale());
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *fields = new QHBoxLayout;
    // The stretch factors 2, 1 and 1 give the title about half of the row, and the date and time a
    // quarter each.
    fields->addWidget(lineField(context, text(context, "Title", "Название"), "title_field"), 2);
    SqueezeCaretField *date = lineField(context, text(context, "DD.MM.YYYY", "ДД.ММ.ГГГГ"), "date_field");
    // The groups of 2, 2 and 4 digits follow the DD.MM.YYYY hint. The cast holds because
    // lineField() always wraps a QLineEdit.
    SegmentedDigitsFormatter({2, 2, 4}, QStringLiteral("."))
        .install(static_cast<QLineEdit *>(date->editor()));
    fields->addWidget(date, 1);
    SqueezeCaretField *time = lineField(context, text(context, "HH:MM", "ЧЧ:ММ"), "time_field");
    SegmentedDigitsFormatter({2, 2}, QStringLiteral(":")).install(static_cast<QLineEdit *>(time->editor()));
    fields->addWidget(time, 1);
    column->addLayout(fields);

    auto *notes = new QPlainTextEdit;
    notes->setObjectName(QStringLiteral("notes_field"));
    const AppTheme &theme = UiScope::themeFor(context);
    auto *notesField =
        new SqueezeCaretField(notes, {.style = theme.text.bodyMedium.withColor(theme.colors.textPrimary),
                                      .caretColor = theme.colors.accentBlue,
                                      .caretHeight = 18,
                                      .hintText = text(context, "Notes", "Заметки")});
    notesField->setFixedHeight(90);
    column->addWidget(notesField);

    auto *cards = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        const QString name =
            i == 0 ? text(context, "Reminders", "Напоминания") : text(context, "Backup", "Резервная копия");
        // The name is captured by value, since the loop variable is gone by the time of a tap. The
        // reported name is the translated one, so it differs between languages.
        auto *card = new ContentCard(plainLabel(name),
                                     {.onTap = [report, name] { report(QStringLiteral("card ") + name); }});
        card->setObjectName(QStringLiteral("content_card_%1").arg(i));
        card->setFixedHeight(52);
        cards->addWidget(card);
    }
    column->addLayout(cards);

    auto *area = new QScrollArea;
    area->setObjectName(QStringLiteral("grid_area"));
    // Lets the area resize the host to its viewport, so the cards are laid out for the visible
    // width. Without it the host would stay at its own size.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto *gridHost = new QWidget;
    auto *grid = new ContentPreviewGridLayout(gridHost, 130);
    const GridCardSample samples[] = {
        {QStringLiteral("p1"), text(context, "Morning pages", "Утренние страницы"),
         text(context, "Three pages of whatever comes to mind, first thing.",
              "Три страницы обо всём, что приходит в голову."),
         "edit_note"},
        {QStringLiteral("p2"), text(context, "Books", "Книги"), {}, "book"},
        {QStringLiteral("p3"), text(context, "Trip to the mountains", "Поездка в горы"),
         text(context, "Tickets, the hut, a list of what to pack.", "Билеты, домик, список вещей."),
         "flight"},
        {QStringLiteral("p4"), text(context, "Recipes", "Рецепты"), {}, "restaurant"},
        {QStringLiteral("p5"), text(context, "Workouts", "Тренировки"),
         text(context, "Mon, Wed, Fri.", "Пн, Ср, Пт."), "fitness_center"},
        {QStringLiteral("p6"), text(context, "Ideas", "Идеи"), {}, "lightbulb"},
        {QStringLiteral("p7"), text(context, "Garden", "Сад"), {}, "nature"},
        {QStringLiteral("p8"), text(context, "Budget", "Бюджет"), {}, "savings"},
    };
    // The list is the source of truth for card order, and the layout is rebuilt from it. It holds
    // plain pointers and owns no card, so a card that is ever deleted must be taken out of here
    // first. The add card goes in first and therefore leads the grid.
    auto order = std::make_shared<QList<QWidget *>>();
    order->append(new AddContentCard([report] { report(QStringLiteral("add card")); }, gridHost));
    // Empties the layout and fills it again in list order. takeAt() hands the layout item to the
    // caller, hence the delete; that frees the item only, and the card widget lives on.
    const auto relayout = [grid, order] {
        while (grid->count() > 0)
            delete grid->takeAt(0);
        for (QWidget *card : *order)
            grid->addWidget(card);
        // Drops cached geometry and lays out right away, so the cards do not wait at their old
        // places for the next layout event.
        grid->invalidate();
        grid->activate();
    };
    for (const GridCardSample &sample : samples) {
        // An icon name that cannot be resolved falls back to the default activity icon. The title
        // is copied into the tap handler because the samples array is local to this function.
        auto *preview = new ContentPreviewCard(
            {.title = sample.title,
             .icon = IconNames::iconFromName(QString::fromLatin1(sample.icon))
                         .value_or(AppIcons::kDefaultActivity),
             .preview = sample.preview,
             .titleOnly = sample.preview.isEmpty(),
             .onTap = [report, title = sample.title] { report(QStringLiteral("open ") + title); }});
        auto *card = new ReorderableGridCard(
            sample.id, preview,
            {.onReorder =
                 [report, order, relayout](const QString &dragged, const QString &target) {
                     // -1 means not found. If either id is missing, the order stays as it was,
                     // though the grid is still laid out and the drop reported.
                     qsizetype from = -1, to = -1;
                     for (qsizetype i = 0; i < order->size(); ++i) {
                         // The cast gives null for a card of another type, and such cards are
                         // skipped as drag source and as target.
                         auto *c = qobject_cast<ReorderableGridCard *>((*order)[i]);
                         if (c && c->id() == dragged) from = i;
                         if (c && c->id() == target) to = i;
                     }
                     // The dragged card takes the target's index. From add, p1, p2, p3, dropping
                     // p1 onto p3 moves index 1 to 3 and gives add, p2, p3, p1; dropping p3 onto
                     // p1 gives add, p3, p1, p2. So it lands after the target when dragged forward
                     // and before it when dragged back.
                     if (from >= 0 && to >= 0) order->move(from, to);
                     relayout();
                     report(QStringLiteral("reordered %1 onto %2").arg(dragged, target));
                 },
             .onDragStarted = [report, id = sample.id] { report(QStringLiteral("drag ") + id); }},
            gridHost);
        card->setObjectName(QStringLiteral("grid_card_") + sample.id);
        order->append(card);
    }
    // Until this call the cards are only in the list, not in the layout.
    relayout();
    area->setWidget(gridHost);
    area->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which switches auto-fill on for the widget it is given. With
    // both fills off, the page background shows behind the cards.
    gridHost->setAutoFillBackground(false);
    // The only item in the column with a stretch factor, so the spare height goes to the grid.
    column->addWidget(area, 1);
    return page;
}

QWidget *controlsPage(const QWidget *context, std::function<void(QString)> report) {
    auto *page = new QWidget;
    page->setLocale(context->locale());
    // Used only while the page is being built. No lambda captures this reference, and a new one
    // should not do so either, as the theme may not live as long as the page.
    const AppColors &colors = UiScope::themeFor(context).colors;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    auto *switches = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto *toggle = new AppSwitch;
        toggle->setObjectName(QStringLiteral("switch_%1").arg(i));
        toggle->setActiveColor(colors.accentOrange);
        toggle->setValue(i == 0);
        // The third switch gets no callback and so reports nothing. For the other two the state
        // prints as a number: turning on the second gives "switch 1 1".
        if (i < 2)
            toggle->setOnChanged(
                [report, i](bool on) { report(QStringLiteral("switch %1 %2").arg(i).arg(on)); });
        switches->addWidget(toggle);
    }
    auto *circle = new CircleIconButton(AppIcons::kAddRounded);
    circle->setObjectName(QStringLiteral("circle_button"));
    // The button is both sender and context object, so the connection ends with it.
    QObject::connect(circle, &CircleIconButton::tapped, circle,
                     [report] { report(QStringLiteral("circle tapped")); });
    switches->addWidget(circle);
    auto *avatar = new SettingsAvatarButton(colors.accentBlue);
    avatar->setObjectName(QStringLiteral("avatar_button"));
    QObject::connect(avatar, &SettingsAvatarButton::tapped, avatar,
                     [report] { report(QStringLiteral("settings tapped")); });
    switches->addWidget(avatar);
    switches->addStretch(1);
    column->addLayout(switches);

    // Seven divisions over 0.8 to 1.5 make steps of 0.1. The compact slider starts on a step, at
    // 1.0, while the other starts at 1.25, halfway between 1.2 and 1.3.
    for (const bool compact : {false, true}) {
        auto *slider = new AppSlider;
        slider->setObjectName(compact ? QStringLiteral("slider_compact") : QStringLiteral("slider"));
        slider->setCompact(compact);
        slider->setRange(0.8, 1.5);
        slider->setDivisions(7);
        slider->setValue(compact ? 1.0 : 1.25);
        slider->setColor(compact ? colors.accentBlue : colors.accentOrange);
        // Reports with two decimals, for example "slider end 1.20".
        slider->setOnChangeEnd([report, compact](double v) {
            report(QStringLiteral("%1 end %2").arg(compact ? "compact slider" : "slider").arg(v, 0, 'f', 2));
        });
        column->addWidget(slider);
    }

    auto *frames = new QHBoxLayout;
    QPushButton *openSheet = button(text(context, "Open sheet", "Открыть лист"), "open_sheet");
    QPushButton *openPanel = button(text(context, "Open panel", "Открыть панель"), "open_panel");
    frames->addWidget(openSheet);
    frames->addWidget(openPanel);
    frames->addStretch(1);
    column->addLayout(frames);
    // The content is built anew on each click, so no widget is shared between two openings. With
    // the page as context object, the handler is disconnected once the page is destroyed.
    QObject::connect(openSheet, &QPushButton::clicked, page, [page, report] {
        auto *content = plainLabel(
            text(page, "A sheet on a narrow window. Drag the grip down, click beside it or press Escape.",
                 "Лист на узком окне. Потяните за ручку вниз, щёлкните рядом или нажмите Escape."));
        // The label's own hint has room for a single line, while this text wraps over several on a
        // narrow window.
        content->setMinimumHeight(160);
        content->setContentsMargins(16, 8, 16, 16);
        NavigatorTransitions::showModalBottomSheet(
            page, new MobileSheetShell(content),
            [report](std::optional<QVariant>) { report(QStringLiteral("sheet closed")); });
    });
    QObject::connect(openPanel, &QPushButton::clicked, page, [page, report] {
        auto *content = new QWidget;
        auto *inner = new QVBoxLayout(content);
        inner->setContentsMargins(24, 24, 24, 24);
        inner->addWidget(plainLabel(text(page, "A floating desktop panel at the interface scale.",
                                         "Плавающая панель в масштабе интерфейса.")));
        inner->addStretch(1);
        content->setMinimumHeight(280);
        // The scale is read at the click, so a panel opened after a scale change uses the new
        // value.
        auto *panel = new DesktopPageOverlay(
            content, {.maxWidth = 700, .scaleWithUi = true, .uiScale = UiScope::scaleFor(page)});
        NavigatorTransitions::showFadeScaleDialog(
            page, panel, [report](std::optional<QVariant>) { report(QStringLiteral("panel closed")); },
            {.panel = true});
    });

    auto *empty =
        new EmptyState({.icon = AppIcons::kSchool,
                        .title = text(context, "No entries", "Нет записей"),
                        .message = text(context, "Create your first entry to\ncapture notes and ideas",
                                        "Создайте первую запись для\nзаметок и идей"),
                        .actionLabel = text(context, "New entry", "Новая запись"),
                        .actionColor = colors.accentOrange,
                        .iconFill = 0});
    empty->setObjectName(QStringLiteral("empty_state"));
    QObject::connect(empty, &EmptyState::actionTriggered, empty,
                     [report] { report(QStringLiteral("new entry")); });
    // Takes all the height that the controls above leave over.
    column->addWidget(empty, 1);
    return page;
}

// Rows are driven by keys: the buttons edit the key list, then `apply` turns it into widgets and
// hands the whole list to the column.
QWidget *removalPage(const QWidget *context, std::function<void(QString)> report) {
    auto *page = new QWidget;
    page->setLocale(context->locale());
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    auto *buttons = new QHBoxLayout;
    QPushButton *removeOne = button(text(context, "Remove one", "Убрать одну"), "remove_one");
    QPushButton *removeTwo = button(text(context, "Remove two", "Убрать две"), "remove_two");
    QPushButton *removeThree = button(text(context, "Remove three", "Убрать три"), "remove_three");
    QPushButton *reset = button(text(context, "Reset", "Сбросить"), "reset_rows");
    QPushButton *confetti = button(text(context, "Confetti", "Конфетти"), "confetti");
    for (QPushButton *b : {removeOne, removeTwo, removeThree, reset, confetti})
        buttons->addWidget(b);
    buttons->addStretch(1);
    column->addLayout(buttons);
    auto *list = new AnimatedRemovalColumn;
    list->setObjectName(QStringLiteral("removal_column"));
    column->addWidget(list);
    column->addStretch(1);

    auto keys = std::make_shared<QStringList>();
    // Row widgets by key. A QPointer turns null when its row is deleted elsewhere, so a stale
    // entry is never handed out as a live widget.
    auto widgets = std::make_shared<QHash<QString, QPointer<QWidget>>>();
    // The last number used as a key. It only grows, so a key is never given to a second row.
    auto next = std::make_shared<int>(0);
    const auto apply = [list, keys, widgets, page] {
        QList<AnimatedRemovalColumn::Child> children;
        for (const QString &key : *keys) {
            // operator[] adds a null entry for a new key, which then leads to a new row below.
            // Known rows are reused, so text typed into one survive the removal of others.
            QPointer<QWidget> &widget = (*widgets)[key];
            if (!widget) {
                auto *row = new QLineEdit(text(page, "Activity", "Активность") + QStringLiteral(" ") + key);
                row->setFixedHeight(44);
                widget = row;
            }
            children.append({key, widget});
        }
        // Passes the full list of remaining rows, not the difference from the last call.
        list->setChildren(children);
    };
    // Starts over with six new keys: 1 to 6 the first time, 7 to 12 after a reset. No old key
    // comes back, so a reset replaces every row instead of reviving removed ones.
    const auto fill = [keys, next, apply] {
        keys->clear();
        for (int i = 0; i < 6; ++i)
            keys->append(QString::number(++*next));
        apply();
    };
    // Removes at index 1 over and over, so the first row always stays and the gap opens in the
    // middle. From 1 to 6, a count of 3 leaves 1, 5, 6; a second such call stops after two
    // removals, with only row 1 left.
    const auto remove = [keys, apply, report](int count) {
        for (int i = 0; i < count && keys->size() > 1; ++i)
            keys->removeAt(1);
        apply();
        report(QStringLiteral("removed %1").arg(count));
    };
    QObject::connect(removeOne, &QPushButton::clicked, page, [remove] { remove(1); });
    QObject::connect(removeTwo, &QPushButton::clicked, page, [remove] { remove(2); });
    QObject::connect(removeThree, &QPushButton::clicked, page, [remove] { remove(3); });
    QObject::connect(reset, &QPushButton::clicked, page, fill);
    QObject::connect(confetti, &QPushButton::clicked, page, [page, report] {
        ConfettiAnimation::play(page, {0.5, 0.6}, [report] { report(QStringLiteral("confetti done")); });
    });
    // Fills in the first six rows; it has to come after the column and the lambdas are set up.
    fill();
    return page;
}

// All three pickers work alike: a click opens the picker with the current selection, and its
// callback stores the result, refreshes the label through `show` and then reports.
QWidget *pickersPage(const QWidget *context, std::function<void(QString)> report) {
    auto *page = new QWidget;
    page->setLocale(context->locale());
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    auto *row = new QHBoxLayout;
    QPushButton *icon = button(text(context, "Icon picker", "Выбор иконки"), "open_icon_picker");
    QPushButton *tags = button(text(context, "Tag picker", "Выбор тегов"), "open_tag_picker");
    QPushButton *many = button(text(context, "Long picker", "Длинный список"), "open_long_picker");
    for (QPushButton *b : {icon, tags, many})
        row->addWidget(b);
    row->addStretch(1);
    column->addLayout(row);
    SampleText *state = plainLabel({});
    state->setObjectName(QStringLiteral("picker_state"));
    column->addWidget(state);
    column->addStretch(1);

    // Stays empty if the name is unknown, and the label then reads "none".
    auto currentIcon =
        std::make_shared<std::optional<AppIcon>>(IconNames::iconFromName(QStringLiteral("star")));
    // "gone" matches none of the sample tags, so the tag picker opens with a selected id that has
    // no entry. The label prints it all the same, as "gone,home".
    auto selectedTags =
        std::make_shared<QSet<QString>>(QSet<QString>{QStringLiteral("home"), QStringLiteral("gone")});
    auto selectedLinks = std::make_shared<QSet<QString>>();
    const auto show = [state, currentIcon, selectedTags, selectedLinks] {
        // QSet has no fixed order, so the ids are sorted to make the label text repeatable.
        QStringList tags(selectedTags->begin(), selectedTags->end());
        tags.sort();
        // The two-argument arg() fills %1 and %2 in one pass, and the second call then fills the
        // lowest marker left, %3.
        state->setText(QStringLiteral("icon: %1 | tags: %2 | links: %3")
                           .arg(IconNames::iconToName(*currentIcon).value_or(QStringLiteral("none")),
                                tags.join(QStringLiteral(",")))
                           .arg(selectedLinks->size()));
    };
    show();
    QObject::connect(icon, &QPushButton::clicked, page, [page, currentIcon, show, report] {
        IconPicker::showIconMenuSheet(
            page, *currentIcon, [currentIcon, show, report](std::optional<AppIcon> picked) {
                // An empty result means the sheet was dismissed: the earlier icon is kept, and the
                // report says "dismissed".
                if (picked) *currentIcon = picked;
                show();
                report(QStringLiteral("icon ") +
                       (picked ? IconNames::iconToName(picked).value_or(QStringLiteral("?"))
                               : QStringLiteral("dismissed")));
            });
    });
    QObject::connect(tags, &QPushButton::clicked, page, [page, selectedTags, show, report] {
        // The selection is read at the click, so the picker starts from the last result. The
        // returned set replaces the old one as a whole and is not merged into it.
        LinkPicker::showLinkMultiSelectPicker(
            page, tagPicker(page, *selectedTags), [selectedTags, show, report](QSet<QString> ids) {
                *selectedTags = ids;
                show();
                QStringList sorted(ids.begin(), ids.end());
                sorted.sort();
                report(QStringLiteral("tags ") + sorted.join(QStringLiteral(",")));
            });
    });
    QObject::connect(many, &QPushButton::clicked, page, [page, selectedLinks, show, report] {
        // The 2000 entries are rebuilt on each click, and the stored ids are set afterwards
        // because longPicker() leaves them empty. The move then avoids copying the long list.
        LinkPicker::MultiSelect picker = longPicker(page, 2000);
        picker.selectedIds = *selectedLinks;
        LinkPicker::showLinkMultiSelectPicker(page, std::move(picker),
                                              [selectedLinks, show, report](QSet<QString> ids) {
                                                  *selectedLinks = ids;
                                                  show();
                                                  report(QStringLiteral("links %1").arg(ids.size()));
                                              });
    });
    return page;
}

} // namespace KitSamples
