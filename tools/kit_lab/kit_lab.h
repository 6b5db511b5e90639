#pragma once

#include <QString>

#include <functional>

class QWidget;

// The kit lab: one window to try the shared widgets by hand, a section per group of widgets.
// A section file registers itself once, at start-up:
//   const bool kRegistered = KitLab::addLabSection("Pickers", [](QWidget *page) { ... });
// The builder fills `page`, which already sits in the lab's scope (look, language, scale).
namespace KitLab {

using SectionBuilder = std::function<void(QWidget *page)>;

bool addLabSection(QString title, SectionBuilder build);

// Shows what a widget answered in the lab's status line and prints it on standard output, so a
// script that drives the lab can read it.
void report(const QString &text);

} // namespace KitLab
