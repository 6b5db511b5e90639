// Gallery scenes of the editor's block views and tools: tables and their menus, pictures,
// callouts, code, the toolbar, the link dialog, the slash menu, the selection bar and the
// delete confirmation.
#include "gallery.h"

#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/code_block.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/presentation/details/knowledge_details_menu.h"
#include "features/knowledge_base/presentation/details/knowledge_details_texts.h"
#include "features/knowledge_base/presentation/editor/blocks/callout_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/code_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/inert_block_view.h"
#include "features/knowledge_base/presentation/editor/blocks/plain_block_text_field.h"
#include "features/knowledge_base/presentation/editor/blocks/simple_table_view.h"
#include "features/knowledge_base/presentation/editor/dialogs/link_dialog.h"
#include "features/knowledge_base/presentation/editor/tools/formatting_toolbar.h"
#include "features/knowledge_base/presentation/editor/tools/selection_bar.h"
#include "features/knowledge_base/presentation/editor/tools/slash_command_menu.h"
#include "features/knowledge_base/presentation/editor/tools/slash_menu_state.h"
#include "shared/widgets/overlays/anchored_menu.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/fake_file_dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Registers named scenes with the gallery, each with a size and a function that fills the UiScope
// it is handed. The functions share column(), which stacks widgets on a page and puts that page in
// the scope, and tableScene(), which does the same for a single table. Where a state depends on
// the pointer, a scene first advances the window, then reads a rectangle from the view and sends
// mouse events to its centre, so the order of these steps matters. Menus, bars and dialogs are
// laid over a page rather than placed in its layout.
QWidget *column(UiScope &scope, const QList<QWidget *> &children) {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // These margins also fix the origin for the overlay scenes: the first child starts at (40,
    // 24), the point the slash menus are anchored to.
    layout->setContentsMargins(40, 24, 40, 24);
    layout->setSpacing(0);
    // The layout already belongs to the page, so adding a child makes the page its parent, and the
    // child is deleted with it.
    for (QWidget *child : children)
        layout->addWidget(child);
    // The stretch takes up the spare height, so the children gather at the top instead of being
    // spread over the window.
    layout->addStretch(1);
    scope.setContent(page);
    return page;
}

