/*
 * Shows a page as a zoomable plane of cards, shapes, ink and edges, and turns pointer, wheel and
 * key input into changes to it. load() parses the text into a CanvasController; edits go to that
 * controller, and its changed signal leads to onSceneChanged(), which rebuilds m_index, the lookup
 * that painting and hit tests read. The controller's text goes out through m_onChanged. A press
 * picks m_gesture, moves carry it on and the release finishes it. Points pass between scene and
 * widget through m_camera, the UI scale and the viewport the toolbar leaves free. While a node's
 * text is open, a QTextEdit lies over it and writes edits straight back.
 */
#include "features/knowledge_base/presentation/canvas/knowledge_canvas_editor.h"

#include "core/clock/clock.h"
#include "features/knowledge_base/domain/canvas/block_node.h"
#include "features/knowledge_base/domain/canvas/canvas_conversion.h"
#include "features/knowledge_base/domain/canvas/ink_node.h"
#include "features/knowledge_base/domain/canvas/shape_node.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/text_mark_ops.h"
#include "features/knowledge_base/presentation/canvas/canvas_controller.h"
#include "features/knowledge_base/presentation/canvas/canvas_painters.h"
#include "features/knowledge_base/presentation/canvas/canvas_placement.h"
#include "shared/animations/animation_clock.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/squeeze_caret_field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Factor of one zoom step: zooming out uses 1 / 1.2, so one step in and one step out cancel unless
// a zoom bound stops either.
constexpr double kZoomStep = 1.2;
constexpr double kHandleSize = 16;
constexpr double kHandleReach = 7;
constexpr double kHandleIcon = 9;
// Least side of a resized node, in scene units rather than screen pixels, so it does not depend on
// the zoom.
constexpr double kMinNodeSize = 48;
constexpr double kToolbarInset = 16;
// Width, before UI scaling, from which the toolbar stands upright at the left; a narrower editor
// has it lying along the bottom.
constexpr double kVerticalToolbarWidth = 600;
// Logical pixels a wheel notch moves the plane.
constexpr double kWheelStep = 60;
// Wait after a wheel or pinch step before the camera is stored, since these inputs have no release
// to mark their end.
constexpr std::chrono::milliseconds kCameraSettle{300};
// Logical pixels between a node added from the toolbar and the one it would have hidden.
constexpr double kAddStep = 32;

constexpr AppIcon kResizeIcon = AppIcon::filled(0xF1CE);
constexpr AppIcon kConnectIcon = AppIcon::filled(0xE178);

// Tells the actions that add a ShapeNode from the one that adds a text card; addAtCentre()
// branches on it.
bool isShapeAction(CanvasToolbar::Action action) {
    return action == CanvasToolbar::Action::rectangle || action == CanvasToolbar::Action::ellipse ||
           action == CanvasToolbar::Action::sticky;
}

// Anything other than ellipse and sticky falls to rectangle, so callers check isShapeAction()
// first.
ShapeKind shapeOf(CanvasToolbar::Action action) {
    switch (action) {
    case CanvasToolbar::Action::ellipse:
        return ShapeKind::ellipse;
    case CanvasToolbar::Action::sticky:
        return ShapeKind::sticky;
    default:
        return ShapeKind::rectangle;
    }
}

} // namespace

