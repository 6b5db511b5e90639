#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"

// A choice of a select or multi-select column.
class DbOption {
public:
    explicit DbOption(QString label, const std::optional<QString> &id = std::nullopt, int colorIndex = 0)
        : m_id(id && !id->isNull() ? *id : newBlockId()), m_label(std::move(label)),
          m_colorIndex(colorIndex) {}

    const QString &id() const { return m_id; }
    const QString &label() const { return m_label; }
    // Index into the ten option colours, taken modulo 10 by whoever paints it.
    int colorIndex() const { return m_colorIndex; }

    void appendJson(std::string &out) const {
        out += "{\"id\":";
        json_text::appendString(out, m_id);
        json_text::appendKey(out, "label");
        json_text::appendString(out, m_label);
        json_text::appendKey(out, "colorIndex");
        json_text::appendInteger(out, m_colorIndex);
        out += '}';
    }

private:
    QString m_id;
    QString m_label;
    int m_colorIndex;
};