// The event is delivered before the call returns, so a scene can read the view's new state on its
// next line. It reports no held buttons, even when it follows a press.
void sendMove(QWidget *target, QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

// Qt's buttons() describes the state after the event: a press already includes the left button,
// while a release no longer does. That is why the two types need different values here.
void sendButton(QWidget *target, QEvent::Type type, QPointF at) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Builds three rows of three cells, with one number per column in the list after them. The last
// row's first cell holds a line break, so the scenes also show a row with two lines of text. The
// two flags pass straight through, which lets one table serve both the plain and the header
// scenes.
std::shared_ptr<const TableBlock> sampleTable(const QWidget *c, bool headerRow, bool headerColumn) {
    const auto s = [c](const char *en, const char *ru) { return Gallery::sample(c, en, ru); };
    return TableBlock::create(
        {{s("Task", "Задача"), s("Owner", "Ответственный"), s("Due", "Срок")},
         {s("Draft the plan", "Черновик плана"), s("Anna", "Анна"), s("Mon", "Пн")},
         {s("Review\nand send", "Проверить\nи отправить"), s("Ivan", "Иван"), s("Wed", "Ср")}},
        {200, 160, 120}, QStringLiteral("t"), headerRow, headerColumn);
}

// Returns the view because scenes with a pointer need it for its rectangles and as the target of
// their events. The page from column() is its parent, so the caller must not delete it.
SimpleTableView *tableScene(UiScope &scope, std::shared_ptr<const TableBlock> table) {
    auto *view = new SimpleTableView(std::move(table));
    column(scope, {view});
    return view;
}

// Makes the picture in memory, so the scene needs no file: a gradient is painted, encoded as PNG
// and turned into base64 text, the form ImageBlock is given here.
QString samplePicture() {
    QImage image(1200, 600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1200, 600);
    gradient.setColorAt(0, QColor(0x4F, 0x8C, 0xFF));
    gradient.setColorAt(1, QColor(0xFF, 0x9F, 0x43));
    // A new QImage of this size starts with undefined pixels, so the fill has to cover the whole
    // rectangle.
    painter.fillRect(image.rect(), gradient);
    // Painting must be finished before the image is saved below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Base64 consists of ASCII characters only, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(bytes.toBase64());
}

bool russian(const QWidget *c) {
    return Gallery::isRussian(c);
}

// The value is not read here; the constant exists for its initialiser, which runs during static
// initialisation. No QApplication can be counted on at that time, so the list holds functions and
// creates no widget until one of them is called.
const bool kKnowledgeBlockScenesRegistered = Gallery::addScenes({
    {QStringLiteral("knowledge-table-plain"),
     {900, 260},
     [](UiScope &scope) { tableScene(scope, sampleTable(&scope, false, false)); }},
    {QStringLiteral("knowledge-table-headers"),
     {900, 260},
     [](UiScope &scope) { tableScene(scope, sampleTable(&scope, true, true)); }},
    {QStringLiteral("knowledge-table-hovered"),
     {900, 260},
     [](UiScope &scope) {
         auto *view = tableScene(scope, sampleTable(&scope, true, false));
         // The step comes before cellRect() and rowHandleRect() are read, since both depend on how
         // the table is laid out.
         Gallery::advance(scope.window(), 16ms);
         // The pointer enters a cell of row 1 before it goes to that row's handle, as a hand
         // would. The second move decides the final hover state.
         sendMove(view, view->cellRect({1, 1}).center());
         sendMove(view, view->rowHandleRect(1).center());
     }},
    {QStringLiteral("knowledge-table-column-drag"),
     {900, 260},
     [](UiScope &scope) {
         auto *view = tableScene(scope, sampleTable(&scope, false, false));
         Gallery::advance(scope.window(), 16ms);
         // The start is read once and kept, so the hover, the press and the first drag step share
         // one point whatever the view does in between.
         const QPointF from = view->columnHandleRect(2).center();
         sendMove(view, from);
         sendButton(view, QEvent::MouseButtonPress, from);
         // A short move of 10 to the left comes before the jump from column 2 to column 0, so the
         // drag arrives in more than one step. No release follows, which leaves the drag under way
         // in the picture.
         sendMove(view, from - QPointF(10, 0));
         sendMove(view, view->columnHandleRect(0).center());
     }},
    {QStringLiteral("knowledge-table-wide-scrolled"),
     {900, 260},
     [](UiScope &scope) {
         const auto s = [&scope](const char *en, const char *ru) { return Gallery::sample(&scope, en, ru); };
         // The six column numbers add up to 1020, while a 900 wide window has 820 left between the
         // two margins of 40, so the table is too wide to show whole.
         auto *view = tableScene(
             scope,
             TableBlock::create({{s("Week", "Неделя"), s("Plan", "План"), s("Owner", "Ответственный"),
                                  s("Status", "Статус"), s("Notes", "Заметки"), s("Due", "Срок")},
                                 {s("1", "1"), s("Outline", "Набросок"), s("Anna", "Анна"),
                                  s("Done", "Готово"), s("Sent to review", "Отправлено"), s("Mon", "Пн")},
                                 {s("2", "2"), s("Draft", "Черновик"), s("Ivan", "Иван"),
                                  s("Open", "Открыто"), QString(), s("Fri", "Пт")}},
                                {120, 200, 180, 160, 220, 140}, QStringLiteral("t"), true, false));
         Gallery::advance(scope.window(), 16ms);
         // Tab walked to the far end: the lines scrolled under the fixed delete button.
         view->focusCell({2, 4});
         // Cells are given as row, then column. Focus is in {2, 4}, the empty cell of the last
         // row, while the pointer goes to row 1 of the same column. The rectangle is read after
         // focusCell(), so it reflects any scrolling that caused.
         sendMove(view, view->cellRect({1, 4}).center());
         Gallery::advance(scope.window(), 16ms);
     }},
    {QStringLiteral("knowledge-table-row-menu"),
     {900, 520},
     [](UiScope &scope) {
         // The header row is on, so row 0, whose handle is clicked below, is the header itself.
         auto *view = tableScene(scope, sampleTable(&scope, true, false));
         Gallery::advance(scope.window(), 16ms);
         const QPointF at = view->rowHandleRect(0).center();
         sendMove(view, at);
         // Press and release at the same point make a click; a move between them would look like a
         // drag.
         sendButton(view, QEvent::MouseButtonPress, at);
         sendButton(view, QEvent::MouseButtonRelease, at);
         Gallery::advance(scope.window(), 200ms);
     }},
    {QStringLiteral("knowledge-table-one-row-menu"),
     {900, 420},
     [](UiScope &scope) {
         // With a single row, row 0 is both the first and the last, the edge case for a row's
         // menu. The second cell is left empty.
         auto *view = tableScene(
             scope,
             TableBlock::create({{Gallery::sample(&scope, "Only row", "Единственная строка"), QString()}},
                                {200, 160}, QStringLiteral("t")));
         Gallery::advance(scope.window(), 16ms);
         const QPointF at = view->rowHandleRect(0).center();
         sendMove(view, at);
         sendButton(view, QEvent::MouseButtonPress, at);
         sendButton(view, QEvent::MouseButtonRelease, at);
         Gallery::advance(scope.window(), 200ms);
     }},
    {QStringLiteral("knowledge-image-states"),
     {900, 900},
     [](UiScope &scope) {
         // The three views get no file dialogs because none of them is asked to pick a picture in
         // this scene.
         auto *empty = new ImageBlockView(nullptr);
         empty->setBlock(ImageBlock::create(QStringLiteral("a"), QString()));
         auto *picture = new ImageBlockView(nullptr);
         picture->setBlock(ImageBlock::create(QStringLiteral("b"), samplePicture()));
         auto *broken = new ImageBlockView(nullptr);
         // The text is valid base64, but the bytes it decodes to spell "words" and are no picture.
         // The failure shown is therefore that of reading an image, not of decoding base64.
         broken->setBlock(
             ImageBlock::create(QStringLiteral("c"), QString::fromLatin1(QByteArray("words").toBase64())));
         column(scope, {empty, picture, broken});
         // The picture is prepared on worker threads and its result reaches the view through the
         // event loop, so each round waits for the workers and then handles events. The wait is at
         // most 20 ms in each of 100 rounds, about two seconds, so a picture that never appears
         // cannot hang the gallery. Only the middle view is checked.
         for (int i = 0; i < 100 && picture->look() != ImageBlockView::Look::picture; ++i) {
             ImageBlockView::pictureWorkers().waitForDone(20);
             QCoreApplication::processEvents();
         }
     }},
    {QStringLiteral("knowledge-image-loading"),
     {900, 200},
     [](UiScope &scope) {
         // The file dialog stays open: the placeholder shows the spinner until a file is chosen.
         static FakeFileDialogs dialogs;
         // Set before pickImage(), so that the request finds the dialog held open. The dialogs
         // object is static because the view is given its address and lives on after this function
         // returns.
         dialogs.holdImage = true;
         auto *loading = new ImageBlockView(&dialogs);
         loading->setBlock(ImageBlock::create(QStringLiteral("a"), QString()));
         column(scope, {loading});
         loading->pickImage();
         Gallery::advance(scope.window(), 300ms);
     }},
    {QStringLiteral("knowledge-divider-unknown"),
     {700, 200},
     [](UiScope &scope) {
         // These views get no setBlock() call; the kind passed to the constructor is enough for
         // this scene.
         column(scope, {new InertBlockView(InertBlockView::Kind::divider),
                        new InertBlockView(InertBlockView::Kind::unknown)});
     }},
    {QStringLiteral("knowledge-callouts"),
     {800, 520},
     [](UiScope &scope) {
         QList<QWidget *> views;
         const CalloutVariant variants[] = {CalloutVariant::info, CalloutVariant::warning,
                                            CalloutVariant::success, CalloutVariant::error};
         for (CalloutVariant variant : variants) {
             auto *view = new CalloutBlockView;
             // Only the info callout has text. The other three are empty, so the scene covers both
             // cases along with the four variants.
             view->setBlock(
                 CalloutBlock::create(variant, QStringLiteral("c"),
                                      variant == CalloutVariant::info
                                          ? Gallery::sample(&scope, "Keep the notes short.", "Пишите кратко.")
                                          : QString()));
             views << view;
         }
         column(scope, views);
     }},
    {QStringLiteral("knowledge-code"),
     {800, 560},
     [](UiScope &scope) {
         auto *empty = new CodeBlockView;
         empty->setBlock(CodeBlock::create(QStringLiteral("a")));
         auto *filled = new CodeBlockView;
         filled->setBlock(CodeBlock::create(QStringLiteral("b"),
                                            QStringLiteral("def greet(name):\n    return f\"Hello, {name}\""),
                                            QStringLiteral("python")));
         // A word selected: the selection's ground and ink on the dark panel.
         auto *selected = new CodeBlockView;
         selected->setBlock(CodeBlock::create(QStringLiteral("c"), QStringLiteral("let answer = 42;")));
         QTextCursor cursor = selected->field()->editor()->textCursor();
         // Positions count from 0 and the end is exclusive: in "let answer = 42;" the range 4 to
         // 10 is "answer". KeepAnchor leaves the start in place while the cursor moves.
         cursor.setPosition(4);
         cursor.setPosition(10, QTextCursor::KeepAnchor);
         // textCursor() returns a copy, so the selection reaches the editor only when the cursor
         // is set back.
         selected->field()->editor()->setTextCursor(cursor);
         column(scope, {empty, filled, selected});
     }},
    {QStringLiteral("knowledge-toolbar-bold"),
     {600, 200},
     [](UiScope &scope) {
         auto *label =
             new QLabel(Gallery::sample(&scope, "Selected words in a block", "Выделенные слова в блоке"));
         QWidget *page = column(scope, {new QWidget, label});
         // The first, empty widget keeps 70 free above the label. The label's top left corner is
         // then at (40, 24 + 70), which is the toolbar's anchor below, so the two places must
         // change together.
         page->layout()->itemAt(0)->widget()->setFixedHeight(70);
         auto *toolbar = new FormattingToolbar;
         OverlayHost::of(page)->insert(toolbar);
         toolbar->setMarks({TextMarkType::bold}, false);
         toolbar->setAnchor(QPointF(40, 24 + 70));
     }},
    {QStringLiteral("knowledge-link-dialog"),
     {700, 400},
     [](UiScope &scope) {
         QWidget *page = column(scope, {});
         // Nothing in the scene answers the dialog, so the callback ignores its result.
         LinkDialog::show(page, QString(), [](std::optional<QString>) {});
         Gallery::advance(scope.window(), 300ms);
     }},
    {QStringLiteral("knowledge-slash-menu"),
     {600, 460},
     [](UiScope &scope) {
         QWidget *page = column(scope, {});
         SlashMenuState state(russian(&scope), false);
         // The list is not written out here: the typed text goes through SlashMenuState, and the
         // menu shows the commands that come back.
         state.textChanged(QStringLiteral("/"));
         auto *menu = new SlashCommandMenu;
         OverlayHost::of(page)->insert(menu);
         menu->setCommands(state.commands(), state.hasQuery(), russian(&scope));
         menu->setAnchor(QPointF(40, 24));
     }},
    {QStringLiteral("knowledge-slash-menu-h"),
     {600, 460},
     [](UiScope &scope) {
         QWidget *page = column(scope, {});
         SlashMenuState state(russian(&scope), false);
         state.textChanged(QStringLiteral("/h"));
         auto *menu = new SlashCommandMenu;
         OverlayHost::of(page)->insert(menu);
         menu->setCommands(state.commands(), state.hasQuery(), russian(&scope));
         // The index counts within the commands just set, so it comes after setCommands(). With 1,
         // the second entry is the selected one.
         menu->setSelectedIndex(1);
         menu->setAnchor(QPointF(40, 24));
     }},
    {QStringLiteral("knowledge-slash-menu-nothing"),
     {600, 200},
     [](UiScope &scope) {
         QWidget *page = column(scope, {});
         SlashMenuState state(russian(&scope), false);
         // A query meant to match no command, which brings up the menu's empty state.
         state.textChanged(QStringLiteral("/zzz"));
         auto *menu = new SlashCommandMenu;
         OverlayHost::of(page)->insert(menu);
         menu->setCommands(state.commands(), state.hasQuery(), russian(&scope));
         menu->setAnchor(QPointF(40, 24));
     }},
    {QStringLiteral("knowledge-selection-bar"),
     {600, 300},
     [](UiScope &scope) {
         QWidget *page = column(scope, {});
         auto *bar = new SelectionBar;
         OverlayHost::of(page)->insert(bar);
         bar->setCount(2);
     }},
    {QStringLiteral("knowledge-delete-confirmation"),
     {700, 400},
     [](UiScope &scope) {
         QWidget *page = column(scope, {});
         // The confirm callback does nothing, as the scene has no page to delete.
         KnowledgeDetails::showDeleteConfirmation(page, KnowledgeDetailsTexts::of(russian(&scope)), [] {});
         Gallery::advance(scope.window(), 300ms);
     }},
});

} // namespace