// The toolbar exists before load() runs, because load() shows, places and updates it. The stored
// camera is not read here: m_cameraRestored is still unset, and the first resize to a real size
// does that.
KnowledgeCanvasEditor::KnowledgeCanvasEditor(QString content, OnChanged onChanged, QWidget *parent)
    : KitWidget(parent), m_onChanged(std::move(onChanged)), m_toolbar(new CanvasToolbar(this)) {
    setObjectName(QStringLiteral("canvas-editor"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent() has to cover the whole dirty area
    // itself; its first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    connect(m_toolbar, &CanvasToolbar::triggered, this, &KnowledgeCanvasEditor::trigger);
    load(content, false);
    placeToolbar();
}

KnowledgeCanvasEditor::~KnowledgeCanvasEditor() {
    // The controller outlives this body and goes with the members. Cutting its signals first keeps
    // a late one from calling a slot on an editor that is already half destroyed.
    if (m_controller) disconnect(m_controller.get(), nullptr, this, nullptr);
}

// With keepView an existing controller takes the new document and the camera stays; without it a
// new controller is made and the camera comes from the document, once the widget has had a size.
void KnowledgeCanvasEditor::load(const QString &content, bool keepView) {
    // Remembered before parsing, so the same unreadable text handed in again is not parsed again
    // by setContent().
    m_knownContent = content;
    auto read = BlockSerializer::deserialize(content);
    if (!read) {
        // Unreadable content is shown as nothing editable and never overwritten.
        endEditing();
        // The controller is the only way to m_onChanged, so without one nothing can be written
        // back. The input handlers test for it and do nothing while it is null.
        m_controller.reset();
        m_index = {};
        m_layers.clear();
        // A gesture under way when the content goes bad is dropped with its previews; its release
        // then finds nothing to finish.
        m_gesture = Gesture::none;
        m_liveStroke.clear();
        m_connectionStart.reset();
        m_connectionEnd.reset();
        m_toolbar->hide();
        update();
        return;
    }
    DocumentPtr document = *read;
    // A document page is shown converted; it is stored only with the first change.
    if (document->mode() != EditorMode::canvas) document = enterCanvas(document);
    if (m_controller && keepView) {
        m_controller->reset(document);
    } else {
        // The outgoing text is noted before it is passed on, so when the owner hands the same text
        // back through setContent() it is seen as known and does not reload the scene under the
        // user.
        m_controller = std::make_unique<CanvasController>(document, [this](const QString &text) {
            m_knownContent = text;
            if (m_onChanged) m_onChanged(text);
        });
        connect(m_controller.get(), &CanvasController::changed, this, &KnowledgeCanvasEditor::onSceneChanged);
        // The controller was built before the connection existed, so its first scene is taken in
        // by a direct call.
        onSceneChanged();
    }
    if (!keepView && m_cameraRestored) {
        const auto scene = m_controller->scene();
        m_camera = CanvasCamera::fromStored(scene->zoom(), scene->offset());
    }
    // Undoes the hide() of an earlier unreadable content. The toolbar's visibility and place
    // decide viewportRect(), so both are settled here.
    m_toolbar->show();
    placeToolbar();
    updateToolbar();
}

void KnowledgeCanvasEditor::setContent(const QString &content) {
    if (content == m_knownContent) return;
    // After unreadable content there is no view worth keeping, so the camera is then taken from
    // the new document.
    const bool wasReadable = m_controller != nullptr;
    load(content, wasReadable);
}

void KnowledgeCanvasEditor::onSceneChanged() {
    if (!m_controller) return;
    // The index comes first: the checks, the field's text and its place below are looked up in it.
    m_index.rebuild(m_controller->scene());
    // A selection whose node is gone stays set (Delete still counts), but shows no handles.
    if (m_editingId && !m_index.entry(*m_editingId)) endEditing();
    // Text before place: the height of a shape's field is measured from the text it holds.
    syncTextField();
    placeTextField();
    updateToolbar();
    update();
}

// The part of the widget the camera treats as its view: right of an upright toolbar, above a lying
// one, or the whole widget while the toolbar is hidden. The clamps keep a tiny widget from giving
// a negative size.
QRect KnowledgeCanvasEditor::viewportRect() const {
    // Whole pixels, so node pictures keep landing on whole device pixels.
    if (m_toolbar->isHidden()) return rect();
    const QRectF panel = m_toolbar->panelRect().translated(m_toolbar->pos());
    if (m_toolbar->isVertical()) {
        // For a panel ending at 72 with an inset of 16 pixels, the viewport starts at 88; in a
        // widget 1000 wide it is 912 wide.
        const int left = std::clamp(qRound(panel.right() + px(kToolbarInset)), 0, width());
        return QRect(left, 0, width() - left, height());
    }
    const int bottom = std::clamp(qRound(panel.top() - px(kToolbarInset)), 0, height());
    return QRect(0, 0, width(), bottom);
}

// In logical pixels, with the UI scale divided out, which is the unit the camera works in.
QSizeF KnowledgeCanvasEditor::viewportSize() const {
    return QSizeF(viewportRect().size()) / scale();
}

// The camera gives logical viewport pixels, which are scaled and then moved past the toolbar. A
// camera result of (10, 20) at UI scale 1.5 with the viewport at x 88 becomes (103, 30).
QPointF KnowledgeCanvasEditor::widgetPoint(QPointF scenePoint) const {
    return QPointF(viewportRect().topLeft()) + m_camera.toViewport(scenePoint) * scale();
}

// The exact reverse of widgetPoint(): origin off, UI scale out, then the camera. A change to one
// needs the same change in the other.
QPointF KnowledgeCanvasEditor::scenePoint(QPointF widgetPoint) const {
    return m_camera.toScene((widgetPoint - QPointF(viewportRect().topLeft())) / scale());
}

QRectF KnowledgeCanvasEditor::viewportRectOf(const QRectF &sceneRect) const {
    // Sizes take both scales: 100 scene units at zoom 2 and UI scale 1.5 are 300 widget pixels.
    return QRectF(widgetPoint(sceneRect.topLeft()), sceneRect.size() * m_camera.scale() * scale());
}

// Empty when nothing is selected or the selected node is gone. Painting tests for that, and an
// empty rectangle contains no point, so presses need no check of their own.
QRectF KnowledgeCanvasEditor::handleRect(bool resize) const {
    if (!m_selected) return {};
    const auto *entry = m_index.entry(*m_selected);
    if (!entry) return {};
    const QRectF node = viewportRectOf(entry->rect);
    // With the node's right edge at 200 and its bottom at 100, a size of 16 and a reach of 7, the
    // resize handle spans 191 to 207 across and 91 to 107 down: 9 pixels lie over the node.
    const double size = px(kHandleSize);
    const double reach = px(kHandleReach);
    // The handle's own right edge lies 7 beyond the node's; its bottom (resize) or top (connect)
    // edge likewise.
    return resize ? QRectF(node.right() + reach - size, node.bottom() + reach - size, size, size)
                  : QRectF(node.right() + reach - size, node.top() - reach, size, size);
}

QRectF KnowledgeCanvasEditor::resizeHandleRect() const {
    return handleRect(true);
}

QRectF KnowledgeCanvasEditor::connectHandleRect() const {
    return handleRect(false);
}

// Moves the view without storing it; callers choose when to persist. The text field is a real
// widget, not part of the painting, so it has to be moved along.
void KnowledgeCanvasEditor::setCamera(const CanvasCamera &camera) {
    if (camera == m_camera) return;
    m_camera = camera;
    placeTextField();
    update();
}

// Writes the view into the document through the controller. Called when a movement ends rather
// than at each step of it.
void KnowledgeCanvasEditor::persistCamera() {
    if (!m_controller) return;
    m_controller->setCamera(m_camera.storedOffset(), m_camera.storedZoom());
}

void KnowledgeCanvasEditor::scheduleCameraStore() {
    // Passed to the layer cache with each frame while the view is moving. The timer clears it,
    // stores the camera and asks for one more paint, which draws the frame at rest.
    m_viewSettling = true;
    m_cameraStore = AnimationClock::instance().singleShot(kCameraSettle, this, [this] {
        m_viewSettling = false;
        persistCamera();
        update();
    });
}

void KnowledgeCanvasEditor::zoomBy(double factor) {
    const QSizeF viewport = viewportSize();
    // The fixed point is the middle of the free viewport, not of the widget, in the same logical
    // viewport coordinates the wheel uses for the pointer.
    setCamera(m_camera.zoomedAbout(factor, QPointF(viewport.width() / 2, viewport.height() / 2)));
    persistCamera();
}

void KnowledgeCanvasEditor::resetView() {
    setCamera(CanvasCamera());
    persistCamera();
}

void KnowledgeCanvasEditor::placeToolbar() {
    const bool vertical = width() / scale() >= kVerticalToolbarWidth;
    // Orientation first: the panel's place and the toolbar's width and height, read below, depend
    // on it.
    m_toolbar->setVertical(vertical);
    // The panel starts this far inside the toolbar widget, after the room for its shadow. Taking
    // it off makes the visible panel, not the widget, keep the inset: with 24 of room and an inset
    // of 16 the widget goes to x -8 and the panel to 16.
    const double room = m_toolbar->panelRect().left();
    if (vertical) {
        m_toolbar->move(qRound(px(kToolbarInset) - room), (height() - m_toolbar->height()) / 2);
    } else {
        // The left margin stands in for the bottom one, so the widget may reach past the editor's
        // lower edge by the difference.
        m_toolbar->move((width() - m_toolbar->width()) / 2,
                        qRound(height() - px(kToolbarInset) + room - m_toolbar->height()));
    }
    // Keeps the toolbar above its sibling, the text field, where a card runs under it.
    m_toolbar->raise();
}

void KnowledgeCanvasEditor::updateToolbar() {
    // Undo and redo read as impossible without a controller. hasSelection follows m_selected
    // alone, whether or not the node still exists.
    m_toolbar->setStatus({.penActive = m_tool == CanvasTool::pen,
                          .canUndo = m_controller && m_controller->canUndo(),
                          .canRedo = m_controller && m_controller->canRedo(),
                          .hasSelection = m_selected.has_value()});
}

// An empty id clears the selection. The handles are painted from m_selected, so a change needs a
// repaint as well as a new toolbar state.
void KnowledgeCanvasEditor::select(const std::optional<QString> &id) {
    if (id == m_selected) return;
    m_selected = id;
    updateToolbar();
    update();
}

void KnowledgeCanvasEditor::trigger(CanvasToolbar::Action action) {
    // The toolbar's own rule is asked again here, so a disabled action is dropped whichever way it
    // arrived.
    if (!m_controller || !m_toolbar->isEnabled(action)) return;
    using Action = CanvasToolbar::Action;
    switch (action) {
    case Action::textCard:
    case Action::rectangle:
    case Action::ellipse:
    case Action::sticky:
        addAtCentre(action);
        break;
    case Action::pen:
        // The pen button is a switch: pressed while the pen is active it goes back to selecting.
        m_tool = m_tool == CanvasTool::pen ? CanvasTool::select : CanvasTool::pen;
        updateToolbar();
        break;
    case Action::undo:
        m_controller->undo();
        break;
    case Action::redo:
        m_controller->redo();
        break;
    case Action::remove:
        if (m_selected) {
            if (m_editingId == m_selected) endEditing();
            // A copy, because clearing m_selected on the next line destroys the string the
            // controller needs. The selection is cleared first so that a scene change during the
            // removal finds no selection of a dead node.
            const QString id = *m_selected;
            m_selected.reset();
            m_controller->removeNode(id);
            updateToolbar();
        }
        break;
    case Action::zoomIn:
        zoomBy(kZoomStep);
        break;
    case Action::zoomOut:
        zoomBy(1 / kZoomStep);
        break;
    case Action::resetView:
        resetView();
        break;
    }
}

void KnowledgeCanvasEditor::addAtCentre(CanvasToolbar::Action action) {
    const QSizeF viewport = viewportSize();
    // The scene area inside the free viewport, so a new node does not land under the toolbar.
    const QRectF shown(m_camera.toScene({0, 0}), m_camera.toScene({viewport.width(), viewport.height()}));
    // The nodes in view, handed to the placement so that it can avoid hiding one. Those with an
    // empty rectangle are left out, as they cover nothing.
    QList<QRectF> nodes;
    for (const int i : m_index.visible(shown))
        if (!m_index.entries()[i].rect.isEmpty()) nodes.append(m_index.entries()[i].rect);
    // The step is fixed on screen and turned into scene units: 32 logical pixels at zoom 2 are 16
    // units.
    const double step = m_camera.sceneDelta({kAddStep, 0}).x();
    // One size serves the placement, the plane's limit and the node itself. The three have to
    // agree, or the node would be kept on the plane as if it were another size.
    if (isShapeAction(action)) {
        // A view zoomed out past the plane's edge may be centred off it.
        const QPointF at = CanvasCamera::keptOnPlane(
            CanvasPlacement::topLeftFor({180, 120}, shown, nodes, step), {180, 120});
        m_controller->addNode(
            ShapeNode::create(shapeOf(action), {.x = at.x(), .y = at.y(), .width = 180, .height = 120}));
    } else {
        const QPointF at = CanvasCamera::keptOnPlane(
            CanvasPlacement::topLeftFor({400, 140}, shown, nodes, step), {400, 140});
        const auto card = BlockNode::create(TextBlock::create(QString()),
                                            {.x = at.x(), .y = at.y(), .width = 400, .height = 140});
        // Added before it is selected and opened, because startEditing() finds the card through
        // m_index, which is refilled when the scene changes.
        m_controller->addNode(card);
        // A text card is made to be written in: it takes the caret as it appears.
        select(card->id());
        startEditing(card->id(), std::nullopt);
    }
}

// Painting -------------------------------------------------------------------------------------

void KnowledgeCanvasEditor::paintEvent(QPaintEvent *event) {
    // Paints back to front: background, grid, edges, nodes, live previews, keyboard focus,
    // handles. The painter's frame changes on the way between widget pixels, viewport pixels and
    // scene units, and each part resets or replaces the transform it leaves behind.
    QPainter painter(this);
    const auto &c = colors();
    painter.fillRect(event->rect(), c.background);
    const double ui = scale();
    // Viewport coordinates start right of (or above) the toolbar; the grid and the nodes still
    // run on under it, as it floats.
    const QPointF origin = viewportRect().topLeft();
    painter.save();
    painter.translate(origin);
    painter.scale(ui, ui);
    // The rectangle starts at minus the origin, so the grid also covers the strip under the
    // toolbar. With the viewport at x 88 and scale 1 it runs from -88 over the full widget width.
    CanvasPainters::paintGrid(painter, m_camera, QRectF(-origin / ui, QSizeF(size()) / ui), c.gridLine);
    painter.restore();
    // Leaves before the scene is used: after unreadable content the index has been emptied and
    // holds none.
    if (!m_controller) {
        painter.setPen(c.textSecondary);
        painter.setFont(fontFor(theme().text.bodyMedium));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, l10n()->knowledgeUnreadableContent());
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(event->rect());
    const QSizeF viewport = viewportSize();
    // The whole widget and not only the viewport, since nodes can be seen beside and beneath the
    // toolbar.
    const QRectF visibleScene(scenePoint({0, 0}), scenePoint(QPointF(width(), height())));
    // QRect::bottomRight() is the last pixel inside, not the edge: for a width of 100 from 0 it
    // gives 99. Adding one reaches the true edge, so the last row and column are not missed.
    const QRectF dirtyScene(scenePoint(event->rect().topLeft()),
                            scenePoint(QPointF(event->rect().bottomRight()) + QPointF(1, 1)));

    // The plane: edges under the nodes, in scene units.
    const QTransform plane = QTransform::fromTranslate(origin.x(), origin.y())
                                 .scale(ui, ui)
                                 .translate(m_camera.translation().x(), m_camera.translation().y())
                                 .scale(m_camera.scale(), m_camera.scale());
    painter.setTransform(plane);
    // Edges are cut at the plane's border and at the area to repaint, both in scene units here.
    painter.setClipRect(
        QRectF(0, 0, CanvasCamera::kPlaneSize, CanvasCamera::kPlaneSize).intersected(dirtyScene));
    const auto &rects = m_index.rects();
    for (const auto &edge : m_index.scene()->edges()) {
        const auto from = rects.constFind(edge.from());
        const auto to = rects.constFind(edge.to());
        // An edge whose node is not in the scene has no end to draw to and is skipped.
        if (from == rects.cend() || to == rects.cend()) continue;
        // Tested by the box around both nodes, grown by 12 units for what is drawn just outside
        // it. Nodes from 0 to 100 and 300 to 400 across give -12 to 412.
        if (!from->united(*to).adjusted(-12, -12, 12, 12).intersects(dirtyScene)) continue;
        CanvasPainters::paintEdge(painter, edge, *from, *to, c.textSecondary);
    }

    // Nodes from their cached layers, in viewport pixels.
    painter.setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    // Worked out in widget pixels, then shifted back by the origin, because the painter is already
    // moved there.
    painter.setClipRect(
        QRectF(widgetPoint({0, 0}),
               QSizeF(CanvasCamera::kPlaneSize, CanvasCamera::kPlaneSize) * m_camera.scale() * ui)
            .intersected(QRectF(event->rect()))
            .translated(-origin));
    const auto texts = l10n();
    const CanvasNodeRenderer::Look look{theme(), *texts, m_previews};
    const CanvasLayerCache::Frame frame{
        m_camera,
        ui,
        devicePixelRatioF(),
        viewport,
        m_viewSettling,
        static_cast<int>(qHash(c.surface.rgba()) ^ qHash(c.textPrimary.rgba()))};
    const auto &entries = m_index.entries();
    // Every node in view is either drawn or reported with keep() before endFrame(). A small
    // repaint, such as one new piece of ink, thus still tells the cache about the nodes it did not
    // draw.
    for (const int i : m_index.visible(visibleScene)) {
        const auto &entry = entries[i];
        // The shadow reaches past the node's rectangle, so a repaint that touches only the shadow
        // must still draw the node.
        if (!entry.rect
                 .adjusted(-CanvasNodeRenderer::kShadowMargin, -CanvasNodeRenderer::kShadowMargin,
                           CanvasNodeRenderer::kShadowMargin, CanvasNodeRenderer::kShadowMargin)
                 .intersects(dirtyScene)) {
            m_layers.keep(entry.node->id());
            continue;
        }
        const bool selected = m_selected == entry.node->id();
        m_layers.draw(painter, entry, frame, look,
                      {.selected = selected, .editingText = m_editingId == entry.node->id()});
    }
    m_layers.endFrame();
    painter.resetTransform();

    // The stroke being drawn and the connection being dragged, over the nodes.
    if (m_liveStroke.size() >= 2 || (m_connectionStart && m_connectionEnd)) {
        // Back to the scene transform, as the stroke and the connection's ends are kept in scene
        // units.
        painter.setTransform(plane);
        CanvasPainters::paintLiveInk(painter, m_liveStroke, c.textPrimary);
        if (m_connectionStart && m_connectionEnd)
            CanvasPainters::paintConnectionPreview(painter, *m_connectionStart, *m_connectionEnd,
                                                   c.textSecondary);
        painter.resetTransform();
    }

    // Handles and the focus mark may stand beyond the plane's border, where the node clip would
    // cut them.
    painter.setClipping(false);
    paintKeyboardFocus(painter);
    // Handles keep their size on screen at every zoom.
    for (const bool resize : {true, false}) {
        const QRectF handle = handleRect(resize);
        if (handle.isEmpty()) continue;
        painter.setPen(QPen(c.surface, px(1.5)));
        painter.setBrush(c.accentBlue);
        // Half the 1.5 outline is taken off each side, so the outline stays within the handle: a
        // 14.5 circle with its stroke fills the 16 box.
        painter.drawEllipse(handle.adjusted(px(0.75), px(0.75), -px(0.75), -px(0.75)));
        IconFonts::paint(painter, handle, resize ? kResizeIcon : kConnectIcon, c.surface, px(kHandleIcon));
    }
}

void KnowledgeCanvasEditor::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    // Once only, at the first size that is not empty; later resizes leave the user's view alone.
    if (!m_cameraRestored && width() > 0 && height() > 0) {
        m_cameraRestored = true;
        // The stored camera, held to the zoom bounds; it is written back only when the user moves.
        if (m_controller) {
            const auto scene = m_controller->scene();
            m_camera = CanvasCamera::fromStored(scene->zoom(), scene->offset());
        }
    }
    // Toolbar before field, since the field's place is counted from the viewport the toolbar
    // leaves.
    placeToolbar();
    placeTextField();
}

void KnowledgeCanvasEditor::environmentChanged() {
    KitWidget::environmentChanged();
    // The cached pictures were drawn in the former look.
    m_layers.clear();
    placeToolbar();
    // The field's font and colours are fixed when it is made, so it is made again. startEditing()
    // puts the caret at the end, hence the old position is carried over and held to the text's
    // length.
    if (m_editingId) {
        // A copy, as endEditing() clears m_editingId while startEditing() takes its id by
        // reference.
        const QString id = *m_editingId;
        const int cursor = m_textEditor ? m_textEditor->textCursor().position() : 0;
        endEditing();
        startEditing(id, std::nullopt);
        if (m_textEditor) {
            auto cursorAt = m_textEditor->textCursor();
            cursorAt.setPosition(std::min(cursor, static_cast<int>(m_textEditor->toPlainText().size())));
            m_textEditor->setTextCursor(cursorAt);
        }
    }
    update();
}

void KnowledgeCanvasEditor::retranslate() {
    // Cached node pictures can hold translated words, so they are drawn afresh.
    m_layers.clear();
    update();
}

// Pointer --------------------------------------------------------------------------------------

void KnowledgeCanvasEditor::mousePressEvent(QMouseEvent *event) {
    // Picks the gesture by what lies under the pointer, in this order: the selected node's
    // handles, a node, the empty plane. Handles go first because they overlap the node, which
    // would otherwise take the press.
    if (event->button() != Qt::LeftButton || !m_controller) return;
    setKeyboardFocus(false);
    setFocus(Qt::MouseFocusReason);
    const QPointF pos = event->position();
    m_pressPos = pos;
    m_lastPos = pos;
    if (m_selected && m_index.entry(*m_selected)) {
        if (resizeHandleRect().contains(pos)) {
            m_gesture = Gesture::resize;
            m_gestureNode = *m_selected;
            // Opens a group of changes that the release closes with endInteraction(), so the many
            // small sizes become one step.
            m_controller->beginInteraction();
            return;
        }
        if (connectHandleRect().contains(pos)) {
            m_gesture = Gesture::connect;
            m_connectionSource = *m_selected;
            const QPointF centre = m_index.entry(*m_selected)->rect.center();
            // Start and end begin equal, which tells the release that the pointer has not moved.
            m_connectionStart = centre;
            m_connectionEnd = centre;
            return;
        }
    }
    if (const auto *entry = m_index.nodeAt(scenePoint(pos))) {
        m_gesture = Gesture::pressNode;
        m_gestureNode = entry->node->id();
        // A press on the node being edited, say on its padding, leaves its field open.
        if (m_editingId && *m_editingId != m_gestureNode) endEditing();
        return;
    }
    if (m_editingId) endEditing();
    // Reached only when no node was hit, so the pen starts strokes on empty plane, while a press
    // on a node still selects or drags it.
    if (m_tool == CanvasTool::pen) {
        m_gesture = Gesture::ink;
        m_liveStroke = {CanvasCamera::keptOnPlane(scenePoint(pos), {})};
    } else {
        // Not yet known to be a click or a pan; the drag distance decides that in
        // mouseMoveEvent().
        m_gesture = Gesture::pressEmpty;
    }
}

void KnowledgeCanvasEditor::mouseMoveEvent(QMouseEvent *event) {
    if (!m_controller || m_gesture == Gesture::none) return;
    const QPointF pos = event->position();
    const QPointF delta = m_camera.sceneDelta((pos - m_lastPos) / scale());
    // Measured from the press, not from the last move, so a slow drag counts as well.
    const bool pastDrag = (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance();
    switch (m_gesture) {
    case Gesture::pressNode:
        // Returns without touching m_lastPos, so the first real step includes the distance held
        // back. With a drag distance of 10, a press at 100 and moves to 104 and 112, the node
        // jumps 12 pixels and stays under the pointer.
        if (!pastDrag) return;
        m_gesture = Gesture::dragNode;
        select(m_gestureNode);
        // Raised before the interaction opens, so only the moves fall between beginInteraction()
        // and endInteraction().
        m_controller->bringToFront(m_gestureNode);
        m_controller->beginInteraction();
        [[fallthrough]];
    case Gesture::dragNode: {
        const QPointF moved = m_camera.sceneDelta((pos - m_lastPos) / scale());
        // Looked up by id each time: the node may have changed or gone since the press.
        if (const auto *entry = m_index.entry(m_gestureNode)) {
            const auto &node = *entry->node;
            // Each step starts from the node's present place, already held to the plane. A node
            // stopped at the border therefore starts back as soon as the pointer turns.
            const QPointF to = CanvasCamera::keptOnPlane(node.rect().topLeft() + moved, node.rect().size());
            m_controller->setGeometry(m_gestureNode, to.x(), to.y());
        }
        break;
    }
    case Gesture::resize:
        if (const auto *entry = m_index.entry(m_gestureNode)) {
            const auto &node = *entry->node;
            // The top left corner stays put and only the size follows the pointer. A node 60 wide
            // pulled 20 units inwards asks for 40, below the least side of 48 that is passed
            // along.
            const QSizeF size = CanvasCamera::sizeOnPlane(
                node.rect().topLeft(), node.rect().size() + QSizeF(delta.x(), delta.y()), kMinNodeSize);
            m_controller->setGeometry(m_gestureNode, node.x(), node.y(), size.width(), size.height());
        }
        break;
    case Gesture::connect:
        // The preview ends under the pointer, where the drop will look for its target; carrying
        // the offset at which the handle was grabbed put it a node's half size away from it.
        if (m_connectionEnd) {
            *m_connectionEnd = scenePoint(pos);
            update();
        }
        break;
    case Gesture::pressEmpty:
        if (!pastDrag) return;
        m_gesture = Gesture::pan;
        [[fallthrough]];
    case Gesture::pan:
        // Panning takes logical pixels, unlike the moves above, which are in scene units.
        setCamera(m_camera.pannedBy((pos - m_lastPos) / scale(), viewportSize()));
        break;
    case Gesture::ink: {
        const QPointF point = CanvasCamera::keptOnPlane(scenePoint(pos), {});
        const QPointF previous = m_liveStroke.isEmpty() ? point : m_liveStroke.last();
        m_liveStroke.append(point);
        // Only the new segment is drawn again.
        const QRectF segment = QRectF(widgetPoint(previous), widgetPoint(point)).normalized();
        // The line's full width on screen plus 2 pixels: more than the half width by which the
        // stroke stands out from its points, with room for smoothed edges.
        const double pad = px(CanvasPainters::kLiveInkWidth * m_camera.scale()) + 2;
        update(segment.adjusted(-pad, -pad, pad, pad).toAlignedRect());
        break;
    }
    case Gesture::none:
        break;
    }
    // Only steps that were used up get here; the early returns above leave the distance to the
    // next move.
    m_lastPos = pos;
}

void KnowledgeCanvasEditor::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_controller) return;
    // Cleared before anything is handled, so a scene change or a nested event meanwhile sees no
    // gesture under way.
    const Gesture gesture = std::exchange(m_gesture, Gesture::none);
    switch (gesture) {
    case Gesture::pressNode: {
        const auto *entry = m_index.entry(m_gestureNode);
        if (!entry) break;
        if (m_editingId == m_gestureNode) break;
        // A click on a selected text card or shape places the caret; otherwise it selects.
        if (m_selected == m_gestureNode && CanvasNodeRenderer::isEditableText(*entry->node)) {
            startEditing(m_gestureNode, event->position());
        } else {
            select(m_gestureNode);
        }
        break;
    }
    // The two gestures that opened an interaction. A press that never passed the drag distance is
    // still pressNode and has none to close.
    case Gesture::dragNode:
    case Gesture::resize:
        m_controller->endInteraction();
        // The step it recorded enables Undo.
        updateToolbar();
        break;
    case Gesture::connect:
        // An end still equal to the start means no move came; it is then left at the source's
        // centre instead of taking the handle's position.
        if (m_connectionEnd && *m_connectionEnd != m_connectionStart)
            *m_connectionEnd = scenePoint(event->position());
        finishConnection();
        break;
    case Gesture::pressEmpty:
        if (m_tool == CanvasTool::select) select(std::nullopt);
        break;
    case Gesture::pan:
        // Stored once per pan, at its end.
        persistCamera();
        break;
    case Gesture::ink:
        finishStroke();
        break;
    case Gesture::none:
        break;
    }
}

