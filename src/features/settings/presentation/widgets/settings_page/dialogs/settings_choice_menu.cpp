/*
 * Shows a list of choices as a bottom sheet of cards, and decides when a menu is used instead. A
 * tapped card emits chosen() with its row index, show() closes the sheet with that index as the
 * result, and the close callback hands it to the caller. The index is the only link back to the
 * caller's values, so the rows must keep their order.
 */
#include "features/settings/presentation/widgets/settings_page/dialogs/settings_choice_menu.h"

#include "features/settings/presentation/utils/settings_style.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_icon_view.h"
#include "features/settings/presentation/widgets/settings_page/components/settings_text.h"
#include "shared/widgets/content_card.h"
#include "shared/widgets/instant_pressed_feedback.h"
#include "shared/widgets/mobile_sheet_shell.h"
#include "shared/widgets/overlays/modal_bottom_sheet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

// Both conditions are needed: a desktop-style context without an anchor still gets the sheet.
bool SettingsChoiceMenu::opensAsMenu(const QWidget *context, std::optional<QPoint> anchor) {
    return anchor.has_value() && SettingsStyle::isDesktop(context);
}

namespace {

// Up and Down walk the cards of a sheet.
class CardKeys final : public QObject {
public:
    // Filters the key events of each card. The parent owns this object, so it lives as long as the
    // sheet that holds the cards.
    CardKeys(QList<QWidget *> cards, QObject *parent) : QObject(parent), m_cards(std::move(cards)) {
        for (QWidget *card : m_cards)
            card->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        const int at = int(m_cards.indexOf(static_cast<QWidget *>(watched)));
        // Clamping stops at the ends without wrapping: with three cards, Down on index 2 gives 3,
        // which is cut back to 2, and Up on index 0 stays at 0.
        const int next = std::clamp(at + (key == Qt::Key_Down ? 1 : -1), 0, int(m_cards.size()) - 1);
        m_cards[next]->setFocus(Qt::TabFocusReason);
        // The arrow key is consumed even when the focus stays put, so it is not handled again by
        // the card or its parents.
        return true;
    }

private:
    QList<QWidget *> m_cards;
};

} // namespace

SettingsChoiceSheet::SettingsChoiceSheet(const QString &title, QList<Row> rows, QWidget *parent)
    : KitWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(ipx(16), ipx(4), ipx(16), ipx(16));
    column->setSpacing(ipx(8));
    auto *heading = new SettingsText(title, SettingsText::Role::title);
    heading->setWeight(700);
    column->addWidget(heading);
    for (int i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        auto *content = new QWidget;
        auto *line = new QHBoxLayout(content);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(ipx(12));
        if (!row.leadingText.isEmpty())
            line->addWidget(new SettingsText(row.leadingText, SettingsText::Role::title));
        if (row.icon) line->addWidget(new SettingsIconView(*row.icon, 22));
        line->addWidget(new SettingsText(row.label, SettingsText::Role::title), 1);
        if (row.selected) {
            auto *check = new SettingsIconView(AppIcons::kCheckRounded, 22);
            check->setColor(SettingsStyle::accent());
            check->setObjectName(QStringLiteral("selectedCheck"));
            line->addWidget(check);
        }
        // The index is captured by value, so each card reports its own row after the loop has
        // ended.
        auto *card = new ContentCard(content, ContentCard::Options{.padding = QMarginsF(16, 14, 16, 14),
                                                                   .onTap = [this, i] { emit chosen(i); }});
        card->setFocusPolicy(Qt::StrongFocus);
        card->setAccessibleName(row.label);
        m_cards.append(card);
        column->addWidget(card);
    }
    new CardKeys(m_cards, this);
}

void SettingsChoiceSheet::show(QWidget *context, const QString &title, QList<Row> rows,
                               std::function<void(std::optional<int>)> done) {
    auto *content = new SettingsChoiceSheet(title, std::move(rows));
    ModalBottomSheet *sheet = NavigatorTransitions::showModalBottomSheet(
        context, new MobileSheetShell(content), [done = std::move(done)](std::optional<QVariant> result) {
            // A sheet dismissed without a choice has no result, which becomes nullopt; index 0
            // stays a real choice.
            if (done) done(result ? std::optional<int>(result->toInt()) : std::nullopt);
        });
    QPointer<ModalBottomSheet> shown(sheet);
    connect(content, &SettingsChoiceSheet::chosen, content, [shown](int index) {
        if (shown) shown->close(QVariant(index));
    });
    // Focus starts on the first card, whichever one is selected, so that the arrow keys work at
    // once.
    if (!content->cards().isEmpty()) content->cards().first()->setFocus(Qt::OtherFocusReason);
}
