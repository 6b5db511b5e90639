// Gallery scenes of the knowledge page editor: a rich page, a hidden title, a live block with its
// selection, an unreadable page, both headers, and the pointer's work: a band selection, a block
// dragged to a gap and beside another block, the block menu, the chrome of blocks inside a
// toggle and columns, toggles and a hovered column divider, selected text carried to a drop
// caret, and a code block.
#include "gallery.h"

#include "core/clock/manual_clock.h"
#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/code_block.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/divider_block.h"
#include "features/knowledge_base/domain/document/page_ref_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "features/knowledge_base/presentation/editor/block_row_view_factory.h"
#include "features/knowledge_base/presentation/editor/blocks/editor_block_row_views.h"
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"
#include "features/knowledge_base/presentation/editor/editor_text_drag.h"
#include "features/knowledge_base/presentation/editor/knowledge_block_editor_view.h"
#include "features/knowledge_base/presentation/editor/tools/slash_command_ribbon.h"
#include "features/knowledge_base/presentation/pages/knowledge_editor_header.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// Opens sample documents in a KnowledgeBlockEditorView and drives the view to the state each scene
// shows. scene() wraps a set-up function, and editorScene() calls it once the view stands in a
// page under its header. Scenes that use the pointer call settle() first, then find their points
// with helpers that make a block live for a moment to read its caret, and send events through
// pointer(). beside() and textOf() leave no block live, so a scene that wants one must activate it
// after using them. Drags are never released, which keeps them visible in the picture.
BlockPtr text(const QWidget *context, const char *english, const char *russian,
              TextBlockType type = TextBlockType::paragraph, TextMarks marks = {}, bool checked = false) {
    return TextBlock::create(Gallery::sample(context, english, russian),
                             {.type = type, .checked = checked, .marks = std::move(marks)});
}

// Scenes address these blocks by position: 1 is the paragraph with marks, 2 the "Goals" heading, 3
// and 4 the checkboxes, 5 the bullet and 6 the first numbered item. A block inserted near the top
// would shift what they point at.
DocumentPtr richPage(const QWidget *c, bool showTitle) {
    using T = TextBlockType;
    // Each range runs from its first character to the one after its last: 6 to 12 is "italic" in
    // the English text. The Russian words have the same lengths in the same order, so one set of
    // ranges fits both languages. Changing a word in either text means checking the offsets in
    // both.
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

// A toggle and two columns, each holding blocks with chrome of their own.
DocumentPtr nestedPage(const QWidget *c) {
    using T = TextBlockType;
    // The toggle is block 1 and the columns are block 2, and the nested scenes build their paths
    // from these numbers.
    return EditorDocument::create(
        {text(c, "Plans", "Планы", T::heading2),
         ToggleBlock::create({text(c, "First step", "Первый шаг"), text(c, "Second step", "Второй шаг")},
                             true, QStringLiteral("steps"), Gallery::sample(c, "Steps", "Шаги")),
         ColumnContainerBlock::create(
             std::nullopt,
             {LayoutColumn(std::nullopt, {text(c, "Left column", "Левая колонка"),
                                          text(c, "Another line", "Ещё строка", T::bulletList)}),
              LayoutColumn(std::nullopt, {text(c, "Right column", "Правая колонка", T::heading3),
                                          text(c, "More words here", "Ещё немного слов")})}),
         text(c, "", "")});
}

// Where the text of a block at any depth starts, its first line's middle.
QPointF textOf(KnowledgeBlockEditorView &view, const BlockPath &path) {
    const BlockPtr block = BlockTree::blockAt(*view.state().document(), path);
    // A path that leads nowhere gives the point (0, 0), the same answer as when there is no caret.
    if (!block) return {};
    // The caret serves as a ruler: the block is made live at offset 0, the caret's rectangle is
    // copied, and the block is let go again. Callers therefore find no live block afterwards.
    view.state().activateBlock(block->id(), 0);
    const auto caret = view.caretRect();
    view.state().deactivate();
    // The 12 to the right moves the point off the text's edge and onto its first letters.
    return caret ? QPointF(caret->left() + 12, caret->center().y()) : QPointF();
}

// A header over the editor, as the page lays them out.
QWidget *editorScene(UiScope &scope, bool compact,
                     const std::function<void(KnowledgeBlockEditorView &)> &setUp) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The two branches have different pointer types, and the conditional operator needs one of
    // them cast to the common base; the other then converts by itself.
    KnowledgeEditorHeader *header =
        compact ? static_cast<KnowledgeEditorHeader *>(new MobileKnowledgeEditorHeader)
                : new DesktopKnowledgeEditorHeader;
    header->setTitle(Gallery::sample(&scope, "Weekly review", "Обзор недели"));
    header->setFavorite(true);
    auto *view = new KnowledgeBlockEditorView(Gallery::clock());
    layout->addWidget(header);
    // The stretch factor gives the view all the height the header does not take.
    layout->addWidget(view, 1);
    scope.setContent(page);
    // Runs only after the page is in the scope, because set-up functions read positions and use
    // the view's window. The call is immediate, so a set-up function may refer to local variables
    // of its caller.
    setUp(*view);
    // Focus comes last, after the set-up has opened its document.
    view->setFocus();
    return page;
}

