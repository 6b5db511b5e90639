#pragma once

#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/presentation/editor/blocks/image_data.h"
#include "shared/widgets/kit_widget.h"

#include <QImage>

#include <memory>

class BusyRing;
class FileDialogs;

// A picture kept in the page, with Replace and Delete over its top right corner, or the
// placeholder that picks one. Decoding runs on a worker; the box is reserved from the picture's
// header meanwhile, so the page does not jump when it arrives.
class ImageBlockView final : public KitWidget {
    Q_OBJECT
public:
    static constexpr double kPlaceholderHeight = 96;
    static constexpr double kMaxPictureHeight = 480;
    static constexpr double kSpace = 8;
    static constexpr double kButton = 30;

    enum class Look { placeholder, decoding, picture };

    explicit ImageBlockView(FileDialogs *dialogs, QWidget *parent = nullptr);

    void setBlock(std::shared_ptr<const ImageBlock> block);
    const std::shared_ptr<const ImageBlock> &block() const { return m_block; }

    Look look() const;
    bool isLoading() const { return m_loading; }
    // The placeholder's text as it reads now.
    QString placeholderText() const;
    QRectF pictureRect() const;
    QRectF replaceButtonRect() const;
    QRectF deleteButtonRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {ipx(600), heightForWidth(ipx(600))}; }

    // Opens the file dialog unless a pick is already running.
    void pickImage();

signals:
    // The block with new data, same id.
    void changed(std::shared_ptr<const ImageBlock> block);
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void retranslate() override { update(); }

private:
    QRectF boxRect(double width) const;
    QSize decodeBounds() const;
    void startDecode();
    void setLoading(bool loading);
    void finishPick(std::expected<QString, ImageData::ReadError> encoded);

    FileDialogs *m_dialogs;
    std::shared_ptr<const ImageBlock> m_block;
    // What the current data decoded to; the picture is scaled once per data and size.
    QString m_decodedData;
    ImageData::Decoded::Status m_status = ImageData::Decoded::Status::empty;
    QSize m_natural;
    QImage m_image;
    QImage m_scaled;
    bool m_decoding = false;
    quint64 m_decodeTicket = 0;
    bool m_loading = false;
    BusyRing *m_spinner;
};
