#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// Wraps a text into at most `maxLines` lines of `width` pixels; the last line ends with an
// ellipsis when the text does not fit.
QStringList wrapLines(const QString &text, const QFont &font, double width, int maxLines);
