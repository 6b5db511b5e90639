#pragma once

#include "lan_test_support.h"

#include <QProcess>
#include <QRegularExpression>

#include <chrono>

// One device of a test run by the LAN peer program (tests/core/lan_sync/lan_peer_main.cpp): it
// takes commands one a line and answers one a line, its log lines among them.
class PeerProcess {
public:
    // The peer program on a private bus and keyring of its own, run by `launcher` (such as
    // `ip netns exec …`) when given; `arguments` follow its id, name and home.
    PeerProcess(const QString &id, const QString &name, QStringList launcher = {},
                QStringList arguments = {}) {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            m_output += m_process.readAllStandardOutput();
            for (qsizetype end; (end = m_output.indexOf('\n')) >= 0;) {
                m_lines.append(QString::fromUtf8(m_output.left(end)));
                m_output.remove(0, end + 1);
                if (m_lines.back().startsWith(u"PEERS ")) m_peers = m_lines.back().section(u' ', 1).toInt();
            }
        });
        QStringList command = launcher;
        command << QStringLiteral(TARNEL_PRIVATE_BUS) << QStringLiteral("keyring")
                << QStringLiteral(TARNEL_LAN_PEER) << id << name << QString() << arguments;
        m_process.start(command.takeFirst(), command);
    }
    ~PeerProcess() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) m_process.kill();
    }
    void send(const QString &command) { m_process.write((command + u'\n').toUtf8()); }
    // The first line from now on that matches, or empty after the deadline.
    QString next(const QString &pattern, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        QRegularExpression expression(pattern);
        QString found;
        lan_test::waitUntil(
            [&] {
                for (; m_read < m_lines.size(); ++m_read)
                    if (expression.match(m_lines[m_read]).hasMatch()) {
                        found = m_lines[m_read++];
                        return true;
                    }
                return false;
            },
            timeout);
        return found;
    }
    // Asks and answers the reply's last word, or empty.
    QString ask(const QString &command, const QString &reply) {
        send(command);
        return next(u'^' + reply + u' ').section(u' ', -1);
    }
    // The trusted sessions it last told of.
    int peers() const { return m_peers; }
    QString log() const { return m_lines.join(u'\n'); }

private:
    QProcess m_process;
    QByteArray m_output;
    QStringList m_lines;
    qsizetype m_read = 0;
    int m_peers = 0;
};
