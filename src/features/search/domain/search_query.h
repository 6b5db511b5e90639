#pragma once

#include <QString>
#include <QStringView>

#include <array>

// A query as typed, lower-cased once, found in a text as if that text were lower-cased too (each
// UTF-16 unit on its own, Cyrillic included) without lowering it: a page's text may be kilobytes,
// and every keystroke looks through every page's. Where the query's first two units can stand,
// eight units of the text are looked at at a time.
class SearchQuery {
public:
    explicit SearchQuery(const QString &typed);

    bool isEmpty() const { return m_lowered.isEmpty(); }
    const QString &lowered() const { return m_lowered; }
    bool isFoundIn(QStringView text) const;

private:
    // The units a text may hold where the query holds one unit: those lowering to it.
    struct Units {
        std::array<char16_t, 4> units{};
        int count = 0;
    };
    static Units unitsLoweringTo(char16_t lowered);

    bool isAt(const char16_t *text) const;

    QString m_lowered;
    Units m_first;
    Units m_second;
};
