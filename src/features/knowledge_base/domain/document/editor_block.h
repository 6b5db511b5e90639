#pragma once

#include "features/knowledge_base/domain/document/json_text.h"
#include "features/knowledge_base/domain/document/unreadable_content.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

enum class BlockKind {
    text,
    callout,
    code,
    divider,
    image,
    pageRef,
    toggle,
    columnContainer,
    table,
    database,
    unknown
};

class EditorBlock;
// Blocks are immutable and shared between document versions; a changed block is a new object.
using BlockPtr = std::shared_ptr<const EditorBlock>;
// Implicitly shared, so a copy of a block or document shares its lists until one is rebuilt.
using BlockList = QList<BlockPtr>;

// A new random UUID version 4 in lower-case text form.
QString newBlockId();

// Base of every block kind. Blocks have no value equality: the same block is the same object.
class EditorBlock {
public:
    virtual ~EditorBlock() = default;
    EditorBlock(const EditorBlock &) = delete;
    EditorBlock &operator=(const EditorBlock &) = delete;

    const QString &id() const { return m_id; }
    virtual BlockKind kind() const = 0;

    // Appends the block's compact JSON object; the serializer writes through this, so blocks
    // kept as raw text go out unchanged.
    virtual void appendJson(std::string &out) const = 0;
    // The block's JSON object, read back from what appendJson writes.
    virtual Json toJson() const;

    // Reads any block object: the document's blocks, toggle children, column blocks, canvas cards.
    static ContentResult<BlockPtr> fromJson(const Json &object);

    template <typename T>
    const T *as() const {
        return kind() == T::kKind ? static_cast<const T *>(this) : nullptr;
    }

protected:
    // A missing or null id draws a new one.
    explicit EditorBlock(const std::optional<QString> &id);

private:
    QString m_id;
};
