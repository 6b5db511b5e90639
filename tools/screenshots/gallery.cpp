/*
 * Keeps the list of scenes and the clock they share. Scene files add to the list during start-up
 * and the renderer reads it afterwards. While building, a scene moves the clock through `advance`,
 * which also handles events and repaints.
 */
#include "gallery.h"

#include "core/clock/manual_clock.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>

namespace Gallery {

namespace {
// A local static is created on first use, so other files can register before this one's globals
// are initialized.
std::vector<Scene> &registry() {
    static std::vector<Scene> scenes;
    return scenes;
}
} // namespace

ManualClock &clock() {
    static ManualClock manual(QDateTime(QDate(2026, 6, 17), QTime(14, 20)));
    return manual;
}

void advance(QWidget *root, std::chrono::milliseconds by) {
    using namespace std::chrono_literals;
    while (by > 0ms) {
        // The last step takes the remainder: 100 ms is six steps of 16 and one of 4.
        const auto step = std::min(by, std::chrono::milliseconds(16));
        clock().advance(step);
        QCoreApplication::processEvents();
        by -= step;
    }
    if (!root) return;
    root->update();
    for (QWidget *child : root->findChildren<QWidget *>())
        child->update();
    QCoreApplication::processEvents();
}

bool isRussian(const QWidget *context) {
    return context->locale().language() == QLocale::Russian;
}

QString sample(const QWidget *context, const char *english, const char *russian) {
    return isRussian(context) ? QString::fromUtf8(russian) : QString::fromUtf8(english);
}

bool addScenes(std::vector<Scene> scenes) {
    auto &all = registry();
    std::move(scenes.begin(), scenes.end(), std::back_inserter(all));
    return true;
}

const std::vector<Scene> &registeredScenes() {
    return registry();
}

} // namespace Gallery
