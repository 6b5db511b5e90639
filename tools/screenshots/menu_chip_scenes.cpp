// Gallery scenes of the anchored menu near each edge of the window, and of the tag chips.
#include "gallery.h"

#include "shared/widgets/controls/selected_tag_chips.h"
#include "shared/widgets/controls/tag_chip.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/ui_scope.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QMouseEvent>

using namespace std::chrono_literals;
using Gallery::sample;

namespace {

// These values tag the menu options so that the menu templates have a type to work with. Nothing
// in the scenes reads back which one was chosen.
enum class Action { edit, duplicate, move, remove };

// The anchor is given as a share of the page's width and height, so one builder serves each edge.
// On a page of 720 by 440, {0.05, 0.05} becomes the point (36, 22). The share is captured by value
// because the lambda runs after this function has returned.
Gallery::Scene menuScene(const char *name, QPointF anchorShare) {
    return {QString::fromLatin1(name), {720, 440}, [anchorShare](UiScope &scope) {
                auto *page = new QWidget;
                // This must come before the anchor is computed: a QWidget that nobody has sized
                // yet reports a default size that has nothing to do with the scene.
                scope.setContent(page);
                const QPoint anchor(int(page->width() * anchorShare.x()),
                                    int(page->height() * anchorShare.y()));
                // Order matters here, because the hover step below addresses a row by index and
                // expects "Duplicate" at index 1. The long "Move" label shows how the menu copes
                // with wide text.
                QList<AnchoredMenuEntry<Action>> entries = {
                    AnchoredMenuOption<Action>{Action::edit, sample(page, "Edit", "Изменить"),
                                               AppIcons::kSettingsOutlined},
                    AnchoredMenuOption<Action>{
                        Action::duplicate, sample(page, "Duplicate", "Дублировать"), {}, true},
                    AnchoredMenuOption<Action>{Action::move, sample(page, "Move to another day of the week",
                                                                    "Перенести на другой день недели")},
                    AnchoredMenuDivider<Action>{},
                    AnchoredMenuOption<Action>{
                        Action::remove, sample(page, "Delete", "Удалить"), {}, false, true},
                };
                AnchoredMenu *menu = showAnchoredMenu<Action>(page, page->mapToGlobal(anchor), entries, {});
                Gallery::advance(&scope, 120ms);
                // The second row as if the pointer rested on it.
                if (menu) {
                    // Local and global positions must name the same point. The event can live on
                    // the stack because sendEvent delivers it before returning and does not take
                    // ownership.
                    QMouseEvent move(QEvent::MouseMove, menu->rowRect(1).center(),
                                     menu->mapToGlobal(menu->rowRect(1).center()), Qt::NoButton, Qt::NoButton,
                                     Qt::NoModifier);
                    QCoreApplication::sendEvent(menu, &move);
                    Gallery::advance(&scope, 100ms);
                }
            }};
}

// The color is 64 bits wide because the "Urgent" sample, 0x1FFFF453A, needs 33 bits and would lose
// its top bit in a 32-bit type.
Tag galleryTag(const char *id, const QString &name, qint64 color) {
    return Tag(Tag::Fields{.id = QString::fromLatin1(id), .name = name, .color = color});
}

// The bool exists for its initializer, which registers the scenes during static initialization.
const bool kMenuChipScenesRegistered = Gallery::addScenes({
    menuScene("menu-top-left", {0.05, 0.05}),
    menuScene("menu-right-edge", {0.95, 0.3}),
    menuScene("menu-bottom-edge", {0.3, 0.97}),
    menuScene("menu-bottom-right", {0.98, 0.98}),
    {QStringLiteral("chips"),
     {560, 220},
     [](UiScope &scope) {
         auto *page = new QWidget;
         scope.setContent(page);
         auto *column = new QVBoxLayout(page);
         // Without a scale of its own the scope counts as 1. At 1.25 the margins become 20, the
         // column spacing 15 and the chip spacing 10, with fractions cut off by int().
         const double s = scope.ownScale().value_or(1);
         column->setContentsMargins(int(16 * s), int(16 * s), int(16 * s), int(16 * s));
         column->setSpacing(int(12 * s));
         auto *row = new QHBoxLayout;
         row->setSpacing(int(8 * s));
         const QList<Tag> tags = {
             galleryTag("w", sample(page, "Work", "Работа"), 0xFF0A84FF),
             galleryTag("h", sample(page, "Health", "Здоровье"), 0xFF30D158),
             galleryTag("f", sample(page, "Family", "Семья"), 0xFFFF9F0A),
             galleryTag("i", sample(page, "Ideas", "Идеи"), 0x80BF5AF2),
             galleryTag("u", sample(page, "Urgent", "Срочно"), 0x1FFFF453A),
         };
         for (const Tag &tag : tags) {
             row->addWidget(new TagChip(tag));
         }
         // The stretch takes the leftover width, so the chips stay together at the start of the
         // row.
         row->addStretch(1);
         column->addLayout(row);
         auto *selected = new SelectedTagChips([](const QString &) {});
         selected->setTags(tags);
         column->addWidget(selected);
         // The same widget with no tags, to show what it draws or leaves out for an empty list.
         auto *empty = new SelectedTagChips([](const QString &) {});
         empty->setTags({});
         column->addWidget(empty);
         column->addStretch(1);
     }},
});

} // namespace