void KnowledgeCanvasEditor::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_controller) return;
    const auto *entry = m_index.nodeAt(scenePoint(event->position()));
    if (!entry || !CanvasNodeRenderer::isEditableText(*entry->node)) {
        // Qt sends the second press of a fast pair as a double click in place of a press. Passing
        // it on keeps quick clicks working for the pen, the handles' nodes and the empty plane.
        mousePressEvent(event);
        return;
    }
    // Qt sends a release after the double click; with no gesture it does nothing.
    m_gesture = Gesture::none;
    select(entry->node->id());
    // The pair's first click may have opened the field already; opening it again would throw it
    // away and make another.
    if (m_editingId != entry->node->id()) startEditing(entry->node->id(), event->position());
}

void KnowledgeCanvasEditor::finishConnection() {
    // The drag's state is emptied first, so the repaint that follows addEdge() no longer shows the
    // preview.
    const auto end = std::exchange(m_connectionEnd, std::nullopt);
    const QString source = std::exchange(m_connectionSource, QString());
    m_connectionStart.reset();
    // The source may have gone meanwhile (an undo, or the page taken over from elsewhere).
    if (end && !source.isEmpty() && m_index.entry(source)) {
        const auto *target = m_index.nodeAt(*end);
        // A drop on empty plane or on the source itself adds no edge.
        if (target && target->node->id() != source)
            m_controller->addEdge(CanvasEdge(source, target->node->id()));
    }
    update();
}

