#pragma once

#include "core/async/subscription.h"
#include "features/knowledge_base/domain/database/db_change.h"
#include "features/knowledge_base/domain/entities/knowledge_item.h"
#include "features/knowledge_base/presentation/database/database_texts.h"
#include "features/knowledge_base/presentation/database/db_page_auto_scroll.h"
#include "shared/widgets/kit_widget.h"

#include <QHash>
#include <QPointer>

#include <functional>

class Clock;
class DragFeedbackOverlay;
class KeyedFades;
class KnowledgeBloc;

// A database block as a grid of page cards and a last card that adds a row. A click opens a
// card's page or adds a row; a press held for 500 ms lifts a card, and dropping it onto another
// row's card moves it there (the card under it shows a border meanwhile). Painted over a cached
// grid; titles, icons and previews follow the loaded pages. Escape puts a lifted card back.
class DatabaseGalleryView final : public KitWidget {
    Q_OBJECT
public:
    static constexpr int kLiftDelayMs = 500;
    // The lifted copy that follows the pointer.
    static constexpr double kLiftedOpacity = 0.95;
    struct Callbacks {
        std::function<void(const QString &rowId)> openRow;
        std::function<void()> addRow;
        std::function<void(const QString &draggedId, const QString &targetId)> moveRowOnto;
    };

    DatabaseGalleryView(KnowledgeBloc &knowledge, Clock &clock, DatabaseTexts texts, Callbacks callbacks,
                        QWidget *parent = nullptr);
    void setBlock(DatabaseBlockPtr block);
    void setTexts(DatabaseTexts texts);
    // The page a lifted card scrolls; none: the nearest scroll area around the gallery.
    void setPageScroller(std::optional<DbPageScroller> page);
    bool isPageAutoScrolling() const;

    int cardCount() const { return int(m_cards.size()); }
    QRectF cardRect(int index) const;
    QRectF addCardRect() const { return m_addCard; }
    QString titleAt(int index) const;
    std::optional<QString> previewAt(int index) const;
    std::optional<QString> liftedRowId() const { return m_lifted ? m_pressedRowId : std::nullopt; }
    // The card a lifted card is over and would be dropped onto.
    std::optional<QString> dropTargetRowId() const;
    // How far the drop border of a row's card has faded in, 0 to 1.
    double dropBorder(const QString &rowId) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void environmentChanged() override;

private:
    struct Card {
        QString rowId;
        QString title;
        std::optional<QString> iconName;
        std::optional<QString> preview;
        bool hasPage = false;
        // The preview as the card's width shows it, wrapped once per width and look.
        mutable QStringList previewLines;
        mutable double wrappedFor = -1;
    };
    void rebuildCards();
    void relayout();
    std::optional<int> cardAt(QPointF point) const;
    double gridHeight(double width) const;
    std::optional<double> cardExtent() const;
    void endLift();
    void updateDropTarget();

    KnowledgeBloc &m_knowledge;
    Clock &m_clock;
    DatabaseTexts m_texts;
    Callbacks m_callbacks;
    DatabaseBlockPtr m_block;
    QList<Card> m_cards;
    QList<QRectF> m_rects;
    QRectF m_addCard;

    std::optional<QString> m_pressedRowId;
    QPointF m_pressPoint;
    QPointF m_dragPoint;
    bool m_lifted = false;
    bool m_addPressed = false;
    bool m_copying = false;
    std::optional<QString> m_dropTarget;
    KeyedFades *m_dropBorders = nullptr;
    QPointer<DragFeedbackOverlay> m_feedback;
    Subscription m_liftTimer;
    DbPageAutoScroll *m_autoScroll = nullptr;
};
