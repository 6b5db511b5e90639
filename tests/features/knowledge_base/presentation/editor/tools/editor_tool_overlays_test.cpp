/*
 * Drives the editor's floating tools with synthetic mouse and key events in a shown window, and
 * checks their placement, signals, focus and fades. A test puts a menu, toolbar or bar into the
 * overlay host found from the page, gives it an anchor or content, and reads its rectangles back
 * in page or window coordinates. The link dialog is opened through its own call instead and
 * answers through a callback. Animations follow a manual clock that the fixture installs globally,
 * so a fade stands still until the test advances that clock.
 */
#include "features/knowledge_base/presentation/editor/dialogs/link_dialog.h"
#include "features/knowledge_base/presentation/editor/tools/formatting_toolbar.h"
#include "features/knowledge_base/presentation/editor/tools/selection_bar.h"
#include "features/knowledge_base/presentation/editor/tools/slash_command_menu.h"
#include "features/knowledge_base/presentation/editor/tools/slash_menu_state.h"

#include "core/clock/manual_clock.h"
#include "shared/animations/animation_clock.h"
#include "shared/animations/fade_scale_dialog.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"
#include "support/hang_guard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

using namespace std::chrono_literals;

namespace {

class ToolOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock goes in before the page and field exist, so what they start already runs on
        // manual time.
        AnimationClock::set(&clock);
        scope.resize(1000, 700);
        page = new QWidget;
        field = new QLineEdit(page);
        field->setGeometry(40, 100, 400, 30);
        scope.setContent(page);
        scope.show();
        scope.activateWindow();
        // A field reports focus only in an active window, so the later focus checks depend on this
        // wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&scope, test_support::kHangGuardMs));
        field->setFocus();
        QCoreApplication::processEvents();
    }
    // Clears the global pointer while the clock member still exists; left set, it would dangle
    // once the fixture is destroyed.
    void TearDown() override { AnimationClock::set(nullptr); }
    template <typename Entry>
    Entry *insert(Entry *entry) {
        OverlayHost::of(page)->insert(entry);
        return entry;
    }

    // Declared before the window and so destroyed after it.
    ManualClock clock;
    UiScope scope;
    QWidget *page = nullptr;
    QLineEdit *field = nullptr;
};

TEST_F(ToolOverlayTest, TheSlashMenuSitsUnderTheBlockKeepsTheFocusAndRunsTheClickedCommand) {
    SlashMenuState state;
    state.textChanged(u"/"_qs);
    auto *menu = insert(new SlashCommandMenu);
    menu->setAnchor(QPointF(40, 100));
    menu->setCommands(state.commands(), state.hasQuery(), false);
    EXPECT_EQ(menu->panelRect().width(), 320);
    EXPECT_LE(menu->panelRect().height(), 340);
    // The anchor is the field's top left corner and the field is 30 high, so the panel starts at
    // 100 + 30 = 130.
    EXPECT_EQ(page->mapFromGlobal(menu->mapToGlobal(menu->panelRect().topLeft().toPoint())), QPoint(40, 130));
    EXPECT_TRUE(field->hasFocus());

    // Without a query the headers come first; the last command scrolls into view.
    const QRectF first = menu->tileRect(0);
    EXPECT_GT(first.top(), menu->panelRect().top() + 20);
    // This index has to remain the last of the unfiltered list for the check to cover the far end
    // of the scroll.
    menu->setSelectedIndex(22);
    clock.advance(120ms);
    EXPECT_LE(menu->tileRect(22).bottom(), menu->panelRect().bottom());
    menu->setSelectedIndex(0);
    clock.advance(120ms);
    // Going back to the first command scrolls to zero, not just far enough to show its tile, so
    // the header above it is visible again.
    EXPECT_DOUBLE_EQ(menu->scrollOffset(), 0);

    QSignalSpy chosen(menu, &SlashCommandMenu::commandChosen);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->tileRect(2).center().toPoint());
    ASSERT_EQ(chosen.count(), 1);
    // The signal carries the index of the command, here that of the clicked tile.
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(field->hasFocus());

    // With a query: no headers, the first tile at the panel's top.
    state.textChanged(u"/h"_qs);
    menu->setCommands(state.commands(), state.hasQuery(), false);
    EXPECT_LT(menu->tileRect(0).top(), menu->panelRect().top() + 10);
}

