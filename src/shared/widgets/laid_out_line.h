#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QTextLayout;

// One line of text shaped once and drawn where `QPainter::drawText(rect, alignment, text)` would
// draw it, pixel for pixel, in the painter's pen: a view that repaints the same texts on every
// scroll step keeps these instead of shaping them again each time. A text that breaks into lines
// or holds tabs is handed to `drawText` itself. Fonts are sized in pixels, as the theme's are: a
// point size would be resolved without the painter's device.
class LaidOutLine {
public:
    LaidOutLine() = default;
    LaidOutLine(QString text, QFont font);

    const QString &text() const { return m_text; }
    const QFont &font() const { return m_font; }
    // `alignment` takes the horizontal and vertical flags of `QPainter::drawText`.
    void draw(QPainter &painter, const QRectF &rect, Qt::Alignment alignment) const;

private:
    QString m_text;
    QFont m_font;
    // None for an empty text and for one left to `drawText`.
    std::shared_ptr<const QTextLayout> m_layout;
};
