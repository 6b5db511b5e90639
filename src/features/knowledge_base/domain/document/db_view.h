#pragma once

#include "features/knowledge_base/domain/document/document_enums.h"
#include "features/knowledge_base/domain/document/editor_block.h"

// A saved view (layout) over a database block's rows.
class DbView {
public:
    explicit DbView(DbViewType type, const std::optional<QString> &id = std::nullopt, QString name = {},
                    bool showCardPreview = true)
        : m_id(id && !id->isNull() ? *id : newBlockId()), m_type(type), m_name(std::move(name)),
          m_showCardPreview(showCardPreview) {}

    const QString &id() const { return m_id; }
    DbViewType type() const { return m_type; }
    // Empty: the view is shown under its type's label.
    const QString &name() const { return m_name; }
    bool showCardPreview() const { return m_showCardPreview; }

    void appendJson(std::string &out) const {
        out += "{\"id\":";
        json_text::appendString(out, m_id);
        json_text::appendKey(out, "type");
        json_text::appendString(out, enumName(m_type));
        if (!m_name.isEmpty()) {
            json_text::appendKey(out, "name");
            json_text::appendString(out, m_name);
        }
        if (!m_showCardPreview) out += ",\"showCardPreview\":false";
        out += '}';
    }

private:
    QString m_id;
    DbViewType m_type;
    QString m_name;
    bool m_showCardPreview;
};
