#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Wraps a text into at most `maxLines` lines of `width` pixels; the last line ends with an
// ellipsis when the text does not fit. Only the start that the lines can show is laid out, so a
// text of megabytes costs what a short one does.
QStringList wrapLines(const QString &text, const QFont &font, double width, int maxLines);

// `text` on one line of `width` pixels, ending with an ellipsis when it does not fit; measured only
// as far as the line can show.
QString elidedLine(const QString &text, const QFont &font, double width);

// The start of `text` that `maxLines` lines of `width` pixels can show at most (all of a short
// text), for drawing a long text cut by its box without laying out the rest.
QString shownStart(const QString &text, double width, int maxLines);
