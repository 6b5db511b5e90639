#pragma once

#include <QList>
#include <QString>

class QLineEdit;

// Date and time entry: keeps only the digits of what was typed, at most as many as the
// segments hold, and writes the separator before each segment that has a digit, so no
// separator ever trails the last digit. The caret goes to the end.
class SegmentedDigitsFormatter {
public:
    SegmentedDigitsFormatter(QList<int> segments, QString separator);

    QString format(const QString &text) const;

    // Formats every edit the user makes in `field` (never text the program sets).
    void install(QLineEdit *field) const;

private:
    QList<int> m_segments;
    QString m_separator;
};
