/*
 * Builds the tag form inside a scroll area and keeps its state in one TagEditorDraft. The name
 * field, the icon sheet and the swatches write to the draft, and refreshRows() derives the rows,
 * the save button and the caret from it. save() and the confirmed deletion turn the draft into
 * events for the bloc and then emit closeRequested(). Children are placed by hand: layoutContent()
 * sets the positions and wantedHeight() adds up the same parts, so a change to one needs the same
 * change in the other.
 */
#include "features/tags/presentation/widgets/tag_editor/tag_editor_content.h"

#include "app/theme/fade_level.h"
#include "core/clock/clock.h"
#include "core/tags/bloc/tags_bloc.h"
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_alert_dialog.h"
#include "features/tags/presentation/widgets/tag_editor/tag_color_swatches.h"
#include "features/tags/presentation/widgets/tag_editor/tag_property_row.h"
#include "features/tags/presentation/widgets/tag_texts.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/argb_color.h"
#include "shared/widgets/icon_menu_sheet.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/squeeze_caret_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUuid>

namespace {
constexpr double kSide = 20;
constexpr double kTop = 16;
constexpr double kNameHeight = 52;
constexpr double kRowHeight = 48;
constexpr double kDividerGap = 4;
constexpr double kSaveHeight = 50;
constexpr double kSaveGap = 16;
constexpr AppIcon kInterests = AppIcon::filled(0xE7C8);
constexpr AppIcon kPalette = AppIcon::filled(0xE40A);
constexpr AppIcon kDelete = AppIcon::round(0xE872);

// A hairline between the editor's parts.
class Divider final : public KitWidget {
public:
    using KitWidget::KitWidget;

protected:
    // Fills its whole area, so the line is as thick as the geometry layoutContent() gives it.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), colors().border);
    }
};
} // namespace

