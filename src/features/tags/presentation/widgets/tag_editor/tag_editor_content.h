#pragma once

#include "features/tags/domain/tag_editor_draft.h"
#include "shared/widgets/kit_widget.h"

#include <functional>
#include <optional>

class Clock;
class QLineEdit;
class QPushButton;
class QScrollArea;
class SqueezeCaretField;
class TagColorSwatches;
class TagPropertyRow;
class TagsBloc;

// The tag editor's content, the same in the dialog and the sheet: the name, the icon, the
// palette, the delete row (an existing tag with `onDeleted` only) and the save button. Nothing is
// stored before saving or confirming the deletion. Enter in the name saves.
class TagEditorContent final : public KitWidget {
    Q_OBJECT
public:
    struct Dependencies {
        TagsBloc &tags;
        Clock *clock = nullptr;
    };

    TagEditorContent(Dependencies dependencies, std::optional<Tag> existing, std::function<void()> onDeleted,
                     QWidget *parent = nullptr);

    const TagEditorDraft &draft() const { return m_draft; }
    QLineEdit *nameEdit() const { return m_nameEdit; }
    TagPropertyRow *iconRow() const { return m_iconRow; }
    TagPropertyRow *deleteRow() const { return m_deleteRow; }
    TagColorSwatches *swatches() const { return m_swatches; }
    QPushButton *saveButton() const { return m_save; }

    void save();
    void pickIcon();
    void clearIcon();
    void confirmDelete();
    // How tall the content wants to be at a width, in pixels.
    int wantedHeight(int width) const;
    QSize sizeHint() const override;

signals:
    // Saved or deleted: the editor's frame closes.
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshRows();
    void layoutContent();
    QDateTime now() const;

    Dependencies m_deps;
    std::function<void()> m_onDeleted;
    TagEditorDraft m_draft;
    QScrollArea *m_scroll;
    QWidget *m_column;
    QLineEdit *m_nameEdit;
    SqueezeCaretField *m_nameField;
    TagPropertyRow *m_iconRow;
    TagPropertyRow *m_colorRow;
    TagColorSwatches *m_swatches;
    TagPropertyRow *m_deleteRow = nullptr;
    QPushButton *m_save;
    QList<QWidget *> m_dividers;
    bool m_focusedOnce = false;
};