void KnowledgeCanvasEditor::finishStroke() {
    const QList<QPointF> points = std::exchange(m_liveStroke, {});
    update();
    // A single point has no line to draw, so a mere click with the pen adds nothing.
    if (points.size() < 2) return;
    // Finds the box around the stroke; the node stores that box, and its points count from the
    // box's corner. Points (100, 50) and (130, 90) give a node at (100, 50), 30 by 40, with points
    // (0, 0) and (30, 40).
    double left = points.first().x();
    double right = left;
    double top = points.first().y();
    double bottom = top;
    for (const QPointF &p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    QList<QPointF> relative;
    relative.reserve(points.size());
    for (const QPointF &p : points)
        relative.append(p - QPointF(left, top));
    // A straight level or upright stroke has no height or width; at least 1 keeps its rectangle
    // from being empty.
    m_controller->addNode(InkNode::create(
        std::move(relative),
        {.x = left, .y = top, .width = std::max(1.0, right - left), .height = std::max(1.0, bottom - top)}));
}

void KnowledgeCanvasEditor::showPreviewForScreenshot(const QString &sourceId, QPointF end,
                                                     QList<QPointF> stroke) {
    // Sets the same fields a drag would, without a gesture, and paintEvent() draws them. An
    // unknown source leaves the connection fields as they were, but the stroke is still taken.
    if (const auto *entry = m_index.entry(sourceId)) {
        m_connectionSource = sourceId;
        m_connectionStart = entry->rect.center();
        m_connectionEnd = end;
    }
    m_liveStroke = std::move(stroke);
    update();
}

void KnowledgeCanvasEditor::wheelEvent(QWheelEvent *event) {
    if (!m_controller || m_tool == CanvasTool::pen) {
        // Ignored rather than swallowed, so Qt offers the wheel to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    // The pointer in logical viewport pixels, the point that stays still while zooming.
    const QPointF at = (event->position() - QPointF(viewportRect().topLeft())) / scale();
    if (event->modifiers() & Qt::ControlModifier) {
        // Qt counts 120 to a notch, and finer devices send parts of it: 240 is two notches and
        // zooms by 1.44, 60 is half a notch and zooms by about 1.095. The sideways value serves
        // when the upright one is 0.
        const double notches =
            (event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x()) / 120.0;
        if (notches == 0) return;
        setCamera(m_camera.zoomedAbout(std::pow(kZoomStep, notches), at));
    } else {
        // Exact pixels are preferred where the device reports them. Otherwise notches count: 120
        // moves the plane 60 logical pixels, -120 as far the other way.
        QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta()) / scale()
                                                      : QPointF(event->angleDelta()) / 120.0 * kWheelStep;
        // Shift turns a plain wheel sideways.
        if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0) delta = QPointF(delta.y(), 0);
        setCamera(m_camera.pannedBy(delta, viewportSize()));
    }
    scheduleCameraStore();
}

