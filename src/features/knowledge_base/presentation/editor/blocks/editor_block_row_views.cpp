/*
 * Registers, for five kinds of block, a row view that shows the block through a live widget. Each
 * registration supplies two functions: one makes the widget and wires it to the host, the other
 * guesses a height until that widget exists. A block travels down through the wrapper's setBlock
 * into the typed view; edits and delete requests come back as signals that the wrapper passes to
 * the host. Layout requests are caught on the way, and a changed height makes the host lay the row
 * out again. The wrapper's block id ties all this together, so it has to follow the block being
 * shown.
 */
#include "features/knowledge_base/presentation/editor/blocks/editor_block_row_views.h"

#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/code_block.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/presentation/editor/block_row_view_factory.h"
#include "features/knowledge_base/presentation/editor/blocks/callout_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/code_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/inert_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/plain_block_text_field.h"
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>

#include <cmath>

namespace {

// The live widget of one block: the block's own view filling it, its changes sent to the editor,
// its growth reported so the row is measured again.
class BlockViewWidget final : public BlockRowWidget {
public:
    // Adopts the view, which is destroyed with this widget. The host is neither owned nor checked
    // and has to outlive it. With the focus proxy, focus given to the row goes to the view.
    BlockViewWidget(QWidget *view, BlockRowHost &host, QString blockId, QWidget *parent)
        : BlockRowWidget(parent), m_view(view), m_host(&host), m_blockId(std::move(blockId)) {
        m_view->setParent(this);
        m_view->installEventFilter(this);
        setFocusProxy(m_view);
    }
    // Puts a block into the typed view. The maker sets it before the first setBlock; left empty,
    // as for unknown blocks, setBlock changes the id alone.
    std::function<void(const BlockPtr &)> apply;
    // The view's own text field, for the blocks that hold one.
    std::function<QWidget *()> textField;
    // Whether a press held on the view's own ground selects the block on narrow windows.
    bool holdSelects = false;

    // False tells the caller that the block has no text to put the caret in, as with tables and
    // pictures here.
    bool takeTextFocus() override {
        QWidget *field = textField ? textField() : nullptr;
        if (!field) return false;
        field->setFocus(Qt::OtherFocusReason);
        return true;
    }

    // Needs a block that is not null. The id is replaced first, so a relayout request raised while
    // the view takes the block already names the right row.
    void setBlock(const BlockPtr &block) override {
        m_blockId = block->id();
        if (apply) apply(block);
    }
    BlockRowHost &host() const { return *m_host; }
    const QString &blockId() const { return m_blockId; }
    QWidget *holdSurface() override { return holdSelects ? m_view : nullptr; }
    int heightForWidth(int width) const override { return m_view->heightForWidth(width); }
    bool hasHeightForWidth() const override { return true; }

protected:
    void resizeEvent(QResizeEvent *event) override {
        BlockRowWidget::resizeEvent(event);
        // This widget has no layout of its own, so the view is stretched over it by hand.
        m_view->setGeometry(rect());
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Here the request comes from inside the view, such as its layout after the text field
        // grew. The event is watched, not consumed, so the view still handles it.
        if (watched == m_view && event->type() == QEvent::LayoutRequest) measureAgain();
        return BlockRowWidget::eventFilter(watched, event);
    }
    // A view without a layout of its own that asks for another height (`updateGeometry`) tells
    // its parent, this widget, not itself.
    bool event(QEvent *event) override {
        if (event->type() == QEvent::LayoutRequest) measureAgain();
        return BlockRowWidget::event(event);
    }

private:
    // Asks the host for a new layout when the wanted height differs from the last one reported.
    // Going from 130 to 152 sends one request; further events at 152 send none, which keeps a
    // relayout that causes another layout request from going round for ever.
    void measureAgain() {
        const int wanted = m_view->heightForWidth(width());
        if (wanted == m_lastHeight) return;
        m_lastHeight = wanted;
        m_host->requestRelayout(m_blockId);
    }

