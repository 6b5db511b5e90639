/*
 * Formats a log entry as one to three lines and hands them to a process-wide sink, one call for
 * each line. The sink and its mutex are shared by all loggers, and both writing and replacing the
 * sink take that lock.
 */
#include "shared/utils/logger.h"

#include <QByteArray>

#include <cstdio>
#include <mutex>

namespace {

void writeToStandardError(const QString &line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// Created on first use, so logging also works while other static objects are being constructed.
// The mutex is not recursive: a sink that logs would block on its own thread.
std::mutex &sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read or replace the sink only while holding sinkMutex().
Logger::Sink &currentSink() {
    static Logger::Sink sink = writeToStandardError;
    return sink;
}

// One entry's lines are written under one lock, so entries from different threads never interleave.
void writeLines(std::initializer_list<QString> lines) {
    const std::lock_guard lock(sinkMutex());
    for (const QString &line : lines) {
        if (!line.isNull()) currentSink()(line);
    }
}

QString headline(QStringView sign, const QString &name, QStringView message) {
    return sign.toString() + QStringLiteral(" [") + name + QStringLiteral("] ") + message.toString();
}

// A null string marks a line to leave out. A present but empty text still gives the bare label,
// which is not null and is written.
QString optionalLine(QStringView label, const std::optional<QString> &text) {
    return text ? label.toString() + *text : QString();
}

} // namespace

void Logger::warning(QStringView message, std::optional<QString> error) const {
    writeLines({headline(u"\u26A0\uFE0F", m_name, message), optionalLine(u"Error: ", error)});
}

void Logger::error(QStringView message, std::optional<QString> error,
                   std::optional<QString> stackTrace) const {
    writeLines({headline(u"\u274C", m_name, message), optionalLine(u"Error: ", error),
                optionalLine(u"StackTrace: ", stackTrace)});
}

Logger::Sink Logger::installSink(Sink sink) {
    const std::lock_guard lock(sinkMutex());
    Sink previous = std::move(currentSink());
    currentSink() = sink ? std::move(sink) : Sink(writeToStandardError);
    return previous;
}