// The pointer as a user moves it: `buttons` held, or none for a hover.
void pointer(KnowledgeBlockEditorView &view, QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    // Qt separates the button that caused an event from those held during it. A move has no
    // causing button, so a drag shows only in `buttons`.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view.mapToGlobal(at), button, buttons, {});
    QCoreApplication::sendEvent(&view, &event);
}

// The view laid out at its size in the page, so the pointer can find its rows.
void settle(KnowledgeBlockEditorView &view) {
    // Activating the layout gives the view its size now instead of on a later pass of the event
    // loop.
    if (auto *page = view.parentWidget(); page && page->layout()) page->layout()->activate();
    // repaint() draws at once, where update() would wait for the event loop.
    view.repaint();
}

// The point on the page beside row `index`'s text, `fraction` of the way down the row.
QPointF beside(KnowledgeBlockEditorView &view, int index, double fraction, double x) {
    auto &layout = view.documentLayout();
    // The index must be that of an existing top-level block; blocks inside toggles and columns are
    // reached through textOf() instead.
    const QString id = view.state().document()->blocks().at(index)->id();
    view.state().activateBlock(id, 0);
    const auto caret = view.caretRect();
    view.state().deactivate();
    if (!caret) return {};
    // The height is the distance between two neighbouring row tops, so the layout's own origin
    // cancels out. The position on screen comes from the caret instead.
    const double rowHeight = layout.rowTop(index + 1) - layout.rowTop(index);
    // The caret sits in the first line, a row gap below the row's top.
    const double rowTop = caret->top() - view.scale() * 6;
    // A fraction of 0 is the row's top and 1 its bottom. With a row top at 100 and a height of 40,
    // 0.5 gives y 120. The x is passed through as it is.
    return QPointF(x, rowTop + rowHeight * fraction);
}

// Picks up row `from` by its handle and carries it to `to`, leaving the button down. The caller
// works out `to` before this function's own settle() runs, so a caller that uses beside() has to
// settle the view itself first.
void dragHandle(KnowledgeBlockEditorView &view, int from, QPointF to) {
    settle(view);
    // The pointer goes over the row before its handle's rectangle is read, as it would when a user
    // reaches for the handle.
    pointer(view, QEvent::MouseMove, beside(view, from, 0.5, view.width() / 2.0), Qt::NoButton);
    const QPointF grip = view.chrome().handleRect(from).center();
    pointer(view, QEvent::MouseButtonPress, grip, Qt::LeftButton);
    // The halfway point splits the way into two moves, so the drag does not jump from press to
    // target in one event.
    pointer(view, QEvent::MouseMove, (grip + to) / 2, Qt::LeftButton);
    pointer(view, QEvent::MouseMove, to, Qt::LeftButton);
    // The drop line and the dimmed handle fade in from their first frame.
    Gallery::advance(view.window(), std::chrono::milliseconds(300));
}

Gallery::Scene scene(const char *name, QSize size, bool compact,
                     std::function<void(KnowledgeBlockEditorView &)> setUp) {
    // The set-up function is captured by value because the scene runs long after this call has
    // returned.
    return {QString::fromLatin1(name), size,
            [compact, setUp](UiScope &scope) { editorScene(scope, compact, setUp); }};
}

