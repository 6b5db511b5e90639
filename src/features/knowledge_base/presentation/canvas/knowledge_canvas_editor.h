#pragma once

#include "core/async/subscription.h"
#include "features/knowledge_base/presentation/canvas/canvas_block_preview.h"
#include "features/knowledge_base/presentation/canvas/canvas_camera.h"
#include "features/knowledge_base/presentation/canvas/canvas_layer_cache.h"
#include "features/knowledge_base/presentation/canvas/canvas_scene_index.h"
#include "features/knowledge_base/presentation/canvas/canvas_toolbar.h"
#include "shared/widgets/kit_widget.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class CanvasController;
#include <QTextEdit>
class SqueezeCaretField;

enum class CanvasTool { select, pen };

// A page in canvas mode: a plane panned and zoomed over a dot grid, with the page's blocks as
// cards, shapes, ink and connectors, and a floating toolbar. One painted widget: nodes are drawn
// from cached layers found through a scene index that hit-testing shares; only the node whose
// text is being typed gets a live field. Every change goes through a `CanvasController`, which
// hands each stored document to `onChanged`.
class KnowledgeCanvasEditor final : public KitWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const QString &content)>;

    KnowledgeCanvasEditor(QString content, OnChanged onChanged, QWidget *parent = nullptr);
    ~KnowledgeCanvasEditor() override;

    // Content the page holds now. Text the canvas itself reported is ignored; anything else (the
    // page was changed elsewhere) is loaded, keeping the view, the tool and a selection whose
    // node still exists, and the history starts again from it.
    void setContent(const QString &content);
    // The content last given or reported; giving it again changes nothing.
    const QString &knownContent() const { return m_knownContent; }

    // Null while the content cannot be read: then nothing is editable and nothing is written.
    CanvasController *controller() const { return m_controller.get(); }
    bool isUnreadable() const { return !m_controller; }
    const CanvasCamera &camera() const { return m_camera; }
    CanvasTool tool() const { return m_tool; }
    const std::optional<QString> &selectedId() const { return m_selected; }
    const std::optional<QString> &editingId() const { return m_editingId; }
    CanvasToolbar *toolbar() const { return m_toolbar; }
    QTextEdit *textEditor() const { return m_textEditor; }
    const CanvasSceneIndex &sceneIndex() const { return m_index; }
    const CanvasLayerCache &layerCache() const { return m_layers; }
    // True while the selected node wears the keyboard focus ring: the plane has focus and the
    // keyboard, not the pointer, was used last.
    bool showsKeyboardFocus() const;
    // The handles of the selected node, in widget coordinates; empty without a shown selection.
    QRectF resizeHandleRect() const;
    QRectF connectHandleRect() const;
    // Where a scene point shows, in widget coordinates, and back.
    QPointF widgetPoint(QPointF scenePoint) const;
    QPointF scenePoint(QPointF widgetPoint) const;
    // The part of the editor that the toolbar leaves free, in widget pixels: the camera maps the
    // scene into it, so at rest nothing lies under the toolbar.
    QRect viewportRect() const;
    // The logical viewport: its widget pixels divided by the interface scale.
    QSizeF viewportSize() const;

    // The toolbar's actions, also for the keyboard and the tests.
    void trigger(CanvasToolbar::Action action);
    // The stroke being drawn and the connection being dragged, in scene units.
    const QList<QPointF> &liveStroke() const { return m_liveStroke; }
    std::optional<QPointF> connectionEnd() const { return m_connectionEnd; }
    // For screenshots: a connection preview and a live stroke as if the pointer were drawing.
    void showPreviewForScreenshot(const QString &sourceId, QPointF end, QList<QPointF> stroke);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    enum class Gesture { none, pressNode, dragNode, resize, connect, pressEmpty, pan, ink };

    void load(const QString &content, bool keepView);
    void onSceneChanged();
    void setCamera(const CanvasCamera &camera);
    void persistCamera();
    void scheduleCameraStore();
    void zoomBy(double factor);
    void resetView();
    void placeToolbar();
    void updateToolbar();
    void select(const std::optional<QString> &id);
    void addAtCentre(CanvasToolbar::Action action);
    void finishStroke();
    void finishConnection();
    QRectF handleRect(bool resize) const;
    QRectF viewportRectOf(const QRectF &sceneRect) const;

    // The keyboard path on the plane (knowledge_canvas_editor_keys.cpp).
    bool handlePlaneKey(QKeyEvent *event);
    // Selects the node after (or before) the selection in reading order; false past either end,
    // so focus may leave the plane.
    bool selectAdjacent(bool forward);
    void nudgeSelected(QPointF step, bool resize);
    void bringIntoView(const QString &id);
    QStringList readingOrder() const;
    void setKeyboardFocus(bool shown);
    void paintKeyboardFocus(QPainter &painter);

    void startEditing(const QString &id, std::optional<QPointF> widgetPos);
    void endEditing();
    void placeTextField();
    void syncTextField();
    void onFieldEdited();

    OnChanged m_onChanged;
    std::unique_ptr<CanvasController> m_controller;
    // The text the page last gave or the canvas last reported; equal content is not reloaded.
    QString m_knownContent;
    CanvasSceneIndex m_index;
    CanvasLayerCache m_layers;
    CanvasBlockPreview m_previews;
    CanvasCamera m_camera;
    bool m_cameraRestored = false;
    CanvasTool m_tool = CanvasTool::select;
    std::optional<QString> m_selected;
    CanvasToolbar *m_toolbar;
    // Stores the camera once wheel and pinch steps pause; on the animation clock, so tests advance it.
    Subscription m_cameraStore;
    // While the view is still moving, layers are drawn scaled rather than rendered again.
    bool m_viewSettling = false;

    Gesture m_gesture = Gesture::none;
    QString m_gestureNode;
    QPointF m_pressPos;
    QPointF m_lastPos;
    std::optional<QPointF> m_connectionStart;
    std::optional<QPointF> m_connectionEnd;
    QString m_connectionSource;
    QList<QPointF> m_liveStroke;

    std::optional<QString> m_editingId;
    QPointer<SqueezeCaretField> m_field;
    QPointer<QTextEdit> m_textEditor;
    double m_fieldScale = 0;
    bool m_syncingField = false;
    // The span the field reported for its last edit: position, units removed, units added.
    struct FieldEdit {
        int position = 0;
        int removed = 0;
        int added = 0;
    };
    std::optional<FieldEdit> m_fieldEdit;
    bool m_keyboardFocus = false;
};