// The menu opens where the window has room for it: under the line, above it near the window's
// foot, and where neither side holds the whole list, on the larger side, scrolling. Every tile the
// arrows reach is then in the window.
TEST_F(ToolOverlayTest, TheSlashMenuOpensWhereItFitsAndKeepsItsHighlightInTheWindow) {
    // The flag above is the expected side of the line; whole tells whether the panel gets its full
    // height or has to shrink and scroll.
    struct Case {
        const char *name;
        double anchorY;
        bool above;
        bool whole;
    };
    // At scale 1 an anchor at 350 in the 700 high window leaves 350 above it but only 320 below,
    // since the panel starts 30 under its anchor. The upper side wins, yet is still too tight for
    // the full height.
    const Case cases[] = {
        {"at the top, under the line", 100, false, true},
        {"near the foot, above the line", 650, true, true},
        {"in the middle, on the larger side", 350, true, false},
    };
    // The anchor stays in window pixels while the panel grows with the scale, so a larger scale
    // makes the same places tighter.
    for (const double scale : {1.0, 1.2, 1.25}) {
        scope.setScale(scale);
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << scale);
            SlashMenuState state;
            state.textChanged(u"/"_qs);
            auto *menu = insert(new SlashCommandMenu);
            const QPointF anchorAt(40, c.anchorY);
            menu->setAnchor(anchorAt);
            menu->setCommands(state.commands(), state.hasQuery(), false);
            QCoreApplication::processEvents();
            // Brings a rectangle from menu to window coordinates, where the anchor can be compared
            // with it. The corner is rounded to whole pixels, which is why the checks below allow
            // a pixel or half of one.
            const auto inWindow = [&](const QRectF &rect) {
                return QRectF(menu->mapTo(&scope, rect.topLeft().toPoint()), rect.size());
            };
            const QRectF window = QRectF(scope.rect());
            const QRectF panel = inWindow(menu->panelRect());
            EXPECT_TRUE(window.contains(panel)) << "the panel runs out of the window";
            if (c.above) {
                EXPECT_LE(panel.bottom(), anchorAt.y()) << "the panel covers the line";
            } else {
                EXPECT_GE(panel.top(), anchorAt.y() + SlashCommandMenu::kBelowBlockTop * scale - 1);
            }
            EXPECT_EQ(panel.height() >= SlashCommandMenu::kMaxHeight * scale - 1, c.whole);
            const int count = int(state.commands().size());
            // Takes as many steps as there are commands, one more than the walk from first to last
            // needs, so the press past the end is covered too.
            for (int step = 1; step <= count; ++step) {
                state.key(Qt::Key_Down);
                // The key moves only the state's index; the menu has to be told of it separately.
                menu->setSelectedIndex(state.index());
                clock.advance(120ms);
                const QRectF tile = inWindow(menu->tileRect(state.index()));
                ASSERT_TRUE(panel.adjusted(-0.5, -0.5, 0.5, 0.5).contains(tile))
                    << "the highlight at " << state.index() << " is out of sight";
            }
            OverlayHost::of(page)->remove(menu);
        }
    }
}

// Collects the areas a widget repaints, to show a fade touches only the tiles it changes.
class PaintedAreas final : public QObject {
public:
    // The filter sees paint events before the widget does.
    explicit PaintedAreas(QWidget *widget) { widget->installEventFilter(this); }
    // Empties the region as it hands it over, so each check sees only what was painted since the
    // last call.
    QRegion take() { return std::exchange(m_painted, {}); }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) m_painted += static_cast<QPaintEvent *>(event)->region();
        // Returning false passes the event on, so the widget still paints itself.
        return false;
    }

private:
    QRegion m_painted;
};

