// Gallery scenes of the knowledge page editor: a rich page, a hidden title, a live block with its
// selection, an unreadable page, and both headers.
#include "gallery.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_header.h"
#include "shared/widgets/ui_scope.h"

#include <QVBoxLayout>

namespace {

BlockPtr text(const QWidget *context, const char *english, const char *russian,
              TextBlockType type = TextBlockType::paragraph, TextMarks marks = {}, bool checked = false) {
    return TextBlock::create(Gallery::sample(context, english, russian),
                             {.type = type, .checked = checked, .marks = std::move(marks)});
}

DocumentPtr richPage(const QWidget *c, bool showTitle) {
    using T = TextBlockType;
    const TextMarks marks{{0, 4, TextMarkType::bold, std::nullopt},
                          {6, 12, TextMarkType::italic, std::nullopt},
                          {14, 20, TextMarkType::link, QStringLiteral("https://example.org")},
                          {22, 27, TextMarkType::code, std::nullopt}};
    return EditorDocument::create(
        {text(c, "Weekly review", "Обзор недели", T::heading1),
         text(c, "Bold, italic, linked, coded and plain words.",
              "Жирн, курсив, ссылка, кодик и простые слова.", T::paragraph, marks),
         text(c, "Goals", "Цели", T::heading2),
         text(c, "Ship the editor", "Выпустить редактор", T::checkbox, {}, true),
         text(c, "Write the notes", "Написать заметки", T::checkbox),
         text(c, "Bullet item", "Пункт списка", T::bulletList),
         text(c, "Numbered item", "Нумерованный пункт", T::numberedList),
         text(c, "Numbered item", "Нумерованный пункт", T::numberedList),
         text(c, "A quote worth keeping.", "Цитата, которую стоит сохранить.", T::quote),
         DividerBlock::create(),
         ToggleBlock::create({text(c, "Inside the toggle", "Внутри переключателя")}, true, std::nullopt,
                             Gallery::sample(c, "Details", "Подробности")),
         ColumnContainerBlock::fromTwoBlocks(text(c, "Left column", "Левая колонка"),
                                             text(c, "Right column", "Правая колонка")),
         PageRefBlock::create(std::nullopt, newBlockId(), Gallery::sample(c, "Sub-page", "Подстраница"),
                              std::nullopt),
         text(c, "", "")},
        {.showTitle = showTitle});
}

// A header over the editor, as the page lays them out.
QWidget *editorScene(UiScope &scope, bool compact,
                     const std::function<void(KnowledgeBlockEditorView &)> &setUp) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    KnowledgeEditorHeader *header =
        compact ? static_cast<KnowledgeEditorHeader *>(new MobileKnowledgeEditorHeader)
                : new DesktopKnowledgeEditorHeader;
    header->setTitle(Gallery::sample(&scope, "Weekly review", "Обзор недели"));
    header->setFavorite(true);
    auto *view = new KnowledgeBlockEditorView(Gallery::clock());
    layout->addWidget(header);
    layout->addWidget(view, 1);
    scope.setContent(page);
    setUp(*view);
    view->setFocus();
    return page;
}

Gallery::Scene scene(const char *name, QSize size, bool compact,
                     std::function<void(KnowledgeBlockEditorView &)> setUp) {
    return {QString::fromLatin1(name), size,
            [compact, setUp](UiScope &scope) { editorScene(scope, compact, setUp); }};
}

const bool kRegistered = Gallery::addScenes({
    scene("knowledge-editor-rich", {1000, 900}, false,
          [](KnowledgeBlockEditorView &view) {
              view.open(richPage(&view, true), Gallery::sample(&view, "Weekly review", "Обзор недели"));
          }),
    scene("knowledge-editor-compact", {420, 860}, true,
          [](KnowledgeBlockEditorView &view) {
              view.open(richPage(&view, true), Gallery::sample(&view, "Weekly review", "Обзор недели"));
          }),
    scene("knowledge-editor-title-hidden", {1000, 500}, false,
          [](KnowledgeBlockEditorView &view) { view.open(richPage(&view, false), QString()); }),
    scene("knowledge-editor-live-selection", {1000, 420}, false,
          [](KnowledgeBlockEditorView &view) {
              view.open(richPage(&view, true), Gallery::sample(&view, "Weekly review", "Обзор недели"));
              const QString id = view.state().document()->blocks().at(1)->id();
              view.state().activateBlock(id, 0);
              view.state().liveController()->setSelection(5, 18);
          }),
    scene("knowledge-editor-empty-live", {1000, 300}, false,
          [](KnowledgeBlockEditorView &view) {
              view.open(QString(), QString());
              view.state().activateBlock(view.state().document()->blocks().first()->id(), 0);
          }),
    scene("knowledge-editor-unreadable", {1000, 300}, false,
          [](KnowledgeBlockEditorView &view) {
              view.open(QStringLiteral(R"({"blocks":{"not":"a list"}})"), QString());
          }),
});

} // namespace
