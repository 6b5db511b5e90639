/*
 * Shows the page's details as cards in a bottom sheet and writes the choices to the editor's
 * cubit. The content edits a copy of four values, Local, and builds its cards from that copy
 * alone. Icon and tag changes also go to the cubit at once, then queue a rebuild; the two switches
 * only change the copy until applyTo() writes all four. The closing callback shares the same
 * Local, so it can write the values even after the content is gone.
 */
#include "features/knowledge_base/presentation/details/knowledge_details_sheet.h"

#include "core/tags/bloc/tags_bloc.h"
#include "features/knowledge_base/presentation/cubit/knowledge_editor_cubit.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "shared/utils/icon_names.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/circle_icon_button.h"
#include "shared/widgets/content_card.h"
#include "shared/widgets/controls/selected_tag_chips.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/mobile_sheet_shell.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"

#include "shared/widgets/icon_menu_sheet.h"
#include "shared/widgets/pickers/tag_picker.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

// One line of a details card: an icon, a text and, at the end, a chevron or a control.
class KnowledgeDetailsLine final : public KitWidget {
public:
    // The icon, text and chevron are painted, and only `trailing` is a real child. The layout here
    // therefore has to keep clear of the places paintEvent() draws in.
    KnowledgeDetailsLine(AppIcon icon, QString text, bool destructive, QWidget *trailing, bool chevron)
        : m_icon(icon), m_text(std::move(text)), m_destructive(destructive), m_chevron(chevron) {
        setObjectName(QStringLiteral("detailsLine"));
        // The painted text has no child label, so it is also set as a property that can be read
        // from outside.
        setProperty("text", m_text);
        auto *row = new QHBoxLayout(this);
        // The left margin equals the text's start in paintEvent(): a 22 px icon and a 14 px gap.
        // On the right, 28 px keep a trailing button 6 px clear of the 22 px chevron.
        row->setContentsMargins(ipx(36), 0, m_chevron ? ipx(28) : 0, 0);
        // The stretch pushes the trailing control to the right end.
        row->addStretch(1);
        if (trailing) row->addWidget(trailing);
        setMinimumHeight(ipx(40));
    }
    QString text() const { return m_text; }
    AppIcon icon() const { return m_icon; }
    void setIcon(AppIcon icon) {
        m_icon = icon;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = m_destructive ? colors().error : colors().textPrimary;
        IconFonts::paint(painter, QRectF(0, height() / 2.0 - px(11), px(22), px(22)), m_icon,
                         m_destructive ? colors().error : colors().textSecondary, px(22));
        painter.setFont(fontFor(theme().text.bodyLarge));
        painter.setPen(ink);
        painter.drawText(QRectF(px(36), 0, width() - px(120), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         m_text);
        if (m_chevron) {
            IconFonts::paint(painter, QRectF(width() - px(22), height() / 2.0 - px(11), px(22), px(22)),
                             EditorIcons::kChevronRight,
                             m_destructive ? colors().error : colors().textTertiary, px(22));
        }
    }

private:
    AppIcon m_icon;
    QString m_text;
    bool m_destructive;
    bool m_chevron;
};

namespace {

// Leave `onTap` out for a line whose own switch takes the input.
ContentCard *card(QWidget *child, std::function<void()> onTap = {}) {
    return new ContentCard(child, ContentCard::Options{.onTap = std::move(onTap)});
}

} // namespace

KnowledgeDetailsContent::KnowledgeDetailsContent(KnowledgeEditorCubit &cubit, KnowledgeDetailsPickers pickers,
                                                 QWidget *parent)
    : KitWidget(parent), m_cubit(&cubit), m_pickers(std::move(pickers)),
      m_texts(KnowledgeDetailsTexts::of(*l10n())), m_local(std::make_shared<Local>()) {
    // The starting values are copied once. Later changes made to the cubit elsewhere don't show
    // here, and closing writes the copy over them.
    const auto &state = cubit.state();
    *m_local = Local{state.selectedTagIds, state.selectedIconName, state.isFullWidth, state.hideFromGraph};
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(ipx(16), ipx(8), ipx(16), ipx(16));
    column->setSpacing(ipx(8));
    auto *doneButton = m_done = new QPushButton(m_texts.done);
    doneButton->setObjectName(QStringLiteral("detailsDone"));
    doneButton->setFlat(true);
    doneButton->setCursor(Qt::PointingHandCursor);
    connect(doneButton, &QPushButton::clicked, this, &KnowledgeDetailsContent::done);
    auto *top = new QHBoxLayout;
    top->addWidget(doneButton);
    top->addStretch(1);
    column->addLayout(top);
    auto *area = m_area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    // The rows take the width of the area, so with the horizontal bar off nothing is left out of
    // reach at the side.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("detailsRows"));
    area->setWidget(m_rows);
    area->viewport()->setAutoFillBackground(false);
    SmoothScrollBehavior::install(area);
    // Must come after setWidget(), which turns the background fill on for the widget it is given.
    m_rows->setAutoFillBackground(false);
    column->addWidget(area, 1);
    // rebuild() casts and refills this layout, so it has to exist before the first call.
    new QVBoxLayout(m_rows);
    rebuild();
}

QSize KnowledgeDetailsContent::sizeHint() const {
    // Adds what the area's hint lacks: rows of 900 px in an area that asks for 400 add 500. The
    // max keeps short rows from shrinking the hint.
    QSize hint = KitWidget::sizeHint();
    // A scroll area caps its own hint at a few dozen lines.
    hint.rheight() += std::max(0, m_rows->sizeHint().height() - m_area->sizeHint().height());
    return hint;
}

void KnowledgeDetailsContent::retranslate() {
    m_texts = KnowledgeDetailsTexts::of(*l10n());
    m_done->setText(m_texts.done);
    // The lines take their texts when they are made, so a new language needs new lines. The
    // choices survive, as they live in the copy.
    rebuild();
}

void KnowledgeDetailsContent::environmentChanged() {
    KitWidget::environmentChanged();
    // Made before it had a parent, the sheet first read the default language; it reads its
    // window's once it is placed there.
    if (KnowledgeDetailsTexts::of(*l10n()).russian != m_texts.russian) retranslate();
}

QList<Tag> KnowledgeDetailsContent::knownTags() const {
    QList<Tag> shown;
    // Without a catalogue no tag can be named, so the summary counts zero; the ids stay in the
    // copy and are still written back.
    if (!m_pickers.tags) return shown;
    // In the catalogue's order; ids without a known tag are neither shown nor counted.
    for (const Tag &tag : m_pickers.tags->state().tags()) {
        if (m_local->tagIds.contains(tag.id())) shown.append(tag);
    }
    return shown;
}

QString KnowledgeDetailsContent::tagsSummary() const {
    // Counts what can be shown: with ids a and x, where x is not in the catalogue, the summary
    // says one.
    return m_texts.tagsSummary(int(knownTags().size()));
}

bool KnowledgeDetailsContent::hasClearIconButton() const {
    return m_local->iconName.has_value();
}

// Throws the cards away and makes them again from the copy. It deletes widgets at once, so a
// handler inside a card must use scheduleRebuild() instead.
void KnowledgeDetailsContent::rebuild() {
    auto *layout = static_cast<QVBoxLayout *>(m_rows->layout());
    // The layout does not own its widgets, so each is deleted beside its item. The closing stretch
    // has no widget, and deleting null does nothing.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ipx(8));

    // A name that matches no icon is treated here like none: default glyph, "choose" text and no
    // clear button.
    const auto icon = IconNames::iconFromName(m_local->iconName);
    CircleIconButton *clear = nullptr;
    if (icon) {
        clear = new CircleIconButton(EditorIcons::kClose);
        clear->setObjectName(QStringLiteral("clearIcon"));
        clear->setSize(28);
        clear->setIconSize(18);
        clear->setBackgroundColor(QColor(Qt::transparent));
        clear->setIconColor(colors().textSecondary);
        connect(clear, &CircleIconButton::tapped, this, &KnowledgeDetailsContent::clearIcon);
    }
    // The line's layout takes over the clear button, so the next rebuild deletes it with the card.
    layout->addWidget(
        card(new KnowledgeDetailsLine(icon.value_or(EditorIcons::kInterests),
                                      icon ? m_texts.iconSelected : m_texts.chooseIcon, false, clear, true),
             [this] { pickIcon(); }));

    auto *tagsBox = new QWidget;
    auto *tagsColumn = new QVBoxLayout(tagsBox);
    tagsColumn->setContentsMargins(0, 0, 0, 0);
    tagsColumn->addWidget(new KnowledgeDetailsLine(EditorIcons::kLabel, tagsSummary(), false, nullptr, true));
    const QList<Tag> tags = knownTags();
    // The chips share the card with the summary line; with no known tags they are left out and no
    // gap remains.
    if (!tags.isEmpty()) {
        auto *chips = new SelectedTagChips([this](const QString &id) { removeTag(id); });
        chips->setTags(tags);
        tagsColumn->addWidget(chips);
    }
    layout->addWidget(card(tagsBox, [this] { openTagPicker(); }));

    m_fullWidth = new AppSwitch;
    m_fullWidth->setObjectName(QStringLiteral("fullWidthSwitch"));
    // The value is set before the callback, so filling in the start value can't count as a change
    // by the user.
    m_fullWidth->setValue(m_local->fullWidth);
    m_fullWidth->setOnChanged([this](bool on) { setFullWidth(on); });
    // Kept as a member because setFullWidth() changes this line's icon without a rebuild.
    m_fullWidthLine =
        new KnowledgeDetailsLine(m_local->fullWidth ? EditorIcons::kWidthFull : EditorIcons::kWidthNormal,
                                 m_texts.fullWidth, false, m_fullWidth, false);
    layout->addWidget(card(m_fullWidthLine));
    m_hideFromGraph = new AppSwitch;
    m_hideFromGraph->setObjectName(QStringLiteral("hideFromGraphSwitch"));
    m_hideFromGraph->setValue(m_local->hideFromGraph);
    m_hideFromGraph->setOnChanged([this](bool on) { setHideFromGraph(on); });
    layout->addWidget(card(new KnowledgeDetailsLine(EditorIcons::kVisibilityOff, m_texts.hideFromGraph, false,
                                                    m_hideFromGraph, false)));
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);
    layout->addWidget(
        card(new KnowledgeDetailsLine(EditorIcons::kDelete, m_texts.deleteEntry, true, nullptr, true),
             [this] { confirmDelete(); }));
    // Takes up spare height, so the cards stay together at the top of a tall sheet.
    layout->addStretch(1);
}

