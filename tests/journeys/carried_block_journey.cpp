// A block carried by its grip while Ctrl+Z changes the page under it: the drop moves the block
// that was grabbed, and the store holds that.
#include "journey_text_recorder.h"
#include "knowledge_page_scene.h"

#include "features/knowledge_base/domain/document/block_tree.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/presentation/editor/editor_block_chrome.h"

namespace {

// The page's lines as stored, the empty ones left out; empty while it is not stored.
QStringList carriedLines(const DocumentPtr &page) {
    QStringList lines;
    for (const auto &line : blocksOf<TextBlock>(page))
        if (!line->text().isEmpty()) lines << line->text();
    return lines;
}

class CarriedBlockScene : public PageScene {
protected:
    // Over the painted line `text` in the editor, clear of the strips at its edges that would put
    // the carried block beside it; `down` is how far down the line, 0 its top and 1 its bottom.
    QPointF overLine(KnowledgeBlockEditorView *editor, const QString &text, double down = 0.5) {
        for (const TextRecorder::Text &painted : TextRecorder::record(&window(), editor))
            if (painted.text == text && painted.widget == editor)
                return QPointF(painted.needed.left() + 150,
                               painted.needed.top() + painted.needed.height() * down);
        ADD_FAILURE() << "no line \"" << text.toStdString() << "\" on the page";
        return {};
    }
    // The topmost line the editor paints among `lines`.
    QString firstLine(KnowledgeBlockEditorView *editor, const QStringList &lines) {
        QString first;
        double top = 1e9;
        for (const TextRecorder::Text &painted : TextRecorder::record(&window(), editor))
            if (painted.widget == editor && lines.contains(painted.text) && painted.needed.top() < top) {
                top = painted.needed.top();
                first = painted.text;
            }
        return first;
    }
    // The grip of line `text`, shown once the pointer rests over the line, taken at its top.
    std::optional<QPointF> grip(KnowledgeBlockEditorView *editor, const QString &text) {
        moveTo(editor, overLine(editor, text));
        const auto &blocks = editor->state().document()->blocks();
        for (int i = 0; i < blocks.size(); ++i) {
            const auto *line = blocks.at(i)->as<TextBlock>();
            if (!line || line->text() != text) continue;
            QRectF handle;
            eventually([&] { return !(handle = editor->chrome().handleRect(i)).isEmpty(); },
                       std::chrono::seconds(5));
            if (handle.isEmpty()) return std::nullopt;
            return QPointF(handle.center().x(), handle.top() + 1);
        }
        return std::nullopt;
    }
    // Carries line `text` by its grip over line `over`, lets `whileHeld` act with the button down,
    // then lets it go at the top of the page's first line.
    void carryToTheTop(KnowledgeBlockEditorView *editor, const QString &text, const QString &over,
                       const QStringList &lines, const std::function<void()> &whileHeld) {
        const auto from = grip(editor, text);
        ASSERT_TRUE(from) << "line \"" << text.toStdString() << "\" shows no grip";
        press(editor, *from);
        idle(std::chrono::milliseconds(50));
        const QPointF middle = overLine(editor, over);
        for (int step = 1; step <= 6; ++step) {
            moveTo(editor, *from + (middle - *from) * (step / 6.0));
            idle(std::chrono::milliseconds(16));
        }
        ASSERT_TRUE(editor->chrome().isDragging()) << "the line is not carried";
        whileHeld();
        const QPointF top = overLine(editor, firstLine(editor, lines), 0.1);
        for (int step = 1; step <= 6; ++step) {
            moveTo(editor, middle + (top - middle) * (step / 6.0));
            idle(std::chrono::milliseconds(16));
        }
        release(editor, top);
    }
};

TEST_F(CarriedBlockScene, CarryALineAndUndoWhileItIsHeld) {
    const QString title = QStringLiteral("Carried lines");
    KnowledgeEditorPage *page = newPage(title);
    ASSERT_TRUE(page);
    const QStringList lines{u"Alpha"_qs, u"Bravo"_qs, u"Charlie"_qs, u"Delta"_qs, u"Echo"_qs};
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) key(Qt::Key_Return);
        type(lines[i]);
    }
    ASSERT_TRUE(storedSoon(title, [&](const DocumentPtr &document) {
        return carriedLines(document) == lines;
    })) << "the five lines were not stored";
    KnowledgeBlockEditorView *editor = page->editor();

    // Echo carried above Alpha.
    carryToTheTop(editor, u"Echo"_qs, u"Bravo"_qs, lines, [] {});
    const QStringList echoFirst{u"Echo"_qs, u"Alpha"_qs, u"Bravo"_qs, u"Charlie"_qs, u"Delta"_qs};
    ASSERT_TRUE(
        storedSoon(title, [&](const DocumentPtr &document) { return carriedLines(document) == echoFirst; }))
        << "stored: " << carriedLines(stored(title)).join(u' ').toStdString();

    // Charlie carried; Ctrl+Z takes Echo back to the end while the button is held; Charlie is let
    // go at the top. Delta was never touched.
    carryToTheTop(editor, u"Charlie"_qs, u"Bravo"_qs, lines, [&] {
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(eventually(
            [&] {
                const auto *first = editor->state().document()->blocks().first()->as<TextBlock>();
                return first && first->text() == u"Alpha"_qs;
            },
            std::chrono::seconds(5)))
            << "Ctrl+Z did not take the last move back";
        EXPECT_TRUE(editor->chrome().isDragging()) << "the undo ended the drag of a line it kept";
    });
    const QStringList expected{u"Charlie"_qs, u"Alpha"_qs, u"Bravo"_qs, u"Delta"_qs, u"Echo"_qs};
    EXPECT_TRUE(
        storedSoon(title, [&](const DocumentPtr &document) { return carriedLines(document) == expected; }))
        << "stored: " << carriedLines(stored(title)).join(u' ').toStdString();
    EXPECT_FALSE(editor->chrome().isDragging());
}

} // namespace

TEST(Journeys, CarryALineWhileAnUndoChangesThePage) {
    JourneyHome home;
    ASSERT_TRUE(home.start(QStringLiteral("CarryALineAndUndoWhileItIsHeld")));
    const DocumentPtr page = storedPage(home.databasePath(), QStringLiteral("Carried lines"));
    ASSERT_TRUE(page) << "the page is not stored";
    EXPECT_EQ(carriedLines(page).join(u' ').toStdString(), "Charlie Alpha Bravo Delta Echo");
}