bool KnowledgeCanvasEditor::event(QEvent *event) {
    if (event->type() == QEvent::ShortcutOverride && hasFocus() && m_controller && m_selected) {
        // Alt with an arrow nudges the selected card here; the window's keys (a tab's back and
        // forward) do not take it.
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        const int code = key->key();
        const bool arrow =
            code == Qt::Key_Left || code == Qt::Key_Right || code == Qt::Key_Up || code == Qt::Key_Down;
        if (arrow && (mods & Qt::AltModifier) && !(mods & ~(Qt::ShiftModifier | Qt::AltModifier))) {
            // Accepting this event makes Qt deliver the key as a plain key press instead of firing
            // a shortcut; it then reaches handlePlaneKey() through keyPressEvent().
            event->accept();
            return true;
        }
    }
    // Tab has to be caught here, because QWidget::event() uses it to move focus before
    // keyPressEvent() could see it.
    if (event->type() == QEvent::KeyPress && hasFocus() && m_controller) {
        // Tab walks the nodes before it walks the focus chain; past either end focus moves on.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Qt usually reports Shift+Tab as Backtab; Tab with Shift held is taken as backwards
            // too.
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (selectAdjacent(forward)) return true;
        }
    }
    if (event->type() == QEvent::NativeGesture && m_controller && m_tool == CanvasTool::select) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture's value is the change, not the factor: 0.05 zooms by 1.05.
            setCamera(m_camera.zoomedAbout(
                1 + gesture->value(), (gesture->position() - QPointF(viewportRect().topLeft())) / scale()));
            scheduleCameraStore();
            return true;
        }
    }
    return KitWidget::event(event);
}