void KnowledgeDetailsContent::scheduleRebuild() {
    // From the event loop: the row whose tap asked for it is still delivering that tap.
    if (m_rebuildQueued) return;
    // The flag merges requests: a second one before the event loop runs is dropped, as the queued
    // rebuild will read the latest copy anyway.
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, so a request made during the rebuild queues a new one. The
            // queued call is dropped if the content is destroyed first.
            m_rebuildQueued = false;
            rebuild();
        },
        Qt::QueuedConnection);
}

// Writes all four values, changed or not. It uses nothing of the content itself, which is what
// lets the closing callback call it late.
void KnowledgeDetailsContent::applyTo(KnowledgeEditorCubit &cubit, const Local &local) {
    cubit.setTags(local.tagIds);
    cubit.setIcon(local.iconName);
    cubit.setFullWidth(local.fullWidth);
    cubit.setHideFromGraph(local.hideFromGraph);
}

void KnowledgeDetailsContent::pickIcon() {
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
    // The picker may answer after the sheet has closed, so the answer must check that the content
    // still exists.
    QPointer self(this);
    auto answer = [self](std::optional<AppIcon> icon) {
        // An empty answer leaves the icon as it was; only clearIcon() removes it.
        if (!self || !icon) return;
        self->m_local->iconName = IconNames::iconToName(icon);
        if (self->m_cubit) self->m_cubit->setIcon(self->m_local->iconName);
        self->scheduleRebuild();
    };
    const auto current = IconNames::iconFromName(m_local->iconName);
    if (m_pickers.pickIcon) return m_pickers.pickIcon(this, current, std::move(answer));
    IconPicker::showIconMenuSheet(this, current, std::move(answer));
}

