/*
 * Holds code and the name of its language in an immutable block, which documents can share because
 * an edit returns a new one.
 */
#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"

class CodeBlock final : public EditorBlock {
public:
    static constexpr BlockKind kKind = BlockKind::code;

    // Explicit because every argument has a default: a lone id would otherwise convert silently to
    // a block.
    explicit CodeBlock(const std::optional<QString> &id = std::nullopt, QString code = {},
                       QString language = {});
    static std::shared_ptr<const CodeBlock> create(const std::optional<QString> &id = std::nullopt,
                                                   QString code = {}, QString language = {});

    BlockKind kind() const override { return kKind; }
    const QString &code() const { return m_code; }
    // Free text naming the language; empty when none was chosen.
    const QString &language() const { return m_language; }

    // Replaces the code only; the id and language carry over.
    std::shared_ptr<const CodeBlock> copyWith(QString code) const;
    void appendJson(std::string &out) const override;

private:
    QString m_code;
    QString m_language;
};
