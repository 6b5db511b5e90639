#include "features/knowledge_base/domain/document/editor_block.h"

#include <QUuid>

QString newBlockId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Json EditorBlock::toJson() const {
    std::string text;
    appendJson(text);
    return Json::parse(text, nullptr, false);
}

EditorBlock::EditorBlock(const std::optional<QString> &id) : m_id(id && !id->isNull() ? *id : newBlockId()) {}
