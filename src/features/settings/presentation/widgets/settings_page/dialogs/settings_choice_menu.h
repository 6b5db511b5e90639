#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"
#include "shared/widgets/overlays/anchored_menu.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

template <typename T>
struct SettingsChoice {
    T value;
    QString label;
    bool selected = false;
    // Drawn before the label: a glyph, or a text such as a flag.
    std::optional<AppIcon> icon;
    QString leadingText;
};

// The sheet of a settings choice: a grip, the bold title and one card per choice, the chosen
// one checked. Up and Down move between the cards, Enter picks.
class SettingsChoiceSheet final : public KitWidget {
    Q_OBJECT
public:
    struct Row {
        QString label;
        bool selected = false;
        std::optional<AppIcon> icon;
        QString leadingText;
    };

    SettingsChoiceSheet(const QString &title, QList<Row> rows, QWidget *parent = nullptr);

    // Opens the sheet over `context`'s window; `done` gets the tapped row, or none when dismissed.
    static void show(QWidget *context, const QString &title, QList<Row> rows,
                     std::function<void(std::optional<int>)> done);

    QList<QWidget *> cards() const { return m_cards; }

signals:
    void chosen(int index);

private:
    QList<QWidget *> m_cards;
};

namespace SettingsChoiceMenu {
// Whether a picker opens as a menu at the press point: wide windows with a known point only.
bool opensAsMenu(const QWidget *context, std::optional<QPoint> anchor);
} // namespace SettingsChoiceMenu

// A menu at the press point on wide windows, else a sheet; `done` gets the chosen value, or none
// when dismissed.
template <typename T>
void showSettingsChoice(QWidget *context, const QString &title, QList<SettingsChoice<T>> choices,
                        std::optional<QPoint> anchor, std::function<void(std::optional<T>)> done) {
    if (SettingsChoiceMenu::opensAsMenu(context, anchor)) {
        QList<AnchoredMenuEntry<T>> entries;
        for (const auto &choice : choices) {
            const QString label = choice.leadingText.isEmpty()
                                      ? choice.label
                                      : choice.leadingText + QStringLiteral("  ") + choice.label;
            entries.append(AnchoredMenuOption<T>{choice.value, label, choice.icon, choice.selected, false});
        }
        showAnchoredMenu<T>(context, *anchor, std::move(entries), std::move(done));
        return;
    }
    QList<SettingsChoiceSheet::Row> rows;
    QList<T> values;
    for (const auto &choice : choices) {
        rows.append({choice.label, choice.selected, choice.icon, choice.leadingText});
        values.append(choice.value);
    }
    SettingsChoiceSheet::show(context, title, std::move(rows),
                              [values = std::move(values), done = std::move(done)](std::optional<int> index) {
                                  if (!done) return;
                                  if (index && *index >= 0 && *index < values.size())
                                      done(values[*index]);
                                  else
                                      done(std::nullopt);
                              });
}