void KnowledgeDetailsContent::clearIcon() {
    if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
    m_local->iconName.reset();
    if (m_cubit) m_cubit->setIcon(std::nullopt);
    // Queued because the clear button sits in a card that the rebuild deletes, and its signal is
    // what called this method.
    scheduleRebuild();
}

void KnowledgeDetailsContent::openTagPicker() {
    QPointer self(this);
    auto answer = [self](QSet<QString> chosen) {
        if (!self) return;
        // The order comes from the ids held when the answer arrives. Those kept stay in their
        // places and new ones follow, so the page's first tag stays first unless it was dropped.
        self->m_local->tagIds =
            KnowledgeDetails::keepTagOrder(self->m_local->tagIds, chosen, self->m_pickers.tags);
        if (self->m_cubit) self->m_cubit->setTags(self->m_local->tagIds);
        self->scheduleRebuild();
    };
    QSet<QString> selected(m_local->tagIds.begin(), m_local->tagIds.end());
    if (m_pickers.pickTags) return m_pickers.pickTags(this, std::move(selected), std::move(answer));
    // With neither a supplied picker nor a catalogue, the tap does nothing.
    if (m_pickers.tags)
        TagPicker::showTagPicker(this, *m_pickers.tags, std::move(selected), std::move(answer));
}

