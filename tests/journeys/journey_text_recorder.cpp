/*
 * Finds texts that do not fit by rendering a window into a paint device that keeps no pixels.
 * `TextRecorder::record` renders through `RecordingDevice`, whose engine notes for a text item the
 * rectangle it needs and the room it has, both in the coordinates of the widget that painted it.
 * The resulting list is then narrowed by `cut` or `elided`, and `describe` turns what is left into
 * a failure message.
 */
#include "journey_text_recorder.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <sstream>

namespace {

// Keeps the texts and draws nothing else.
class RecordingEngine final : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating some of them, which could turn text into
    // other drawing calls before it arrives here.
    explicit RecordingEngine(QList<TextRecorder::Text> &texts) : QPaintEngine(AllFeatures), m_texts(texts) {}

    // QPainter refuses to paint on an engine whose begin returns false.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPoints(const QPointF *, int) override {}
    Type type() const override { return User; }

    void drawTextItem(const QPointF &origin, const QTextItem &item) override {
        QPainter *p = painter();
        // A widget's painter reports the widget as its device even while it paints into ours.
        auto *widget = dynamic_cast<QWidget *>(p->device());
        if (!widget || item.text().trimmed().isEmpty()) return;
        const QFontMetricsF metrics(item.font());
        const QTransform toWidget = p->worldTransform();
        TextRecorder::Text text;
        text.text = item.text();
        text.widget = widget;
        text.font = item.font();
        text.color = p->pen().color();
        // The origin lies on the baseline, so the top is one ascent above it. With origin (4, 20),
        // width 50, ascent 12, descent 3 and no transform, the text needs x 4 to 54 and y 8 to 23.
        text.needed = toWidget.mapRect(QRectF(origin.x(), origin.y() - metrics.ascent(), item.width(),
                                              metrics.ascent() + metrics.descent()));
        text.room = QRectF(widget->rect());
        if (p->hasClipping()) {
            text.clippedByPainter = true;
            // The clip comes in the painter's logical coordinates and needs the same mapping as
            // the text. A widget 100 wide with a clip from 10 to 60 leaves room from 10 to 60.
            text.room = text.room.intersected(toWidget.mapRect(p->clipBoundingRect()));
        }
        m_texts.append(text);
    }

private:
    // Belongs to the caller of `record` and must outlive the engine.
    QList<TextRecorder::Text> &m_texts;
};

// Poses as a 96 dpi surface of the window's size and owns the engine that does the recording.
class RecordingDevice final : public QPaintDevice {
public:
    RecordingDevice(QSize size, QList<TextRecorder::Text> &texts) : m_size(size), m_engine(texts) {}
    ~RecordingDevice() override = default;
    // The base class wants a mutable engine from a const method, hence the cast.
    QPaintEngine *paintEngine() const override { return const_cast<RecordingEngine *>(&m_engine); }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // Pixels times 25.4 / 96 in whole numbers: 960 pixels give 254 mm.
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // The metric is an integer, so Qt expects the ratio multiplied by its fixed scale;
            // here that stands for a ratio of 1.
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    RecordingEngine m_engine;
};

} // namespace

// Without a subtree the texts of the whole window are returned.
QList<TextRecorder::Text> TextRecorder::record(QWidget *window, const QWidget *subtree) {
    QList<Text> texts;
    {
        // The inner block ends the device and its engine, which hold a reference to `texts`,
        // before the list is used.
        RecordingDevice device(window->size(), texts);
        window->render(&device);
    }
    if (!subtree) return texts;
    QList<Text> kept;
    // `isAncestorOf` does not count a widget as its own ancestor, so the subtree's root is
    // compared separately.
    for (const Text &text : texts)
        if (text.widget && (text.widget == subtree || subtree->isAncestorOf(text.widget))) kept.append(text);
    return kept;
}

// Judges overflow to the left and right only; height merely serves to drop texts out of view. With
// room 0 to 100 and tolerance 1, a text from 10 to 100.5 passes, one from 10 to 103 is reported,
// and one from 105 to 140 is skipped as out of view.
QList<TextRecorder::Text> TextRecorder::cut(const QList<Text> &texts, bool widgetEdges, double tolerance) {
    QList<Text> found;
    for (const Text &text : texts) {
        // Without `widgetEdges`, only texts painted under an explicit clip are judged.
        if (!widgetEdges && !text.clippedByPainter) continue;
        // A text wholly outside its room is scrolled away or hidden, not cut.
        if (text.needed.right() <= text.room.left() || text.needed.left() >= text.room.right()) continue;
        if (text.needed.top() >= text.room.bottom() || text.needed.bottom() <= text.room.top()) continue;
        if (text.needed.left() < text.room.left() - tolerance ||
            text.needed.right() > text.room.right() + tolerance)
            found.append(text);
    }
    return found;
}

// Looks for the single ellipsis character, not three dots. An allowed entry must equal the whole
// trimmed text, ellipsis included.
QList<TextRecorder::Text> TextRecorder::elided(const QList<Text> &texts, const QStringList &allowed) {
    QList<Text> found;
    for (const Text &text : texts)
        if (text.text.trimmed().endsWith(QChar(0x2026)) && !allowed.contains(text.text.trimmed()))
            found.append(text);
    return found;
}

// Gives one line per text with its horizontal extents, and an empty string for an empty list. The
// widget may be null by now, so it is checked before use.
std::string TextRecorder::describe(const QList<Text> &texts) {
    std::ostringstream out;
    for (const Text &text : texts) {
        out << "\n  \"" << text.text.toStdString() << "\" in "
            << (text.widget ? text.widget->metaObject()->className() : "a gone widget") << " "
            << (text.widget ? text.widget->objectName().toStdString() : std::string()) << ": needs "
            << text.needed.left() << ".." << text.needed.right() << ", has " << text.room.left() << ".."
            << text.room.right();
    }
    return out.str();
}
