#pragma once

#include "base/result.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvetta {

// How far reading a feed has come, for a progress display. Returning false from the callback
// stops the reading (it then fails with importCancelledMessage()).
struct ImportProgress {
    QString file;         // the file being read, as "stop_times.txt"
    qint64 rows = 0;      // its rows read so far
    qint64 bytesRead = 0; // of all the files to read
    qint64 bytesTotal = 0;
    bool drawingMap = false; // everything is read, and the first map is being drawn
};
using ImportProgressFn = std::function<bool(const ImportProgress &)>;

// What a reading that the user stopped reports.
QString importCancelledMessage();
// "stop_times.txt, row 12: ", to begin a message about a row of a file (1 for the first row
// after the header).
QString rowPlace(const QString &fileName, qint64 row);

// One file of a feed, read piece by piece.
class FeedFile {
public:
    virtual ~FeedFile() = default;
    // Up to `max` bytes into `into`; 0 at the end, -1 when the file cannot be read further.
    virtual qint64 read(char *into, qint64 max) = 0;
    virtual qint64 size() const = 0;
    // Why the file could not be read further, in a message that names it as `fileName`: for a
    // file of a zip archive, that the archive is damaged (its check sum or its compressed data
    // is wrong).
    virtual QString readFailure(const QString &fileName) const = 0;
};

// The files of a feed: a zip archive (files found in any folder inside it) or a folder.
class FeedSource {
public:
    virtual ~FeedSource() = default;
    // A zip archive or a folder; fails with the reason when it is neither or cannot be read.
    static ResultOf<std::unique_ptr<FeedSource>> open(const QString &path);

    virtual bool has(const QString &name) const = 0;
    virtual qint64 size(const QString &name) const = 0;
    // The file of that name, ready to read; fails (Failure::Read) when it cannot be opened.
    virtual ResultOf<std::unique_ptr<FeedFile>> file(const QString &name) const = 0;
};

// One row of a CSV file while it is being read: the fields the reader was asked for, in the
// order asked, as bytes (UTF-8); valid until the next row.
class CsvRecord {
public:
    // 1 for the first row after the header.
    qint64 number() const { return m_number; }
    // The k-th field asked for; empty when the row or the file lacks it.
    std::string_view field(int k) const
    {
        if (k < 0 || size_t(k) >= m_spans.size())
            return {};
        // The spans always lie within the bytes: they are made together.
        const auto &[start, length] = m_spans[size_t(k)];
        return {m_bytes.data() + start, length};
    }
    QString text(int k) const
    {
        const std::string_view f = field(k);
        return QString::fromUtf8(f.data(), qsizetype(f.size()));
    }

private:
    friend class CsvReader;
    std::string m_bytes;
    std::vector<std::pair<size_t, size_t>> m_spans; // start and length in m_bytes, per field asked
    qint64 m_number = 0;
};

// Reads a CSV file (RFC 4180: quoted fields with commas, quotes and line breaks; CR LF or LF;
// an optional UTF-8 byte-order mark) with libcsv, streaming it: the file is never held whole.
// The header names the columns; they may come in any order, and others may be there.
class CsvReader {
public:
    using RowFn = std::function<Result(const CsvRecord &)>;

    // `fileName` names the file in messages.
    CsvReader(FeedFile &file, QString fileName);
    ~CsvReader();

    // Reads the whole file: the header, which must name every `required` column, then each row,
    // handed to `row` with the fields of `columns` in that order. `row` may stop the reading
    // with a failure; the rest of the file is then read through all the same, so that a damaged
    // archive is said to be damaged rather than one of its rows wrong. `progress` hears of
    // every piece read, counted on from `bytesBefore`.
    Result read(const QStringList &columns, const QStringList &required, const RowFn &row,
                const ImportProgressFn &progress = {}, qint64 bytesBefore = 0, qint64 bytesTotal = 0);

    // Whether the file has the k-th column asked for (known once the header is read).
    bool hasColumn(int k) const;
    qint64 rowsRead() const;
    // "stop_times.txt, row 12: ", to begin a message about a row.
    QString where(const CsvRecord &record) const;

private:
    // Reads the rest of the file, with `piece` as the buffer; false when it cannot be read
    // to its end.
    bool readThrough(std::vector<char> &piece);

    struct Parser;
    FeedFile &m_file;
    QString m_fileName;
    std::unique_ptr<Parser> m_parser;
};

} // namespace corvetta
