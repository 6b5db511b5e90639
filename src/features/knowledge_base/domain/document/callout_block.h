/*
 * A block of text with a variant, immutable once built: holders share it through pointers to
 * const, and an edit makes a new block.
 */
#pragma once

#include "features/knowledge_base/domain/document/document_enums.h"
#include "features/knowledge_base/domain/document/editor_block.h"

class CalloutBlock final : public EditorBlock {
public:
    static constexpr BlockKind kKind = BlockKind::callout;

    CalloutBlock(CalloutVariant variant, const std::optional<QString> &id = std::nullopt, QString text = {});
    static std::shared_ptr<const CalloutBlock>
    create(CalloutVariant variant, const std::optional<QString> &id = std::nullopt, QString text = {});

    BlockKind kind() const override { return kKind; }
    CalloutVariant variant() const { return m_variant; }
    const QString &text() const { return m_text; }

    /* Passes on the current id and variant, so the copy stands for the same block; another variant
       takes a call to create with this id. */
    std::shared_ptr<const CalloutBlock> copyWith(QString text) const;
    void appendJson(std::string &out) const override;

private:
    CalloutVariant m_variant;
    QString m_text;
};