TEST_F(ToolOverlayTest, TheSlashMenuHighlightFadesOverNinetyMillisecondsRepaintingOnlyTheTilesThatChange) {
    SlashMenuState state;
    state.textChanged(u"/h"_qs);
    auto *menu = insert(new SlashCommandMenu);
    menu->setAnchor(QPointF(40, 100));
    menu->setCommands(state.commands(), state.hasQuery(), false);
    // Rounds each tile outwards and adds a pixel on every side, so a repaint with slightly wider
    // edges still counts as the tile's own.
    const auto tileArea = [menu](std::initializer_list<int> tiles) {
        QRegion area;
        for (int tile : tiles)
            area += menu->tileRect(tile).toAlignedRect().adjusted(-1, -1, 1, 1);
        return area;
    };
    // A fresh list shows its highlight at once.
    EXPECT_EQ(menu->highlightOf(0), 1.0);
    EXPECT_EQ(menu->highlightOf(2), 0.0);
    PaintedAreas painted(menu);
    QCoreApplication::processEvents();
    // Drops the first full paint, which would otherwise count as part of the hover fade.
    painted.take();

    QTest::mouseMove(menu, menu->tileRect(2).center().toPoint());
    EXPECT_EQ(menu->highlightOf(2), 0.0);
    clock.advance(45ms);
    // 45 of 90 ms is half the fade.
    EXPECT_NEAR(menu->highlightOf(2), 0.5, 0.02);
    // Hover and selection are separate highlights, so the selected tile stays fully lit while
    // another one is hovered.
    EXPECT_EQ(menu->highlightOf(0), 1.0);
    QCoreApplication::processEvents();
    const QRegion hoverPaint = painted.take();
    // An empty region would pass the next check as well, so this one proves that something was
    // painted.
    EXPECT_FALSE(hoverPaint.isEmpty());
    EXPECT_TRUE(hoverPaint.subtracted(tileArea({2})).isEmpty()) << hoverPaint.boundingRect().height();
    clock.advance(45ms);
    EXPECT_EQ(menu->highlightOf(2), 1.0);
    // The fade's last step reaches the screen too.
    QCoreApplication::processEvents();
    const QRegion endPaint = painted.take();
    EXPECT_TRUE(endPaint.intersects(tileArea({2})));
    EXPECT_TRUE(endPaint.subtracted(tileArea({2})).isEmpty());

    // The keyboard moves the other highlight: the old tile fades out as the new one fades in,
    // and the hovered tile stays lit.
    menu->setSelectedIndex(1);
    clock.advance(45ms);
    EXPECT_NEAR(menu->highlightOf(0), 0.5, 0.02);
    EXPECT_NEAR(menu->highlightOf(1), 0.5, 0.02);
    EXPECT_EQ(menu->highlightOf(2), 1.0);
    QCoreApplication::processEvents();
    const QRegion keyPaint = painted.take();
    EXPECT_TRUE(keyPaint.subtracted(tileArea({0, 1})).isEmpty()) << keyPaint.boundingRect().height();
    clock.advance(45ms);
    EXPECT_EQ(menu->highlightOf(0), 0.0);
    EXPECT_EQ(menu->highlightOf(1), 1.0);
    QCoreApplication::processEvents();
    // The old tile needs a last repaint at zero, or a faint highlight would remain on the screen.
    EXPECT_TRUE(painted.take().intersects(tileArea({0})));

    // Leaving mid-fade turns back from where it stands.
    QTest::mouseMove(menu, menu->tileRect(3).center().toPoint());
    // 30 of 90 ms brings the tile to 1/3. The 20 ms after leaving take off 2/9, which gives 1/9,
    // and the next 20 ms exceed the 10 that remain, so the value stops at zero.
    clock.advance(30ms);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(menu, &leave);
    clock.advance(20ms);
    EXPECT_NEAR(menu->highlightOf(3), 1.0 / 9, 0.03);
    clock.advance(20ms);
    EXPECT_EQ(menu->highlightOf(3), 0.0);

    // A new filter starts at its first command, as the menu's state does, without fading.
    state.textChanged(u"/he"_qs);
    menu->setCommands(state.commands(), state.hasQuery(), false);
    // The selection was at 1 and the clock has not moved, so the new list itself must reset the
    // index and skip the fade.
    EXPECT_EQ(menu->selectedIndex(), 0);
    EXPECT_EQ(menu->highlightOf(0), 1.0);
    EXPECT_EQ(menu->highlightOf(1), 0.0);
}

