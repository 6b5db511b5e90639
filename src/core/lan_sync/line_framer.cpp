/*
 * Splits reads at line feeds and carries the rest over: with "x" left from before, the read
 * "ab\ncd" completes "xab" and keeps "cd" for the next call.
 */
#include "core/lan_sync/line_framer.h"

#include <cstring>
#include <utility>

void LineFramer::Line::add(const QByteArray &read, qsizetype offset, qsizetype length) {
    if (length <= 0) return;
    m_size += length;
    const QByteArrayView slice = QByteArrayView(read).sliced(offset, length);
    // A long slice shares the read's buffer, which stays alive as long as the piece does.
    if (length >= kShareThreshold) {
        m_pieces.push_back(Piece{.bytes = read, .offset = offset, .length = length});
        return;
    }
    // Only an owned tail may grow: a shared piece's buffer holds bytes outside its slice.
    if (m_pieces.empty() || !m_pieces.back().owned) m_pieces.push_back(Piece{.owned = true});
    Piece &tail = m_pieces.back();
    tail.bytes.append(slice);
    tail.length = tail.bytes.size();
}

QByteArray LineFramer::Line::joined() const {
    if (m_pieces.size() == 1 && m_pieces.front().offset == 0 &&
        m_pieces.front().length == m_pieces.front().bytes.size())
        return m_pieces.front().bytes;
    QByteArray out;
    out.reserve(m_size);
    forEachPiece([&](QByteArrayView piece) { out.append(piece); });
    return out;
}

void LineFramer::append(const QByteArray &read, std::vector<Line> &lines) {
    const char *data = read.constData();
    const qsizetype size = read.size();
    qsizetype from = 0;
    while (from < size) {
        const auto *feed = static_cast<const char *>(std::memchr(data + from, '\n', size_t(size - from)));
        if (!feed) break;
        const qsizetype end = feed - data;
        m_unfinished.add(read, from, end - from);
        lines.push_back(std::exchange(m_unfinished, Line()));
        from = end + 1;
    }
    // A read ending in a line feed leaves length zero here, which adds no piece.
    m_unfinished.add(read, from, size - from);
}
