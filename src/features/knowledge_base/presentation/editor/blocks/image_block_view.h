#pragma once

#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/presentation/editor/blocks/image_data.h"
#include "shared/widgets/kit_widget.h"

#include <QImage>

#include <atomic>
#include <memory>

class BusyRing;
class FileDialogs;
class QThreadPool;

// A picture kept in the page, with Replace and Delete over its top right corner, or the
// placeholder that picks one. A worker decodes the picture straight to its box in device pixels
// and cuts its corners, so painting copies it; the box is reserved from the picture's header
// meanwhile, so the page does not jump when it arrives. When the width changes the old picture is
// shown stretched until a worker has made the new size.
class ImageBlockView final : public KitWidget {
    Q_OBJECT
public:
    static constexpr double kPlaceholderHeight = 96;
    static constexpr double kMaxPictureHeight = 480;
    static constexpr double kSpace = 8;
    static constexpr double kButton = 30;

    enum class Look { placeholder, decoding, picture };

    explicit ImageBlockView(FileDialogs *dialogs, QWidget *parent = nullptr);
    ~ImageBlockView() override;

    void setBlock(std::shared_ptr<const ImageBlock> block);
    const std::shared_ptr<const ImageBlock> &block() const { return m_block; }

    Look look() const;
    bool isLoading() const { return m_loading; }
    // The placeholder's text as it reads now.
    QString placeholderText() const;
    // How the placeholder answers the pointer now: 0 at rest, 1 hovered, 2 pressed.
    int placeholderFeedback() const { return m_placeholderPressed ? 2 : m_placeholderHovered ? 1 : 0; }
    QRectF pictureRect() const;
    QRectF replaceButtonRect() const;
    QRectF deleteButtonRect() const;
    // The picture painted now, in device pixels; another size than its box while a worker
    // makes the right one.
    QSize shownPictureSize() const { return m_picture.size(); }
    // The size the picture takes in its box, in device pixels; empty while unknown.
    QSize boxDeviceSize() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {ipx(600), heightForWidth(ipx(600))}; }

    // Opens the file dialog unless a pick is already running.
    void pickImage();

    // The threads pictures are decoded and scaled on: fewer than the cores, and below the UI
    // thread's priority, so a page of pictures never keeps a frame waiting for a CPU.
    static QThreadPool &pictureWorkers();

signals:
    // The block with new data, same id.
    void changed(std::shared_ptr<const ImageBlock> block);
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void retranslate() override { update(); }

private:
    struct Prepared;

    QRectF boxRect(double width) const;
    ImageData::Box box() const;
    double deviceRadius() const;
    void startDecode();
    // Starts a worker when the picture shown is not the one its box needs.
    void fitPicture(bool guessWidth = false);
    void takePrepared(Prepared prepared);
    void reportHeight();
    void setLoading(bool loading);
    void finishPick(std::expected<QString, ImageData::ReadError> encoded);

    FileDialogs *m_dialogs;
    std::shared_ptr<const ImageBlock> m_block;
    QString m_data;
    ImageData::Decoded::Status m_status = ImageData::Decoded::Status::empty;
    QSize m_natural;
    // Ready to copy: device pixels, corners cut, the device pixel ratio set.
    QImage m_picture;
    bool m_decoding = false;
    bool m_preparing = false;
    quint64 m_ticket = 0;
    // The ticket workers are wanted for; 0 once the view has gone, so queued work for it is skipped.
    std::shared_ptr<std::atomic<quint64>> m_wanted = std::make_shared<std::atomic<quint64>>(0);
    bool m_loading = false;
    // The placeholder under the pointer, and pressed: it answers as a button does.
    bool m_placeholderHovered = false;
    bool m_placeholderPressed = false;
    // What a press went down on; it acts only when let go over the same.
    enum class Control { none, remove, replace, placeholder };
    Control controlAt(QPointF point) const;
    Control m_pressedControl = Control::none;
    BusyRing *m_spinner;
};