void KnowledgeCanvasEditor::keyPressEvent(QKeyEvent *event) {
    // Only keys the plane did not use go on to the base class.
    if (handlePlaneKey(event)) return;
    KitWidget::keyPressEvent(event);
}

// The live text field ------------------------------------------------------------------------

void KnowledgeCanvasEditor::startEditing(const QString &id, std::optional<QPointF> widgetPos) {
    const auto *entry = m_index.entry(id);
    if (!entry || !CanvasNodeRenderer::isEditableText(*entry->node)) return;
    // After the checks, so a request that cannot be met leaves the open field alone. It does not
    // touch the scene, so the entry found above stays valid.
    endEditing();
    m_editingId = id;
    const auto &node = *entry->node;
    const auto &c = colors();
    const double zoom = m_camera.scale();
    const auto texts = l10n();
    TextStyle style;
    QString hint;
    QColor textColor;
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
    // Shapes are written centred in their own text colour; what remains is a text card, whose
    // block isEditableText() has vouched for, so the casts there go unchecked.
    if (const auto *shape = node.as<ShapeNode>()) {
        const auto base = theme().text.bodyMedium;
        textColor = CanvasNodeRenderer::shapeTextColor(*shape, c);
        style = base.withSize(base.size * zoom).withColor(textColor);
        hint = texts->canvasShapeHint();
        text = shape->text();
        alignment = Qt::AlignHCenter;
    } else {
        const auto *block = node.as<BlockNode>()->block()->as<TextBlock>();
        // The card's drawn font sets the field's size, grown by the zoom. Its weight is reduced to
        // two steps: 700 from Bold up, 400 for anything lighter, even DemiBold at 600.
        const QFont font = CanvasNodeRenderer::textCardFont(block->type());
        textColor = c.textPrimary;
        style = TextStyle{.size = font.pixelSize() * zoom,
                          .weight = font.weight() >= QFont::Bold ? 700 : 400,
                          .lineHeight = 1.5,
                          .color = textColor};
        hint = texts->canvasTextCardHint();
        text = block->text();
    }
    auto *editor = new QTextEdit;
    editor->setAcceptRichText(false);
    // Every keystroke is a canvas step already; the field keeps no history of its own.
    editor->setUndoRedoEnabled(false);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // None of the window's frame and padding for text fields: a shape's field is one line high, and
    // the text stands where it is drawn once the field closes.
    editor->setStyleSheet(
        QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0; color: %1; }")
            .arg(textColor.name(QColor::HexArgb)));
    // Qt's default margin would push the text away from the place where it is painted once the
    // field closes.
    editor->document()->setDocumentMargin(0);
    QTextOption option = editor->document()->defaultTextOption();
    option.setAlignment(alignment);
    editor->document()->setDefaultTextOption(option);
    // Filled before the signals are connected, so the starting text is not taken for an edit.
    editor->setPlainText(text);
    // Size without the zoom, which the caret's height puts back: 16 at zoom 1.5 gives 16 * 1.25 *
    // 1.5 = 30.
    const double caretSize = node.as<ShapeNode>() ? CanvasNodeRenderer::kShapeFontSize : style.size / zoom;
    m_field = new SqueezeCaretField(editor,
                                    {.style = style,
                                     .caretColor = textColor,
                                     .caretHeight = caretSize * 1.25 * zoom,
                                     .hintText = hint,
                                     .hintStyle = style.withColor(c.textTertiary)},
                                    this);
    m_textEditor = editor;
    // Must be set before placeTextField() is called below. That method makes the field anew when
    // this differs from the camera's zoom, and would call back here without end.
    m_fieldScale = zoom;
    editor->installEventFilter(this);
    m_fieldEdit.reset();
    // Where the keys changed the text, so that marks stay on their letters beside equal ones.
    connect(editor->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) {
                m_fieldEdit = FieldEdit{position, removed, added};
            });
    // The document reports contentsChange before textChanged is emitted, so onFieldEdited() finds
    // m_fieldEdit already filled.
    connect(editor, &QTextEdit::textChanged, this, &KnowledgeCanvasEditor::onFieldEdited);
    placeTextField();
    m_field->show();
    // The new field was added on top of its siblings and would otherwise cover the toolbar.
    m_toolbar->raise();
    if (widgetPos) {
        // The field is placed and shown by now, so the click can be mapped to the letter under it.
        const QPoint local = editor->viewport()->mapFrom(this, widgetPos->toPoint());
        editor->setTextCursor(editor->cursorForPosition(local));
    } else {
        auto cursor = editor->textCursor();
        cursor.movePosition(QTextCursor::End);
        editor->setTextCursor(cursor);
    }
    editor->setFocus(Qt::MouseFocusReason);
    update();
}

