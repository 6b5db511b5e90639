#pragma once

#include "features/knowledge_base/presentation/database/database_block_widget.h"
#include "features/knowledge_base/presentation/editor/block_row_view.h"

#include <functional>

// The database block in the editor: painted as a plain summary while far from the viewport, and
// a `DatabaseBlockWidget` over its row while near it. Its changes reach the editor through the
// host, so they are saved, undone and synced like any other edit.
class DatabaseBlockRowView final : public BlockRowView {
public:
    struct Dependencies {
        ChildPageActions &pages;
        SettingsBloc *settings = nullptr;
        Clock &clock;
        DbDialogFactory &dialogs;
        DatabaseBlockWidget::PageStateQuery pageStates;
        // The page that holds the blocks: its id, asked when a widget is made.
        std::function<QString()> ownerPageId;
        // Enter and Backspace at the start of a top-level block's title.
        std::function<void(const QString &blockId)> insertEmptyBlockAbove;
        std::function<void(const QString &blockId)> removeEmptyBlockAbove;
    };

    explicit DatabaseBlockRowView(Dependencies dependencies) : m_dependencies(std::move(dependencies)) {}

    double heightForWidth(const BlockRowContext &context, double width) const override;
    void paint(QPainter &painter, const QRectF &rect, const BlockRowContext &context) const override;
    WidgetPolicy widgetPolicy(const BlockRowContext &) const override { return WidgetPolicy::whileVisible; }
    BlockRowWidget *createWidget(const BlockRowContext &context, QWidget *parent) const override;

private:
    Dependencies m_dependencies;
};
