#pragma once

#include "app/theme/app_typography.h"

#include <QString>

class KitWidget;
class QLineEdit;
class QRect;

// The live editor of a database text (a cell, a card's title, a group's name): a borderless line
// with no padding inside the kit's squeeze caret field, whose caret is 16 px high and 2 px wide in
// the primary text colour and whose hint is the placeholder in the secondary text colour. The
// views keep the line edit; the field around it is placed and removed through these.
namespace DbLiveField {

// A new line edit in a field that is a child of `owner`, shown where `place` puts it.
QLineEdit *create(KitWidget *owner, const TextStyle &style, const QString &hint, Qt::Alignment alignment);
void place(QLineEdit *line, const QRect &rect);
// Hides the field at once and deletes it later: it may be delivering the event that ends it.
void remove(QLineEdit *line);

} // namespace DbLiveField
