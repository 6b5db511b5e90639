#pragma once

#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

class ManualClock;
class QWidget;
class UiScope;

// What the scene files of the gallery share. A scene builds its content into a scope that
// already carries the look, the language and the scale; the renderer grabs the scope once the
// build returns. Every animation runs on the gallery's manual clock, so a scene shows a moment
// by advancing it.
namespace Gallery {

struct Scene {
    QString name;
    QSize logicalSize;
    std::function<void(UiScope &)> build;
};

ManualClock &clock();

// Moves the clock on in frame-sized steps, so animations that chain (a tap delay, then a
// close) pass through each stage, and repaints `root` with everything below it.
void advance(QWidget *root, std::chrono::milliseconds by);

bool isRussian(const QWidget *context);
// A sample text of the gallery in the context's language.
QString sample(const QWidget *context, const char *english, const char *russian);

// A scene file registers its scenes once, at start-up:
//   const bool kRegistered = Gallery::addScenes({...});
bool addScenes(std::vector<Scene> scenes);
const std::vector<Scene> &registeredScenes();

} // namespace Gallery