    QWidget *m_view;
    BlockRowHost *m_host;
    QString m_blockId;
    int m_lastHeight = -1;
};

// A view whose block is always shown through its widget; before the widget is made the row
// takes an estimate, corrected once the widget measures itself.
class WidgetBlockRowView final : public BlockRowView {
public:
    using Make = std::function<BlockViewWidget *(const BlockRowContext &, QWidget *parent)>;
    using Estimate = std::function<double(const BlockRowContext &, double width)>;

    WidgetBlockRowView(Make make, Estimate estimate)
        : m_make(std::move(make)), m_estimate(std::move(estimate)) {}

    // A live widget gives the real height, at the width cut to whole pixels (640.7 becomes 640);
    // the estimate counts just while there is none.
    double heightForWidth(const BlockRowContext &context, double width) const override {
        if (context.widget) return context.widget->heightForWidth(int(width));
        return m_estimate(context, width);
    }
    void paint(QPainter &, const QRectF &, const BlockRowContext &) const override {}
    WidgetPolicy widgetPolicy(const BlockRowContext &) const override { return WidgetPolicy::whileVisible; }
    BlockRowWidget *createWidget(const BlockRowContext &context, QWidget *parent) const override {
        return m_make(context, parent);
    }

private:
    Make m_make;
    Estimate m_estimate;
};

// Shares ownership of the same block, or gives null if it is of another type, so callers test the
// result before using it.
template <typename Block>
std::shared_ptr<const Block> as(const BlockPtr &block) {
    return std::dynamic_pointer_cast<const Block>(block);
}

} // namespace

