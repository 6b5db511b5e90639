#pragma once

#include "shared/widgets/pickers/link_picker.h"

#include <QList>
#include <QWidget>

#include <functional>

// Sample contents that the gallery and the kit lab share, in the context's language.
namespace KitSamples {

QString text(const QWidget *context, const char *english, const char *russian);
QList<LinkPicker::Entry> tagEntries(const QWidget *context);
LinkPicker::MultiSelect tagPicker(const QWidget *context, QSet<QString> selected);
// Every day of a few years as link entries: a picker as long as a real one can get.
LinkPicker::MultiSelect longPicker(const QWidget *context, int count);

// Fields with the application's caret, tappable content cards and a grid of cards that can be
// dragged onto each other. `report` tells what the user did.
QWidget *fieldsAndCardsPage(const QWidget *context, std::function<void(QString)> report);
// The switch, the slider, round buttons, the empty state and buttons that open the frames.
QWidget *controlsPage(const QWidget *context, std::function<void(QString)> report);
// A list whose rows can be removed one, two or three at a time, and a confetti button.
QWidget *removalPage(const QWidget *context, std::function<void(QString)> report);
// Buttons that open the icon picker and the link pickers.
QWidget *pickersPage(const QWidget *context, std::function<void(QString)> report);

} // namespace KitSamples