// The bloc is held by reference and the clock by pointer, so both have to outlive the editor.
// m_column starts without a parent and passes to the scroll area in setWidget().
TagEditorContent::TagEditorContent(Dependencies dependencies, std::optional<Tag> existing,
                                   std::function<void()> onDeleted, QWidget *parent)
    : KitWidget(parent), m_deps(dependencies), m_onDeleted(std::move(onDeleted)),
      m_draft(TagEditorDraft::forTag(existing)), m_scroll(new QScrollArea(this)), m_column(new QWidget) {
    setObjectName(QStringLiteral("TagEditorContent"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column is sized by layoutContent(), so the scroll area must not stretch it.
    m_scroll->setWidgetResizable(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    SmoothScrollBehavior::install(m_scroll);
    m_column->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->setWidget(m_column);
    // After `setWidget`, which turns the fill on.
    m_column->setAutoFillBackground(false);

    const TagTexts texts = TagTexts::of(*l10n());
    m_nameEdit = new QLineEdit;
    m_nameEdit->setObjectName(QStringLiteral("tagNameEdit"));
    m_nameEdit->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    // Set before textChanged is connected, so filling the field does not write back to the draft.
    m_nameEdit->setText(m_draft.name);
    m_nameField = new SqueezeCaretField(
        m_nameEdit,
        {.style = theme().text.titleLarge.withWeight(700),
         .caretColor = colorFromArgb(m_draft.color),
         .caretHeight = 24,
         .hintText = texts.nameHint,
         .hintStyle = theme().text.titleLarge.withWeight(700).withColor(colors().textTertiary)},
        m_column);
    connect(m_nameEdit, &QLineEdit::textChanged, this, [this](const QString &text) { m_draft.name = text; });
    connect(m_nameEdit, &QLineEdit::returnPressed, this, [this] { save(); });

    // The rows start empty; refreshRows() at the end of the constructor gives them their content.
    m_iconRow = new TagPropertyRow(
        {}, [this] { pickIcon(); }, [this] { clearIcon(); }, m_column);
    m_iconRow->setObjectName(QStringLiteral("iconRow"));
    // Without a tap action this row takes no focus and shows no press; the swatches below it do
    // the choosing.
    m_colorRow = new TagPropertyRow({}, {}, {}, m_column);
    m_colorRow->setObjectName(QStringLiteral("colorRow"));
    m_swatches = new TagColorSwatches(
        m_draft.color,
        [this](qint64 color) {
            // The swatches have already moved their own selection; the draft follows, and the
            // refresh recolours the icons, the save button and the caret.
            m_draft.color = color;
            refreshRows();
        },
        m_column);
    // Needs both a stored tag and a handler. Otherwise m_deleteRow stays null, which is what the
    // refresh, the height and the layout test for.
    if (m_draft.isEditing() && m_onDeleted) {
        m_deleteRow = new TagPropertyRow(
            {}, [this] { confirmDelete(); }, {}, m_column);
        m_deleteRow->setObjectName(QStringLiteral("deleteRow"));
    }
    // One line follows the name, one the icon row and one comes before the save button; the delete
    // row adds one above itself. layoutContent() indexes this list, so the count has to match.
    const int dividerCount = m_deleteRow ? 4 : 3;
    for (int i = 0; i < dividerCount; ++i)
        m_dividers.append(new Divider(m_column));
    m_save = new QPushButton(m_column);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setCursor(Qt::PointingHandCursor);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // Giving focus to the editor as a whole puts it in the name field.
    setFocusProxy(m_nameEdit);
    // Has to come last, since it touches the rows, the button and the name field made above.
    refreshRows();
}

QDateTime TagEditorContent::now() const {
    return m_deps.clock ? m_deps.clock->now() : QDateTime::currentDateTime();
}

// Derives everything shown from the draft, so it can be called again after any change. Typing a
// name does not need it, as nothing set here depends on the name.
void TagEditorContent::refreshRows() {
    const TagTexts texts = TagTexts::of(*l10n());
    const QColor selected = colorFromArgb(m_draft.color);
    const std::optional<AppIcon> icon = IconNames::iconFromName(m_draft.iconName);
    // Kept apart from the lookup above: a name that resolves to no icon shows the placeholder, but
    // still counts as chosen and keeps its clear mark.
    const bool chosen = m_draft.iconName.has_value();
    m_iconRow->setContent({.icon = icon.value_or(kInterests),
                           .iconColor = icon ? std::optional<QColor>(selected) : std::nullopt,
                           .label = texts.icon,
                           .trailing = chosen ? texts.iconSelected : texts.iconNotSelected,
                           .clearMark = chosen,
                           .chevron = true});
    m_colorRow->setContent({.icon = kPalette, .iconColor = selected, .label = texts.color});
    if (m_deleteRow)
        m_deleteRow->setContent({.icon = kDelete,
                                 .iconColor = colors().error,
                                 .label = texts.deleteLabel,
                                 .trailing = texts.deleteQuestion,
                                 .trailingColor = colors().error,
                                 .trailingBold = true,
                                 .chevron = true});
    m_save->setText(m_draft.isEditing() ? texts.save : texts.createTag);
    m_save->setFont(fontFor(TextStyle{.size = 16, .weight = 600}));
    // The colours are written with their alpha, which the half-faded focus border needs. That
    // border is at least one pixel, so a small scale cannot round it away.
    m_save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: %2px; }"
                       "QPushButton:focus { border: %3px solid %4; }")
            .arg(selected.name(QColor::HexArgb))
            .arg(ipx(12))
            .arg(std::max(1, ipx(2)))
            .arg(faded(colors().textPrimary, FadeLevel::half).name(QColor::HexArgb)));
    m_nameField->caret()->setOptions({.color = selected,
                                      .height = 24,
                                      .width = 2,
                                      .blinkPeriod = std::chrono::milliseconds(600),
                                      .padding = {}});
}

// Adds up what layoutContent() places. At scale 1 with a delete row, the fixed parts give 154,
// three rows 144 and four dividers 36, so 334 plus the swatches; without it, 154 + 96 + 27 = 277
// plus the swatches.
int TagEditorContent::wantedHeight(int width) const {
    const int inner = std::max(0, width - 2 * ipx(kSide));
    const int rows = m_deleteRow ? 3 : 2;
    return ipx(kTop + kNameHeight + kSaveGap + kSaveHeight + kSide) + rows * ipx(kRowHeight) +
           int(m_dividers.size()) * ipx(1 + 2 * kDividerGap) + m_swatches->heightForWidth(inner);
}

QSize TagEditorContent::sizeHint() const {
    // As tall as the content at the width it has (the dialog's panel asks before and after placing it).
    const int w = width() > ipx(200) ? width() : ipx(640);
    // A child widget that has not been placed is 100 pixels wide in Qt, where the swatches would
    // wrap into many lines and make the height far too large; such small widths are replaced by an
    // assumed one.
    return QSize(ipx(480), wantedHeight(w));
}