// Entries made by scene() need only the view. The last one is written out in full because it also
// adds widgets to the page around the view.
const bool kKnowledgeEditorScenesRegistered = Gallery::addScenes({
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
              // liveController() on the next line works on the live block, so the paragraph has to
              // be activated first.
              view.state().activateBlock(id, 0);
              // The range 5 to 18 starts at the space before "italic" and ends inside "linked", so
              // the selection covers one mark whole and cuts through another.
              view.state().liveController()->setSelection(5, 18);
          }),
    scene("knowledge-editor-empty-live", {1000, 300}, false,
          [](KnowledgeBlockEditorView &view) {
              view.open(QString(), QString());
              view.state().activateBlock(view.state().document()->blocks().first()->id(), 0);
          }),
    scene("knowledge-editor-band", {1000, 700}, false,
          [](KnowledgeBlockEditorView &view) {
              view.open(richPage(&view, true), Gallery::sample(&view, "Weekly review", "Обзор недели"));
              settle(view);
              // From the margin left of the blocks, down across four rows.
              const QPointF start = beside(view, 2, 0.3, 20);
              // The band starts at x 20 in row 2 and passes through a point 200 to the right and
              // 20 down. It ends in row 5, so it touches rows 2, 3, 4 and 5. The button stays
              // down, which keeps the band on the page.
              pointer(view, QEvent::MouseButtonPress, start, Qt::LeftButton);
              pointer(view, QEvent::MouseMove, start + QPointF(200, 20), Qt::LeftButton);
              pointer(view, QEvent::MouseMove, beside(view, 5, 0.6, 320), Qt::LeftButton);
              // The first selected row's chrome fades in from its first frame.
              Gallery::advance(view.window(), std::chrono::milliseconds(300));
          }),
    scene("knowledge-editor-drag", {1000, 700}, false,
          [](KnowledgeBlockEditorView &view) {
              view.open(richPage(&view, true), Gallery::sample(&view, "Weekly review", "Обзор недели"));
              settle(view);
              // The target is 0.8 of the way down row 6, well past its middle, so it points to the
              // gap below that row and not the one above.
              dragHandle(view, 3, beside(view, 6, 0.8, view.width() / 2.0));
          }),
    scene("knowledge-editor-drag-edge", {1000, 700}, false,
          [](KnowledgeBlockEditorView &view) {
              view.open(richPage(&view, true), Gallery::sample(&view, "Weekly review", "Обзор недели"));
              settle(view);
              // Over the left edge strip of another block: the two would stand side by side.
              view.state().activateBlock(view.state().document()->blocks().at(5)->id(), 0);
              // The left edge of the text is read from the caret while the block is live, so the
              // value must be taken before deactivate().
              const double textLeft = view.caretRect()->left();
              view.state().deactivate();
              // Half the row's height keeps the pointer away from the gaps above and below, and 10
              // past the text's start keeps it near the left edge. Together they select the side
              // and not a gap.
              dragHandle(view, 3, beside(view, 5, 0.5, textLeft + 10));
          }),
    scene("knowledge-editor-block-menu", {1000, 500}, false,
          [](KnowledgeBlockEditorView &view) {
              view.open(richPage(&view, true), Gallery::sample(&view, "Weekly review", "Обзор недели"));
              settle(view);
              // The row is hovered first, then its menu is opened by a direct call and not by a
              // click on the handle.
              pointer(view, QEvent::MouseMove, beside(view, 1, 0.5, view.width() / 2.0), Qt::NoButton);
              view.chrome().openBlockMenu(1);
              Gallery::advance(view.window(), std::chrono::milliseconds(300));
          }),
    scene("knowledge-editor-nested-chrome", {1000, 420}, false,
          [](KnowledgeBlockEditorView &view) {
              view.open(nestedPage(&view), Gallery::sample(&view, "Project", "Проект"));
              // Nested positions come from textOf(), which needs the view laid out before it can
              // read a caret.
              settle(view);
              // Over the right column's heading: its own add button and handle, between the columns.
              pointer(view, QEvent::MouseMove, textOf(view, BlockPath(2, {BlockStep{1, 0}})), Qt::NoButton);
              Gallery::advance(view.window(), std::chrono::milliseconds(300));
          }),
    scene("knowledge-editor-nested-drag", {1000, 420}, false,
          [](KnowledgeBlockEditorView &view) {
              view.open(nestedPage(&view), Gallery::sample(&view, "Project", "Проект"));
              settle(view);
              // The toggle's second step picked up by its handle, over the left column's last line.
              const BlockPath step(1, {BlockStep{0, 1}});
              // A path gives the top-level block, then a group within it and a position in that
              // group. Here 1 is the toggle, and group 0, position 1 is "Second step". In the
              // target below, 2 is the columns block, and column 0, position 1 is "Another line".
              pointer(view, QEvent::MouseMove, textOf(view, step), Qt::NoButton);
              const QPointF grip = view.chrome().handleRect(step).center();
              // Both points are worked out before the press, since textOf() activates and releases
              // a block and would otherwise do so in the middle of the drag. The extra 2 downwards
              // puts the target in the lower half of the line.
              const QPointF to = textOf(view, BlockPath(2, {BlockStep{0, 1}})) + QPointF(40, 2);
              pointer(view, QEvent::MouseButtonPress, grip, Qt::LeftButton);
              pointer(view, QEvent::MouseMove, (grip + to) / 2, Qt::LeftButton);
              pointer(view, QEvent::MouseMove, to, Qt::LeftButton);
              Gallery::advance(view.window(), std::chrono::milliseconds(300));
          }),
    scene("knowledge-editor-toggles", {1000, 520}, false,
          [](KnowledgeBlockEditorView &view) {
              const auto &c = view;
              // The toggles cover three cases: open with a long title and a child, closed with a
              // hidden child, and open with neither title nor child. The columns come fourth, at
              // index 3, which the code below relies on.
              view.open(
                  EditorDocument::create(
                      {ToggleBlock::create(
                           {text(&c, "Inside the open toggle", "Внутри открытого переключателя")}, true,
                           std::nullopt,
                           Gallery::sample(&c,
                                           "An open toggle whose title runs long enough "
                                           "to wrap onto a second line of the column",
                                           "Открытый переключатель, заголовок которого так "
                                           "длинен, что переносится на вторую строку колонки")),
                       ToggleBlock::create({text(&c, "Hidden", "Скрыто")}, false, std::nullopt,
                                           Gallery::sample(&c, "A closed toggle", "Закрытый переключатель")),
                       ToggleBlock::create({}, true, std::nullopt, QString()),
                       ColumnContainerBlock::fromTwoBlocks(text(&c, "Left column", "Левая колонка"),
                                                           text(&c, "Right column", "Правая колонка")),
                       text(&c, "", "")}),
                  Gallery::sample(&view, "Toggles", "Переключатели"));
              settle(view);
              // The pointer over the divider between the columns, its line grown.
              const auto *columns = view.state().document()->blocks().at(3)->as<ColumnContainerBlock>();
              const auto &row = view.documentLayout().row(3);
              // The first block of the left column is made live so that its caret gives the left
              // edge of the text and the height of a line.
              view.state().activateBlock(columns->columns().first().blocks().first()->id(), 0);
              const QRectF caret = *view.caretRect();
              view.state().deactivate();
              // If the row has no columns or no divider, the pointer is not moved and the picture
              // simply shows no grown line.
              if (!row.columns.isEmpty() && !row.columns.first().dividerLefts.isEmpty()) {
                  // The divider's position is added to the text's left edge to get a point in the
                  // view. The 12 more moves it from the divider's left side into its strip.
                  const QPointF divider(caret.left() + row.columns.first().dividerLefts.first() + 12,
                                        caret.center().y());
                  pointer(view, QEvent::MouseMove, divider, Qt::NoButton);
              }
              Gallery::advance(view.window(), std::chrono::milliseconds(200));
          }),
    scene("knowledge-editor-text-drag", {1000, 420}, false,
          [](KnowledgeBlockEditorView &view) {
              view.open(richPage(&view, true), Gallery::sample(&view, "Weekly review", "Обзор недели"));
              settle(view);
              // "italic" of the second line carried into the checklist's first item.
              const auto &blocks = view.state().document()->blocks();
              const QString source = blocks.at(1)->id();
              const QString target = blocks.at(4)->id();
              // Unlike beside(), this helper leaves the block it measured live, so the source has
              // to be activated again before its text is selected.
              const auto caretAt = [&](const QString &id, int offset) {
                  view.state().activateBlock(id, offset);
                  return view.caretRect()->center();
              };
              // The middle between the carets at offsets 7 and 8 lies on the second letter of
              // "italic". A press there falls inside the selection 6 to 12, which is what starts a
              // text drag and not a new selection.
              const QPointF press = (caretAt(source, 7) + caretAt(source, 8)) / 2;
              // Offset 5 in the English text "Write the notes" is just after "Write", so the drop
              // caret stands inside the line.
              const QPointF drop = caretAt(target, 5);
              view.state().activateBlock(source, 6);
              view.state().liveController()->setSelection(6, 12);
              pointer(view, QEvent::MouseButtonPress, press, Qt::LeftButton);
              pointer(view, QEvent::MouseMove, (press + drop) / 2, Qt::LeftButton);
              // With no release the text is only carried; the document keeps its words where they
              // were.
              pointer(view, QEvent::MouseMove, drop, Qt::LeftButton);
          }),
    // A code block as the page shows it, its panel dark whatever the look.
    scene("knowledge-editor-code", {1000, 420}, false,
          [](KnowledgeBlockEditorView &view) {
              // The factory is first completed with the editor's own row views and then moved into
              // the view, so it cannot be used here afterwards. This happens before open(), so the
              // code block's row is made with those views.
              auto factory = BlockRowViewFactory::standard();
              EditorBlockRowViews::registerInto(factory, nullptr);
              view.setBlockRowViews(std::move(factory));
              view.open(EditorDocument::create(
                            {text(&view, "A snippet", "Пример", TextBlockType::heading2),
                             CodeBlock::create(
                                 std::nullopt,
                                 QStringLiteral("function greet(name) {\n  return `Hello, ${name}`;\n}"),
                                 QStringLiteral("javascript")),
                             text(&view, "Words after the code.", "Слова после кода.")}),
                        Gallery::sample(&view, "Weekly review", "Обзор недели"));
          }),
    scene("knowledge-editor-unreadable", {1000, 300}, false,
          [](KnowledgeBlockEditorView &view) {
              // The string is valid JSON, so the parsing succeeds and it is the shape that is
              // wrong: "blocks" holds an object where a list belongs.
              view.open(QStringLiteral(R"({"blocks":{"not":"a list"}})"), QString());
          }),
    // A narrow window with an on-screen keyboard up: the strip of commands rides on it. The
    // keyboard is a plain panel standing for the one a touch screen would raise.
    {QStringLiteral("knowledge-slash-ribbon"),
     {420, 760},
     [](UiScope &scope) {
         // editorScene() returns only the page, so the set-up function passes the view out through
         // this pointer. It is filled before editorScene() returns.
         KnowledgeBlockEditorView *editor = nullptr;
         QWidget *page = editorScene(scope, true, [&editor](KnowledgeBlockEditorView &view) {
             editor = &view;
             view.open(richPage(&view, true), Gallery::sample(&view, "Weekly review", "Обзор недели"));
             view.state().activateBlock(view.state().document()->blocks().at(1)->id(), 4);
         });
         constexpr double kKeyboard = 260;
         auto *keyboard = new QWidget;
         keyboard->setAutoFillBackground(true);
         QPalette palette = keyboard->palette();
         palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x88));
         keyboard->setPalette(palette);
         // The height is scaled like the editor and rounded because a widget's height is a whole
         // number: 260 at scale 1, 390 at scale 1.5.
         keyboard->setFixedHeight(qRound(kKeyboard * editor->scale()));
         // Added below the view, the panel takes its height from the view, the one item with a
         // stretch factor.
         page->layout()->addWidget(keyboard);
         keyboard->show();
         // The heights have to be settled before the ribbon is placed from the host's height
         // below.
         page->layout()->activate();
         auto *ribbon = new SlashCommandRibbon;
         OverlayHost *host = OverlayHost::of(editor);
         host->insert(ribbon);
         ribbon->setCatalogue(false, Gallery::isRussian(&scope));
         // The ribbon's bottom is set to the keyboard's top: with a host 760 high at scale 1 that
         // is 760 - 260 = 500. The same constant sizes the panel, so the two edges stay together.
         ribbon->setBottom(host->height() - kKeyboard * editor->scale());
     }},
});

} // namespace
