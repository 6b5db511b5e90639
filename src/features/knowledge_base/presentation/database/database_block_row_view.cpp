#include "features/knowledge_base/presentation/database/database_block_row_view.h"

#include "features/knowledge_base/presentation/database/database_table_layout.h"
#include "features/knowledge_base/presentation/database/database_texts.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// The live part: the block widget, kept in step with the editor's block and telling the editor
// when its height changed.
class DatabaseBlockRowWidget final : public BlockRowWidget {
public:
    DatabaseBlockRowWidget(DatabaseBlockPtr block, DatabaseBlockWidget::Dependencies dependencies,
                           DatabaseBlockWidget::Options options, BlockRowHost &host, QWidget *parent)
        : BlockRowWidget(parent), m_host(host), m_blockId(block->id()) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_widget = new DatabaseBlockWidget(
            std::move(block), std::move(dependencies), std::move(options),
            [this](DatabaseBlockPtr changed, bool isStructural) { m_host.onChanged(changed, isStructural); },
            this);
        column->addWidget(m_widget);
        m_widget->installEventFilter(this);
        m_widget->titleField()->installEventFilter(this);
    }
    void setBlock(const BlockPtr &block) override {
        if (auto database = std::dynamic_pointer_cast<const DatabaseBlock>(block))
            m_widget->setBlock(database);
    }
    DatabaseBlockWidget *blockWidget() const { return m_widget; }
    // A top-level block spans the page's gutter, which changes with the window's width.
    void followPageGutter(std::function<double()> inset) {
        m_inset = std::move(inset);
        m_widget->setLeftInset(m_inset());
        leaveChromeFree();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_widget->heightForWidth(width); }
    int reachPastColumn(int room) override {
        const int reach = m_widget->runsPastColumn() ? room : 0;
        m_widget->setRoomPastColumn(reach / m_widget->scale());
        return reach;
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        if (m_inset) m_widget->setLeftInset(m_inset());
        BlockRowWidget::resizeEvent(event);
        leaveChromeFree();
    }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_widget->titleField() &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            leaveChromeFree();
        // The block grew or shrank (rows added, another view): the editor measures the row again.
        if (watched == m_widget && event->type() == QEvent::LayoutRequest) m_host.requestRelayout(m_blockId);
        return BlockRowWidget::eventFilter(watched, event);
    }

private:
    // The page's add button and handle for this block lie over its top-left corner, in the
    // gutter beside the title: that corner is left to the editor, so they can be seen and pressed.
    void leaveChromeFree() {
        const QLineEdit *title = m_widget->titleField();
        const int inset = int(std::lround(m_widget->px(m_widget->leftInset())));
        const QRect corner(0, 0, inset, m_widget->mapTo(this, title->geometry().bottomLeft()).y() + 1);
        if (corner.isEmpty() || title->height() <= 0)
            clearMask();
        else
            setMask(QRegion(rect()).subtracted(corner));
    }

    BlockRowHost &m_host;
    QString m_blockId;
    DatabaseBlockWidget *m_widget = nullptr;
    std::function<double()> m_inset;
};

// The page's gutter in logical pixels; the block reaches into it only at the top level.
double insetOf(const BlockRowContext &context) {
    return context.topLevel ? context.host.leftGutter() / context.view.scale() : 0.0;
}

} // namespace

double DatabaseBlockRowView::heightForWidth(const BlockRowContext &context, double width) const {
    if (context.widget) {
        const int measured = context.widget->heightForWidth(int(width));
        if (measured > 0) return measured;
    }
    // Until the widget is made: title, bar, header and rows at their least height.
    const auto *block = dynamic_cast<const DatabaseBlock *>(context.block.get());
    const int rows = block ? int(block->rows().size()) : 0;
    return context.view.px(8 + 31 + 12 + 30 + 20 + DatabaseTableLayout::kHeaderHeight + rows * 34.0 +
                           DatabaseTableLayout::kNewRowHeight + 8);
}

void DatabaseBlockRowView::paint(QPainter &painter, const QRectF &rect,
                                 const BlockRowContext &context) const {
    const auto *block = dynamic_cast<const DatabaseBlock *>(context.block.get());
    if (!block) return;
    const auto &view = context.view;
    const DatabaseTexts texts = DatabaseTexts::of(*view.l10n());
    const QFont font = view.fontFor(view.theme().text.headlineSmall.withSize(22).withWeight(700));
    painter.setFont(font);
    painter.setPen(block->title().isEmpty() ? view.colors().textSecondary : view.colors().textPrimary);
    const double inset = view.px(insetOf(context));
    painter.drawText(QRectF(rect.left() + inset, rect.top() + view.px(8), rect.width() - inset, view.px(31)),
                     Qt::AlignVCenter | Qt::AlignLeft,
                     block->title().isEmpty() ? texts.titleHint : block->title());
}

BlockRowWidget *DatabaseBlockRowView::createWidget(const BlockRowContext &context, QWidget *parent) const {
    auto block = std::dynamic_pointer_cast<const DatabaseBlock>(context.block);
    if (!block) return nullptr;
    const QString id = block->id();
    DatabaseBlockWidget::Options options{
        .ownerPageId = m_dependencies.ownerPageId ? m_dependencies.ownerPageId() : QString(),
        // A top-level block spans the page's gutter: its parts sit behind it, and the table
        // draws its row gutter there. Nested blocks sit inside their list.
        .leftInset = insetOf(context)};
    if (context.topLevel) {
        if (m_dependencies.insertEmptyBlockAbove)
            options.onEnterAtTitleStart = [insert = m_dependencies.insertEmptyBlockAbove, id] { insert(id); };
        if (m_dependencies.removeEmptyBlockAbove)
            options.onBackspaceAtTitleStart = [remove = m_dependencies.removeEmptyBlockAbove, id] {
                remove(id);
            };
    }
    // The editor scrolls its page itself; a drag in the block moves that page.
    if (auto *editor = qobject_cast<KnowledgeBlockEditorView *>(parent)) {
        QPointer<KnowledgeBlockEditorView> page(editor);
        options.page = DbPageScroller{.viewport = editor, .scrollBy = [page](double delta) -> double {
                                          if (!page) return 0;
                                          const double before = page->scrollOffset();
                                          page->scrollTo(before + delta);
                                          return page->scrollOffset() - before;
                                      }};
    }
    auto *row = new DatabaseBlockRowWidget(block,
                                           {.pages = m_dependencies.pages,
                                            .settings = m_dependencies.settings,
                                            .clock = m_dependencies.clock,
                                            .dialogs = m_dependencies.dialogs,
                                            .pageStates = m_dependencies.pageStates},
                                           std::move(options), context.host, parent);
    if (context.topLevel) {
        const KitWidget &view = context.view;
        BlockRowHost &host = context.host;
        row->followPageGutter([&view, &host] { return host.leftGutter() / view.scale(); });
    }
    return row;
}
