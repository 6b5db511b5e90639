#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

// Every text a widget tree paints, as the paint engine receives it: from the kit's own painting
// (`drawText` into a box, elided texts, painted rows) and from Qt's controls alike, with the
// room it was given. Nothing is drawn; it answers which texts a user would see cut.
class TextRecorder {
public:
    struct Text {
        QString text;
        QPointer<QWidget> widget;
        // In the painting widget's coordinates: the text's own advance, and the box it was
        // drawn into (the painter's clip, which `drawText` sets to its box when the text does
        // not fit), itself cut to the widget.
        QRectF needed;
        QRectF room;
        bool clippedByPainter = false;
        QFont font;
        QColor color;
    };

    // Renders `window` and keeps the texts of `subtree` (the whole window when null).
    static QList<Text> record(QWidget *window, const QWidget *subtree = nullptr);

    // Texts that run past their box by more than `tolerance` pixels on either side. With
    // `widgetEdges` false only a box the painter was given counts: a widget wider than its
    // view (a table that scrolls sideways) may run past its own edge.
    static QList<Text> cut(const QList<Text> &texts, bool widgetEdges, double tolerance = 1.5);
    // Texts that end in an ellipsis that is not part of `allowed` texts.
    static QList<Text> elided(const QList<Text> &texts, const QStringList &allowed = {});

    static std::string describe(const QList<Text> &texts);
};
