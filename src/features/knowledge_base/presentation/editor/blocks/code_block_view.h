#pragma once

#include "features/knowledge_base/domain/document/code_block.h"
#include "shared/widgets/kit_widget.h"

#include <memory>

class PlainBlockTextField;

// A dark panel with the language in its header and a monospace field, at least two lines high.
class CodeBlockView final : public KitWidget {
    Q_OBJECT
public:
    static constexpr QRgb kPanel = 0xFF1A1A2E;

    explicit CodeBlockView(QWidget *parent = nullptr);

    void setBlock(std::shared_ptr<const CodeBlock> block);
    const std::shared_ptr<const CodeBlock> &block() const { return m_block; }
    PlainBlockTextField *field() const { return m_field; }
    // The header's label: the language, or "code" without one.
    QString headerLabel() const;
    QRectF closeButtonRect() const;

signals:
    void changed(std::shared_ptr<const CodeBlock> block);
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void retranslate() override;
    void environmentChanged() override;

private:
    void placeField();

    std::shared_ptr<const CodeBlock> m_block;
    PlainBlockTextField *m_field;
    // A click on the close button deletes the block: pressed and let go over the button.
    bool m_closePressed = false;
};
