#include "features/knowledge_base/presentation/database/database_block_row_view.h"

#include "features/knowledge_base/presentation/database/database_table_layout.h"
#include "features/knowledge_base/presentation/database/database_texts.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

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
    }
    void setBlock(const BlockPtr &block) override {
        if (auto database = std::dynamic_pointer_cast<const DatabaseBlock>(block))
            m_widget->setBlock(database);
    }
    DatabaseBlockWidget *blockWidget() const { return m_widget; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return m_widget->heightForWidth(width); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The block grew or shrank (rows added, another view): the editor measures the row again.
        if (watched == m_widget && event->type() == QEvent::LayoutRequest) m_host.requestRelayout(m_blockId);
        return BlockRowWidget::eventFilter(watched, event);
    }

private:
    BlockRowHost &m_host;
    QString m_blockId;
    DatabaseBlockWidget *m_widget = nullptr;
};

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
    painter.drawText(QRectF(rect.left(), rect.top() + view.px(8), rect.width(), view.px(31)),
                     Qt::AlignVCenter | Qt::AlignLeft,
                     block->title().isEmpty() ? texts.titleHint : block->title());
}

BlockRowWidget *DatabaseBlockRowView::createWidget(const BlockRowContext &context, QWidget *parent) const {
    auto block = std::dynamic_pointer_cast<const DatabaseBlock>(context.block);
    if (!block) return nullptr;
    const QString id = block->id();
    DatabaseBlockWidget::Options options{
        .ownerPageId = m_dependencies.ownerPageId ? m_dependencies.ownerPageId() : QString(),
        // The editor lays the widget over the content column, which already sits behind the
        // page's gutter; the table keeps its own least gutter for the row handles.
        .leftInset = 0.0};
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
    return new DatabaseBlockRowWidget(block,
                                      {.pages = m_dependencies.pages,
                                       .settings = m_dependencies.settings,
                                       .clock = m_dependencies.clock,
                                       .dialogs = m_dependencies.dialogs,
                                       .pageStates = m_dependencies.pageStates},
                                      std::move(options), context.host, parent);
}
