#pragma once

#include "features/knowledge_base/domain/document/text_mark.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The editing state of one line of styled text (a text block, a toggle title, the page title):
// text, selection and marks in logical UTF-16 offsets. Every edit keeps the marks over the text
// they covered. The field that draws it owns no text of its own, so a field can move between
// blocks without losing anything. Lives on the UI thread.
class BlockTextEditingController final : public QObject {
    Q_OBJECT
public:
    // The placeholder of the raw form; it never reaches the text a field shows or copies.
    static constexpr QChar kPlaceholder = QChar(0x200B);

    struct Selection {
        int base = 0;
        int extent = 0;
        int start() const { return std::min(base, extent); }
        int end() const { return std::max(base, extent); }
        bool isCollapsed() const { return base == extent; }
        bool operator==(const Selection &) const = default;
    };

    explicit BlockTextEditingController(QString text = {}, TextMarks marks = {}, QObject *parent = nullptr);

    const QString &logicalText() const { return m_text; }
    int logicalCaret() const { return m_selection.base; }
    Selection selection() const { return m_selection; }
    const TextMarks &marks() const { return m_marks; }

    // Drops empty marks and sorts by start; the text is not touched.
    void setMarks(TextMarks marks);
    // Replaces the text without carrying the marks over (they are the caller's to give);
    // a missing caret means the end.
    void setLogical(QString text, std::optional<int> caret = std::nullopt,
                    std::optional<TextMarks> marks = std::nullopt);
    void setCaret(int caret);
    void setSelection(int base, int extent);
    // Another copy of the text from elsewhere, with its marks: the caret stays at the nearest place
    // in it, and a selection stays only while the text it covers is unchanged.
    void takeCopy(QString text, TextMarks marks);

    // An edit made by typing, pasting or deleting: the marks follow the text.
    void replace(int from, int to, const QString &text);
    // Backspace with a collapsed caret at 0: nothing to delete, so the owner hears of it instead.
    void backspaceAtStart();

    // The raw form of the text-input contract the editor was designed around: the placeholder
    // followed by the text, offsets one higher. Tests drive edits through it.
    QString rawText() const { return kPlaceholder + m_text; }
    Selection rawSelection() const { return {m_selection.base + 1, m_selection.extent + 1}; }
    // An incoming raw value; a missing placeholder means the user deleted it.
    void setRawValue(const QString &raw, int base, int extent);

    std::function<void()> onBackspaceAtStart;
    std::function<void(const QString &address)> onOpenLink;

signals:
    // After any change of text, selection or marks.
    void changed();

private:
    static TextMarks cleaned(TextMarks marks);
    void store(QString text, Selection selection, TextMarks marks);

    QString m_text;
    Selection m_selection;
    TextMarks m_marks;
};