// Closes the field without saving, since onFieldEdited() has already passed on each change.
// Harmless when nothing is open.
void KnowledgeCanvasEditor::endEditing() {
    if (!m_editingId) return;
    // Cleared first, so a call that comes back through the focus change below returns at once.
    m_editingId.reset();
    if (m_field) {
        // Asked before hide(), which would move the focus away. The canvas takes focus back only
        // if the field had it, so keys go on working without stealing focus from elsewhere.
        const bool hadFocus = m_field->isAncestorOf(QApplication::focusWidget());
        m_field->hide();
        // Deleted later, because Escape gets here from the editor's own event filter and the
        // editor must outlive that event.
        m_field->deleteLater();
        if (hadFocus) setFocus(Qt::OtherFocusReason);
    }
    m_field = nullptr;
    m_textEditor = nullptr;
    update();
}

// Lays the field over its node's text area. Called after camera, size, scene and text changes, as
// none of these moves a widget by itself.
void KnowledgeCanvasEditor::placeTextField() {
    if (!m_field || !m_editingId) return;
    const auto *entry = m_index.entry(*m_editingId);
    if (!entry) return;
    if (m_camera.scale() != m_fieldScale) {
        // The field's font follows the zoom; make it again at the new size, keeping the caret.
        const QString id = *m_editingId;
        const int cursor = m_textEditor ? m_textEditor->textCursor().position() : 0;
        // startEditing() takes the focus; if the old field did not have it, it is given back to
        // the canvas.
        const bool focused = m_textEditor && m_textEditor->hasFocus();
        endEditing();
        startEditing(id, std::nullopt);
        if (m_textEditor) {
            auto at = m_textEditor->textCursor();
            at.setPosition(std::min(cursor, static_cast<int>(m_textEditor->toPlainText().size())));
            m_textEditor->setTextCursor(at);
            if (!focused) setFocus();
        }
        // The nested call from startEditing() has already placed the new field.
        return;
    }
    const bool shape = entry->node->as<ShapeNode>() != nullptr;
    const double pad = (shape ? CanvasNodeRenderer::kShapePadding : CanvasNodeRenderer::kCardPadding) *
                       m_camera.scale() * scale();
    QRectF area = viewportRectOf(entry->rect).adjusted(pad, pad, -pad, -pad);
    if (shape && m_textEditor) {
        // A shape's text sits in the middle, as it is drawn.
        const double textHeight = std::min(area.height(), m_textEditor->document()->size().height() + 2);
        area = QRectF(area.left(), area.center().y() - textHeight / 2, area.width(), textHeight);
    }
    m_field->setGeometry(area.toAlignedRect());
}

