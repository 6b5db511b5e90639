#include "features/knowledge_base/domain/document/editor_block.h"

#include <QUuid>

QString newBlockId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

EditorBlock::EditorBlock(const std::optional<QString> &id) : m_id(id && !id->isNull() ? *id : newBlockId()) {}
