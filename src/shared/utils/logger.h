#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// Warning and error lines of one named component ("Bootstrap", "LanSync.Tcp"). A logger keeps
// no state beyond its name, so make one where it is used. Safe to call from any thread.
class Logger {
public:
    // Receives one finished line, without a line break. A sink must not log through `Logger`.
    using Sink = std::function<void(const QString &line)>;

    explicit Logger(QString name) : m_name(std::move(name)) {}

    const QString &name() const { return m_name; }

    void warning(QStringView message, std::optional<QString> error = std::nullopt) const;
    void error(QStringView message, std::optional<QString> error = std::nullopt,
               std::optional<QString> stackTrace = std::nullopt) const;

    // Where every logger's lines go; stderr until replaced. Returns the sink it replaces, so a
    // test can capture the lines and put the old sink back. An empty sink restores stderr.
    static Sink installSink(Sink sink);

private:
    QString m_name;
};