void TagEditorContent::layoutContent() {
    // The viewport's own size follows the area's only once the area has handled its resize.
    const int w = m_scroll->maximumViewportSize().width();
    const int side = ipx(kSide);
    const int inner = std::max(0, w - 2 * side);
    int y = ipx(kTop);
    // Moves y past the line and the gaps on both sides of it, so the next part can be placed
    // straight at y.
    auto divider = [&](int index) {
        y += ipx(kDividerGap);
        m_dividers[index]->setGeometry(side, y, inner, std::max(1, ipx(1)));
        y += std::max(1, ipx(1)) + ipx(kDividerGap);
    };
    m_nameField->setGeometry(side, y, inner, ipx(kNameHeight));
    y += ipx(kNameHeight);
    divider(0);
    m_iconRow->setGeometry(side, y, inner, ipx(kRowHeight));
    y += ipx(kRowHeight);
    divider(1);
    m_colorRow->setGeometry(side, y, inner, ipx(kRowHeight));
    y += ipx(kRowHeight);
    // Asked at the inner width, because the number of swatch lines depends on it.
    const int swatchesHeight = m_swatches->heightForWidth(inner);
    m_swatches->setGeometry(side, y, inner, swatchesHeight);
    y += swatchesHeight;
    // The first two dividers have fixed places. The one above the save button is index 2 without a
    // delete row and 3 with it, the last in the list either way.
    int next = 2;
    if (m_deleteRow) {
        divider(next++);
        m_deleteRow->setGeometry(side, y, inner, ipx(kRowHeight));
        y += ipx(kRowHeight);
    }
    divider(next);
    y += ipx(kSaveGap);
    m_save->setGeometry(side, y, inner, ipx(kSaveHeight));
    y += ipx(kSaveHeight) + ipx(kSide);
    // The scroll range follows from this size, which includes the margin under the button.
    m_column->resize(w, y);
}

void TagEditorContent::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // Comes before the layout, which reads its width from the scroll area.
    m_scroll->setGeometry(rect());
    layoutContent();
}

// A new theme or scale changes colours and fonts as well as pixel sizes, so the content is
// refreshed and placed again, and the parent layout is told that the size hint may differ.
void TagEditorContent::environmentChanged() {
    KitWidget::environmentChanged();
    refreshRows();
    layoutContent();
    updateGeometry();
}

// The hint belongs to the name field and is not set by refreshRows(). The rows have fixed heights,
// so new texts need no new layout.
void TagEditorContent::retranslate() {
    m_nameField->setHintText(TagTexts::of(*l10n()).nameHint);
    refreshRows();
}

void TagEditorContent::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    // Only a new tag takes typing at once; an edit starts without the keyboard.
    if (m_focusedOnce || m_draft.isEditing()) return;
    // Show events come again each time the widget is hidden and shown; the focus is taken only on
    // the first.
    m_focusedOnce = true;
    // Waits for the event loop, so the focus is set after the show event has been handled. With
    // this as context, the call is dropped if the editor is destroyed first.
    QTimer::singleShot(0, this, [this] { m_nameEdit->setFocus(Qt::OtherFocusReason); });
}

void TagEditorContent::pickIcon() {
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
    // The choice arrives later, when the editor may be gone; the guarded pointer is then null.
    QPointer<TagEditorContent> self(this);
    IconPicker::showIconMenuSheet(this, IconNames::iconFromName(m_draft.iconName),
                                  [self](std::optional<AppIcon> icon) {
                                      // Dismissed without a choice: nothing changes.
                                      if (!self || !icon) return;
                                      self->m_draft.iconName = IconNames::iconToName(icon);
                                      self->refreshRows();
                                  });
}

void TagEditorContent::clearIcon() {
    // An empty name brings back the placeholder icon and the text for no choice, and takes the
    // clear mark away.
    m_draft.iconName.reset();
    refreshRows();
}

void TagEditorContent::save() {
    // Enter and the button both arrive here, so this one check covers both; a draft that cannot be
    // saved leaves the editor open.
    if (!m_draft.canSave()) return;
    // Saved without a change, the editor just closes: a write would stamp the tag anew.
    if (const auto event = m_draft.saveEvent(now(), QUuid::createUuid().toString(QUuid::WithoutBraces)))
        m_deps.tags.add(*event);
    emit closeRequested();
}

void TagEditorContent::confirmDelete() {
    if (!m_draft.existing) return;
    const auto catalogue = l10n();
    const TagTexts texts = TagTexts::of(*catalogue);
    QPointer<TagEditorContent> self(this);
    // The stored name, not what the field holds now.
    SettingsAlertDialog::show(this, texts.deleteQuestion,
                              catalogue->tagEditorDeleteMessage(m_draft.existing->name()),
                              {{.label = texts.cancel, .run = [] {}},
                               {.label = texts.deleteLabel,
                                .run =
                                    [self] {
                                        if (!self) return;
                                        const auto event = self->m_draft.deleteEvent();
                                        if (!event) return;
                                        // Copied first, because a listener to closeRequested() may
                                        // destroy the editor and the member with it. Nothing after
                                        // that signal touches self.
                                        std::function<void()> onDeleted = self->m_onDeleted;
                                        self->m_deps.tags.add(*event);
                                        emit self->closeRequested();
                                        if (onDeleted) onDeleted();
                                    },
                                .destructive = true}});
}