// Brings the node's text into the field when it changed elsewhere. While typing the two are
// already equal, so the field is left untouched and the caret does not jump.
void KnowledgeCanvasEditor::syncTextField() {
    if (!m_textEditor || !m_editingId) return;
    const auto *entry = m_index.entry(*m_editingId);
    if (!entry) return;
    QString text;
    if (const auto *shape = entry->node->as<ShapeNode>()) {
        text = shape->text();
    } else if (const auto *block = entry->node->as<BlockNode>()->block()->as<TextBlock>()) {
        text = block->text();
    }
    // After an undo or a take-over the field takes the node's text.
    if (m_textEditor->toPlainText() == text) return;
    // setPlainText() sets off textChanged; the flag keeps onFieldEdited() from writing that text
    // back as a new edit.
    m_syncingField = true;
    const int cursor = m_textEditor->textCursor().position();
    m_textEditor->setPlainText(text);
    auto at = m_textEditor->textCursor();
    // Held to the new length: a caret at 12 goes to 5 when the text shrinks to 5 letters.
    at.setPosition(std::min(cursor, static_cast<int>(text.size())));
    m_textEditor->setTextCursor(at);
    m_syncingField = false;
}

void KnowledgeCanvasEditor::onFieldEdited() {
    // Taken out before the early returns, so a change reported while syncing is not left over for
    // the next keystroke.
    const std::optional<FieldEdit> edit = std::exchange(m_fieldEdit, std::nullopt);
    if (m_syncingField || !m_editingId || !m_textEditor || !m_controller) return;
    const QString text = m_textEditor->toPlainText();
    const auto *entry = m_index.entry(*m_editingId);
    if (!entry) return;
    if (const auto *shape = entry->node->as<ShapeNode>()) {
        // Equal text makes no change, and so no empty step for undo.
        if (shape->text() == text) return;
        // The function works on the node the controller hands it, not on the entry above. It holds
        // the text by reference and so must run before updateNode() returns.
        m_controller->updateNode(*m_editingId, [&text](const NodePtr &node) -> NodePtr {
            const auto *s = node->as<ShapeNode>();
            return s ? s->copyWith({}, text) : node;
        });
    } else {
        const auto *block = entry->node->as<BlockNode>()->block()->as<TextBlock>();
        if (!block || block->text() == text) return;
        // The reported place matters with repeated letters: adding an a to "aa" gives "aaa"
        // wherever it was typed, and comparing the texts alone could not tell which letters carry
        // the marks.
        m_controller->updateNode(*m_editingId, [&text, &edit](const NodePtr &node) -> NodePtr {
            const auto *b = node->as<BlockNode>();
            const auto *t = b ? b->block()->as<TextBlock>() : nullptr;
            if (!t) return node;
            // Marks follow the edit, so formatting stays on the characters it was given to.
            const TextMarks marks =
                edit ? TextMarkOps::remapReported(t->text(), text, t->marks(), edit->position, edit->removed,
                                                  edit->added)
                     : TextMarkOps::remap(t->text(), text, t->marks());
            return b->copyWith({}, t->copyWith({.text = text, .marks = marks}));
        });
    }
    // A new or removed line changes the text's height, and a shape's field has to be centred
    // again.
    placeTextField();
}

bool KnowledgeCanvasEditor::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_textEditor && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape closes the field and keeps what was typed. Returning true stops the key, so it
        // does not reach an editor that is about to be deleted.
        endEditing();
        return true;
    }
    return KitWidget::eventFilter(watched, event);
}
