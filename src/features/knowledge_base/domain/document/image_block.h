#pragma once

#include "features/knowledge_base/domain/document/editor_block.h"

class ImageBlock final : public EditorBlock {
public:
    static constexpr BlockKind kKind = BlockKind::image;

    ImageBlock(const std::optional<QString> &id, QString data) : EditorBlock(id), m_data(std::move(data)) {}
    static std::shared_ptr<const ImageBlock> create(const std::optional<QString> &id, QString data) {
        return std::make_shared<const ImageBlock>(id, std::move(data));
    }

    BlockKind kind() const override { return kKind; }
    // Base64 of the image file's bytes; empty while no image is chosen.
    const QString &data() const { return m_data; }

    std::shared_ptr<const ImageBlock> copyWith(QString data) const { return create(id(), std::move(data)); }
    void appendJson(std::string &out) const override {
        out += "{\"type\":\"image\",\"id\":";
        json_text::appendString(out, id());
        json_text::appendKey(out, "data");
        json_text::appendString(out, m_data);
        out += '}';
    }

private:
    QString m_data;
};