TEST_F(ToolOverlayTest, TheToolbarFloatsAboveTheBlockShowsActiveMarksAndSendsToggles) {
    auto *toolbar = insert(new FormattingToolbar);
    toolbar->setAnchor(QPointF(40, 100));
    toolbar->setMarks({TextMarkType::bold}, false);
    const QPoint top = page->mapFromGlobal(toolbar->mapToGlobal(toolbar->panelRect().topLeft().toPoint()));
    // The panel's top is 46 above the anchor: 100 - 46 = 54.
    EXPECT_EQ(top, QPoint(40, 54));
    EXPECT_EQ(toolbar->buttonRect(0).size(), QSizeF(32, 32));
    EXPECT_TRUE(toolbar->isActive(TextMarkType::bold));
    EXPECT_FALSE(toolbar->isActive(TextMarkType::italic));
    QSignalSpy toggled(toolbar, &FormattingToolbar::markToggled);
    QSignalSpy link(toolbar, &FormattingToolbar::linkRequested);
    QTest::mouseClick(toolbar, Qt::LeftButton, {}, toolbar->buttonRect(1).center().toPoint());
    // The link button asks for an address through its own signal, so markToggled still counts only
    // the italic click.
    QTest::mouseClick(toolbar, Qt::LeftButton, {}, toolbar->buttonRect(5).center().toPoint());
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).at(0).value<TextMarkType>(), TextMarkType::italic);
    EXPECT_EQ(link.count(), 1);
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(ToolOverlayTest, TheLinkDialogAnswersTheTypedTextOnEnterAndNoneOnCancel) {
    // An optional keeps a cancel, which has no value, apart from a confirmed empty text.
    std::vector<std::optional<QString>> answers;
    LinkDialog::show(page, u"https://a"_qs, [&](std::optional<QString> a) { answers.push_back(a); });
    clock.advance(300ms);
    auto *edit = scope.findChild<QLineEdit *>(u"linkField"_qs);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->placeholderText().left(8), u"https://"_qs);
    // The field opens with an address in it; selecting it all lets the typed text replace it.
    edit->selectAll();
    QTest::keyClicks(edit, " b.org ");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(answers.size(), 1u);
    // The dialog returns the text with its spaces; trimming is not its job.
    EXPECT_EQ(answers[0], u" b.org "_qs);
    // Lets the first dialog finish closing before the second one opens.
    clock.advance(300ms);

    // In the language of the page it opens over.
    page->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    LinkDialog::show(page, QString(), [&](std::optional<QString> a) { answers.push_back(a); });
    clock.advance(300ms);
    QStringList titles;
    for (auto *label : scope.findChildren<QLabel *>(u"alertTitle"_qs))
        if (label->isVisible()) titles << label->text();
    EXPECT_EQ(titles, QStringList{u"Добавить ссылку"_qs});
    QPushButton *cancel = nullptr;
    // The button is found by its Russian caption, so this checks the translation as well. The
    // visibility test passes over buttons of a dialog that is already closed.
    for (auto *button : scope.findChildren<QPushButton *>()) {
        if (button->text() == u"Отмена"_qs && button->isVisible()) cancel = button;
    }
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    clock.advance(300ms);
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[1]);
}

TEST_F(ToolOverlayTest, TheSelectionBarSpansTheBottomAndSendsItsThreeActions) {
    auto *bar = insert(new SelectionBar);
    bar->setCount(2);
    bar->place();
    // The bar is 56 high and keeps 12 from the left and bottom edges, so its top is at 700 - 12 -
    // 56 = 632.
    EXPECT_EQ(page->mapFromGlobal(bar->mapToGlobal(bar->barRect().topLeft().toPoint())),
              QPoint(12, 700 - 12 - 56));
    QSignalSpy copy(bar, &SelectionBar::copyRequested);
    QSignalSpy remove(bar, &SelectionBar::deleteRequested);
    QSignalSpy clear(bar, &SelectionBar::clearRequested);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->buttonRect(i).center().toPoint());
    // Compares totals, so the test does not depend on which button comes first.
    EXPECT_EQ(copy.count() + remove.count() + clear.count(), 3);
    EXPECT_EQ(copy.count(), 1);
}

} // namespace