namespace EditorBlockRowViews {

// The factory keeps these functions for later, and the image one holds the bare `dialogs` pointer,
// which must stay valid as long as pictures can be made from it.
void registerInto(BlockRowViewFactory &factory, FileDialogs *dialogs) {
    factory.add(BlockKind::table, [] {
        return std::make_unique<WidgetBlockRowView>(
            [](const BlockRowContext &context, QWidget *parent) {
                auto table = as<TableBlock>(context.block);
                // The table goes in through the constructor, unlike the other kinds, which are
                // filled by setBlock. A block that is no table shows an empty one.
                auto *view = new SimpleTableView(table ? table : TableBlock::empty());
                auto *widget = new BlockViewWidget(view, context.host, context.block->id(), parent);
                widget->apply = [view](const BlockPtr &block) {
                    // A block of another type leaves the view as it is.
                    if (auto next = as<TableBlock>(block)) view->setBlock(next);
                };
                // The widget is the connection's context, so Qt drops the connection when the
                // widget goes and the lambda cannot run on a dead pointer. The table says itself
                // whether a change is structural; the other kinds report false.
                QObject::connect(view, &SimpleTableView::changed, widget,
                                 [widget](std::shared_ptr<const TableBlock> changed, bool structural) {
                                     widget->host().onChanged(changed, structural);
                                 });
                // The id is read when the signal comes, not captured here, so after a setBlock the
                // deletion names the block now shown.
                QObject::connect(view, &SimpleTableView::deleteRequested, widget,
                                 [widget] { widget->host().onDelete(widget->blockId()); });
                return widget;
            },
            [](const BlockRowContext &context, double) {
                const auto table = as<TableBlock>(context.block);
                const int rows = table ? int(table->cells().size()) : 2;
                // Three rows give 28 + 18 + 39 * 3 + 30 + 12 = 205 units before scaling; a block
                // that is no table counts as two rows, 166.
                return context.view.px(28 + 18 + 39.0 * rows + 30 + 12);
            });
    });
    factory.add(BlockKind::image, [dialogs] {
        return std::make_unique<WidgetBlockRowView>(
            [dialogs](const BlockRowContext &context, QWidget *parent) {
                auto *view = new ImageBlockView(dialogs);
                auto *widget = new BlockViewWidget(view, context.host, context.block->id(), parent);
                widget->holdSelects = true;
                widget->apply = [view](const BlockPtr &block) {
                    if (auto next = as<ImageBlock>(block)) view->setBlock(next);
                };
                // Filled before the signals are connected, so nothing emitted during this first
                // fill reaches the host as an edit.
                widget->setBlock(context.block);
                QObject::connect(view, &ImageBlockView::changed, widget,
                                 [widget](std::shared_ptr<const ImageBlock> changed) {
                                     widget->host().onChanged(changed, false);
                                 });
                QObject::connect(view, &ImageBlockView::deleteRequested, widget,
                                 [widget] { widget->host().onDelete(widget->blockId()); });
                return widget;
            },
            [](const BlockRowContext &context, double) {
                // A fixed height that ignores the width and the picture's own size; the row can
                // change height once the widget knows them.
                return context.view.px(ImageBlockView::kPlaceholderHeight + 4 * ImageBlockView::kSpace);
            });
    });
    factory.add(BlockKind::callout, [] {
        return std::make_unique<WidgetBlockRowView>(
            [](const BlockRowContext &context, QWidget *parent) {
                auto *view = new CalloutBlockView;
                auto *widget = new BlockViewWidget(view, context.host, context.block->id(), parent);
                widget->holdSelects = true;
                // Gives the inner editor, not the view, since that is the widget that takes the
                // typing.
                widget->textField = [view] { return view->field()->editor(); };
                widget->apply = [view](const BlockPtr &block) {
                    if (auto next = as<CalloutBlock>(block)) view->setBlock(next);
                };
                widget->setBlock(context.block);
                QObject::connect(view, &CalloutBlockView::changed, widget,
                                 [widget](std::shared_ptr<const CalloutBlock> changed) {
                                     // The new block arrives whole and goes to the host; the
                                     // view's stored block is replaced through setBlock.
                                     widget->host().onChanged(changed, false);
                                 });
                QObject::connect(view, &CalloutBlockView::deleteRequested, widget,
                                 [widget] { widget->host().onDelete(widget->blockId()); });
                return widget;
            },
            [](const BlockRowContext &context, double) { return context.view.px(72); });
    });
    factory.add(BlockKind::code, [] {
        return std::make_unique<WidgetBlockRowView>(
            [](const BlockRowContext &context, QWidget *parent) {
                // Has no parent until the wrapper on the next line adopts it.
                auto *view = new CodeBlockView;
                auto *widget = new BlockViewWidget(view, context.host, context.block->id(), parent);
                widget->holdSelects = true;
                widget->textField = [view] { return view->field()->editor(); };
                widget->apply = [view](const BlockPtr &block) {
                    if (auto next = as<CodeBlock>(block)) view->setBlock(next);
                };
                widget->setBlock(context.block);
                QObject::connect(view, &CodeBlockView::changed, widget,
                                 [widget](std::shared_ptr<const CodeBlock> changed) {
                                     widget->host().onChanged(changed, false);
                                 });
                QObject::connect(view, &CodeBlockView::deleteRequested, widget,
                                 [widget] { widget->host().onDelete(widget->blockId()); });
                return widget;
            },
            [](const BlockRowContext &context, double) { return context.view.px(130); });
    });
    factory.add(BlockKind::unknown, [] {
        return std::make_unique<WidgetBlockRowView>(
            [](const BlockRowContext &context, QWidget *parent) {
                // Nothing is applied or connected: the view gets no block content and sends no
                // edits or deletions, so data of an unknown kind is not altered from here.
                auto *view = new InertBlockView(InertBlockView::Kind::unknown);
                auto *widget = new BlockViewWidget(view, context.host, context.block->id(), parent);
                widget->holdSelects = true;
                return widget;
            },
            [](const BlockRowContext &context, double) { return context.view.px(32); });
    });
}

} // namespace EditorBlockRowViews
