#pragma once

#include "features/knowledge_base/domain/document/callout_block.h"
#include "shared/widgets/kit_widget.h"

#include <memory>

class PlainBlockTextField;
class QLabel;

// A tinted note of one of four kinds, edited in place. Clicks beside the text stay here.
class CalloutBlockView final : public KitWidget {
    Q_OBJECT
public:
    struct Look {
        QString emoji;
        QString hint;
        QColor accent;
    };
    static Look lookOf(CalloutVariant variant, const AppLocalizations &l10n, const AppColors &colors);

    explicit CalloutBlockView(QWidget *parent = nullptr);

    void setBlock(std::shared_ptr<const CalloutBlock> block);
    const std::shared_ptr<const CalloutBlock> &block() const { return m_block; }
    PlainBlockTextField *field() const { return m_field; }
    QRectF closeButtonRect() const;

signals:
    void changed(std::shared_ptr<const CalloutBlock> block);
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    void applyLook();

    std::shared_ptr<const CalloutBlock> m_block;
    PlainBlockTextField *m_field;
    // A click on the close button deletes the block: pressed and let go over the button.
    bool m_closePressed = false;
};