void KnowledgeDetailsContent::removeTag(const QString &tagId) {
    // Only the given id goes; ids the catalogue doesn't know stay in the list and are sent along.
    m_local->tagIds.removeAll(tagId);
    if (m_cubit) m_cubit->setTags(m_local->tagIds);
    scheduleRebuild();
}

AppIcon KnowledgeDetailsContent::fullWidthIcon() const {
    return m_fullWidthLine ? m_fullWidthLine->icon() : AppIcon();
}

void KnowledgeDetailsContent::setFullWidth(bool on) {
    // The cubit hears of this only when the sheet is done or closes, unlike the icon and tags.
    m_local->fullWidth = on;
    // Only the line's icon: the switch being flipped stays as it is.
    if (m_fullWidthLine) m_fullWidthLine->setIcon(on ? EditorIcons::kWidthFull : EditorIcons::kWidthNormal);
}

void KnowledgeDetailsContent::setHideFromGraph(bool on) {
    // No rebuild and no icon change: the switch already shows the new value, and this line's icon
    // is the same for both.
    m_local->hideFromGraph = on;
}

void KnowledgeDetailsContent::confirmDelete() {
    QPointer self(this);
    KnowledgeDetails::showDeleteConfirmation(this, m_texts, [self] {
        if (!self) return;
        // The deletion is asked for first, then the sheet closes. Cancel reaches neither, so the
        // sheet stays open.
        if (self->m_cubit) self->m_cubit->tryDelete();
        emit self->closeRequested();
    });
}

void KnowledgeDetailsContent::done() {
    // The values are written before the close request; the closing callback then writes the same
    // ones again, since both read one Local.
    if (m_cubit) applyTo(*m_cubit, *m_local);
    emit closeRequested();
}

namespace KnowledgeDetails {

void showKnowledgeDetailsSheet(QWidget *context, KnowledgeEditorCubit &cubit, KnowledgeDetailsPickers pickers,
                               std::function<void()> closed) {
    auto *content = new KnowledgeDetailsContent(cubit, std::move(pickers));
    auto *shell = new MobileSheetShell(content, 0.92);
    // The page may be gone before the sheet closes, so the cubit is tested at that moment.
    QPointer<KnowledgeEditorCubit> holder(&cubit);
    // However the sheet closes (Done, a drag down, the barrier, Escape, a delete), the four values
    // are handed over again; a deleted page's holder stores nothing more.
    ModalBottomSheet *sheet = NavigatorTransitions::showModalBottomSheet(
        context, shell, [holder, local = content->sharedLocal(), closed](std::optional<QVariant>) {
            if (holder) KnowledgeDetailsContent::applyTo(*holder, *local);
            if (closed) closed();
        });
    // Connected after the sheet exists, because the content only asks to close and knows nothing
    // of what holds it. The guarded pointer covers a request that comes when the sheet is already
    // gone.
    QObject::connect(content, &KnowledgeDetailsContent::closeRequested, content, [sheet = QPointer(sheet)] {
        if (sheet) sheet->close();
    });
}

} // namespace KnowledgeDetails
