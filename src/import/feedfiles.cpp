/*
 * Reads the files of a transit feed from a folder or a zip archive and parses CSV files from them
 * as a stream. FeedSource::open picks a FolderSource or a ZipSource by the path, and its file()
 * hands out a FeedFile that read() fills piece by piece. CsvReader::read passes those pieces to
 * libcsv, whose callbacks land in Parser: the header row maps the asked columns to file columns,
 * and every later row fills a CsvRecord and goes to the row callback. A failing row, a parse
 * error, an overlong field or a cancel stops the reading, and the Failure kind says which.
 */
#include "import/feedfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csv.h>
#include <zip.h>

#include <array>

namespace corvetta {

QString importCancelledMessage()
{
    return QCoreApplication::translate("Import", "The import was cancelled; nothing was written.");
}

QString rowPlace(const QString &fileName, qint64 row)
{
    //: Begins a message about one row of a file of the feed: the file's name and the row's number.
    return QCoreApplication::translate("Import", "%1, row %2: ").arg(fileName, QString::number(row));
}

namespace {

// --- a folder ----------------------------------------------------------------------------

class FolderFile : public FeedFile {
public:
    // FolderSource::file calls open() before handing the file out; read, size and errorString pass
    // straight to QFile.
    explicit FolderFile(const QString &path) : m_file(path) {}
    bool open() { return m_file.open(QIODevice::ReadOnly); }
    qint64 read(char *into, qint64 max) override { return m_file.read(into, max); }
    qint64 size() const override { return m_file.size(); }
    QString errorString() const { return m_file.errorString(); }
    QString readFailure(const QString &fileName) const override
    {
        return QCoreApplication::translate("Import", "The feed's %1 cannot be read: %2")
            .arg(fileName, m_file.errorString());
    }

private:
    QFile m_file;
};

class FolderSource : public FeedSource {
public:
    explicit FolderSource(const QString &path) : m_dir(path) {}
    bool has(const QString &name) const override { return QFileInfo(m_dir.filePath(name)).isFile(); }
    qint64 size(const QString &name) const override { return QFileInfo(m_dir.filePath(name)).size(); }
    ResultOf<std::unique_ptr<FeedFile>> file(const QString &name) const override
    {
        // A file that cannot be opened fails with Failure::Read and the system's reason, and the
        // FolderFile is dropped with the result.
        auto f = std::make_unique<FolderFile>(m_dir.filePath(name));
        if (!f->open())
            return Result::failure(
                Failure::Read,
                QCoreApplication::translate("Import", "The feed's %1 cannot be read: %2").arg(name, f->errorString()));
        return {Result::success(), std::move(f)};
    }

private:
    QDir m_dir;
};

// --- a zip archive -------------------------------------------------------------------------

QString zipErrorText(int code)
{
    // Turns a code from zip_open, which comes without a zip_t to ask, into libzip's text; the
    // zip_error_t is finished afterwards to free what strerror made.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

class ZipFile : public FeedFile {
public:
    // Owns the zip_file_t and closes it on destruction; the size comes from the archive's stat,
    // since the stream cannot tell it.
    ZipFile(zip_file_t *file, qint64 size, QString archive) : m_file(file), m_size(size), m_archive(std::move(archive))
    {
    }
    ~ZipFile() override { zip_fclose(m_file); }
    // zip_fread returns -1 when the data cannot be read, which matches the FeedFile rule for a
    // file that cannot be read further.
    qint64 read(char *into, qint64 max) override { return zip_fread(m_file, into, zip_uint64_t(max)); }
    qint64 size() const override { return m_size; }
    QString readFailure(const QString &fileName) const override
    {
        //: %1 is the archive, %2 what is wrong as the zip library says it ("CRC error"), %3 the file in it.
        return QCoreApplication::translate("Import", "The feed %1 is damaged: %2 in %3.")
            .arg(QDir::toNativeSeparators(m_archive), QString::fromUtf8(zip_error_strerror(zip_file_get_error(m_file))),
                 fileName);
    }

private:
    zip_file_t *m_file;
    qint64 m_size;
    QString m_archive;
};

class ZipSource : public FeedSource {
public:
    ZipSource(zip_t *archive, QString path) : m_archive(archive), m_path(std::move(path)) {}
    // Discards the archive without writing anything, as it was opened read-only.
    ~ZipSource() override { zip_discard(m_archive); }

    bool has(const QString &name) const override { return index(name) >= 0; }
    qint64 size(const QString &name) const override
    {
        zip_stat_t st;
        const zip_int64_t i = index(name);
        // 0 when the name is not found or the stat carries no size.
        if (i < 0 || zip_stat_index(m_archive, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return 0;
        return qint64(st.size);
    }
    ResultOf<std::unique_ptr<FeedFile>> file(const QString &name) const override
    {
        const zip_int64_t i = index(name);
        // A name not in the archive gives no index and so the same failure as a file that will not
        // open; the message then carries the archive's last error.
        zip_file_t *f = i < 0 ? nullptr : zip_fopen_index(m_archive, zip_uint64_t(i), 0);
        if (!f)
            return Result::failure(Failure::Read, QCoreApplication::translate(
                                                      "Import", "The feed's %1 cannot be read from the zip archive: %2")
                                                      .arg(name, QString::fromUtf8(zip_strerror(m_archive))));
        return {Result::success(), std::make_unique<ZipFile>(f, size(name), m_path)};
    }

private:
    // The file of that name in any folder of the archive, letter case ignored.
    zip_int64_t index(const QString &name) const
    {
        return zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NODIR | ZIP_FL_NOCASE);
    }
    zip_t *m_archive;
    QString m_path;
};

} // namespace

ResultOf<std::unique_ptr<FeedSource>> FeedSource::open(const QString &path)
{
    const QFileInfo info(path);
    // A folder opens without looking inside; missing files show up later through has().
    if (info.isDir())
        return {Result::success(), std::make_unique<FolderSource>(path)};
    if (!info.isFile())
        return Result::failure(
            Failure::NotFound,
            QCoreApplication::translate("Import", "The feed %1 does not exist.").arg(QDir::toNativeSeparators(path)));
    int code = 0;
    // QFile::encodeName gives the name in the file system's encoding; zip_open fills code when it
    // fails, and zipErrorText turns that into words.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return Result::failure(Failure::Input, QCoreApplication::translate(
                                                   "Import", "The feed %1 is not a zip archive that can be read: %2.")
                                                   .arg(QDir::toNativeSeparators(path), zipErrorText(code)));
    return {Result::success(), std::make_unique<ZipSource>(archive, path)};
}

// --- CSV -------------------------------------------------------------------------------------

namespace {

// A field longer than this (16 MiB) is a quote that was never closed, not data.
constexpr size_t kLongestField = size_t(16) << 20;
constexpr qint64 kPieceSize = 256 * 1024;

} // namespace

struct CsvReader::Parser {
    csv_parser csv{};
    bool header = true;
    QStringList headerNames;
    std::vector<int> askedOfColumn; // file column -> field asked for, -1 when not asked
    std::vector<int> columnOfAsked; // field asked for -> file column, -1 when missing
    // The column of the next field in the current row, counted from 0 and reset at each record's
    // end.
    size_t fieldInRow = 0;
    CsvRecord record;
    std::function<bool()> onRecord; // false stops the reading
    // Set once the row callback returns false; libcsv may still call back for the rest of the
    // current piece, and both callbacks then do nothing.
    bool stopped = false;

    static void field(void *s, size_t len, void *data)
    {
        auto *p = static_cast<Parser *>(data);
        if (p->stopped)
            return;
        const size_t column = p->fieldInRow++;
        if (p->header) {
            // Header names are trimmed and a leading byte-order mark (U+FEFF) is removed from the
            // first, so a file that begins with one still matches "stop_id".
            QString name = QString::fromUtf8(static_cast<const char *>(s), qsizetype(len)).trimmed();
            if (column == 0 && name.startsWith(QChar(0xFEFF)))
                name = name.mid(1).trimmed();
            p->headerNames.append(name);
            return;
        }
        // A field past the header's last column, or in a column not asked for, is dropped.
        if (column >= p->askedOfColumn.size())
            return;
        const int k = p->askedOfColumn[column];
        if (k < 0)
            return;
        // The span records an offset, not a pointer, so it stays valid as m_bytes grows with later
        // fields of the row. Example: fields "ab" then "xyz" give spans {0,2} and {2,3}.
        p->record.m_spans[size_t(k)] = {p->record.m_bytes.size(), len};
        p->record.m_bytes.append(static_cast<const char *>(s), len);
    }

    static void endOfRecord(int, void *data)
    {
        auto *p = static_cast<Parser *>(data);
        if (p->stopped)
            return;
        // The header row passes here too: onRecord turns it into the column maps before any data
        // row is handed on.
        if (!p->onRecord())
            p->stopped = true;
        p->fieldInRow = 0;
        // Clearing the spans makes a field that a shorter next row lacks read as empty instead of
        // keeping the previous row's value.
        p->record.m_bytes.clear();
        std::fill(p->record.m_spans.begin(), p->record.m_spans.end(), std::pair<size_t, size_t>{0, 0});
    }
};

CsvReader::CsvReader(FeedFile &file, QString fileName)
    : m_file(file), m_fileName(std::move(fileName)), m_parser(std::make_unique<Parser>())
{
}

CsvReader::~CsvReader() = default;

bool CsvReader::hasColumn(int k) const
{
    // False for every k until the header is read, since columnOfAsked is still empty.
    return k >= 0 && size_t(k) < m_parser->columnOfAsked.size() && m_parser->columnOfAsked[size_t(k)] >= 0;
}

qint64 CsvReader::rowsRead() const
{
    // Counts data rows only; the header does not raise it.
    return m_parser->record.m_number;
}

QString CsvReader::where(const CsvRecord &record) const
{
    return rowPlace(m_fileName, record.number());
}

bool CsvReader::readThrough(std::vector<char> &piece)
{
    for (;;) {
        const qint64 n = m_file.read(piece.data(), qint64(piece.size()));
        // Stops at the end (0) or at an error (negative), throwing the data away; true only for a
        // clean end.
        if (n <= 0)
            return n == 0;
    }
}

Result CsvReader::read(const QStringList &columns, const QStringList &required, const RowFn &row,
                       const ImportProgressFn &progress, qint64 bytesBefore, qint64 bytesTotal)
{
    Parser &p = *m_parser;
    Result result;
    // Failures of the header check and of the row callback are stored in result, which read()
    // returns once the loop ends.
    p.onRecord = [&]() {
        if (p.header) {
            p.header = false;
            QStringList missing;
            for (const QString &name : required)
                if (!p.headerNames.contains(name))
                    missing.append(name);
            if (!missing.isEmpty()) {
                result.fail(Failure::Input, QCoreApplication::translate("Import", "The feed's %1 has no column %2.")
                                                .arg(m_fileName, missing.join(QStringLiteral(", "))));
                return false;
            }
            // Every file column starts unasked; then each asked name gets its column. A column
            // named by two asked fields feeds only the first of them, though hasColumn is true for
            // both.
            p.askedOfColumn.assign(size_t(p.headerNames.size()), -1);
            p.columnOfAsked.assign(size_t(columns.size()), -1);
            for (int k = 0; k < columns.size(); ++k) {
                const int column = int(p.headerNames.indexOf(columns[k]));
                p.columnOfAsked[size_t(k)] = column;
                if (column >= 0 && p.askedOfColumn[size_t(column)] < 0)
                    p.askedOfColumn[size_t(column)] = k;
            }
            // One span per asked field, all empty, so a row that lacks a field reads it as empty.
            p.record.m_spans.assign(size_t(columns.size()), {0, 0});
            return true;
        }
        // The first row after the header becomes 1, matching rowPlace's numbering.
        ++p.record.m_number;
        Result handled = row(p.record);
        if (handled.ok)
            return true;
        // take() copies the row's failure kind and messages into result; returning false stops the
        // parser.
        result.take(handled);
        return false;
    };

    // The message treats a failed csv_init as lack of memory; the guard below is set up only after
    // init succeeded, so csv_free never runs on a parser that was not set up.
    if (csv_init(&p.csv, 0) != 0)
        return Result::failure(
            QCoreApplication::translate("Import", "The feed's %1 cannot be read: out of memory.").arg(m_fileName));
    struct Free {
        csv_parser *csv;
        ~Free() { csv_free(csv); }
    } freeParser{&p.csv};
    // The reader grows its field buffer by this much at a time: in small steps a long field
    // (up to the 16 MB allowed) would be copied over and over.
    csv_set_blk_size(&p.csv, 64 * 1024);

    std::vector<char> piece(static_cast<size_t>(kPieceSize));
    qint64 done = 0;
    const auto tell = [&]() {
        return !progress || progress({m_fileName, p.record.m_number, bytesBefore + done, bytesTotal});
    };
    // Each pass reads a piece, parses it, checks the field buffer and reports progress.
    while (!p.stopped) {
        const qint64 n = m_file.read(piece.data(), kPieceSize);
        if (n < 0)
            return Result::failure(Failure::Read, m_file.readFailure(m_fileName));
        if (n == 0)
            break;
        done += n;
        // csv_parse returns the bytes it took, and fewer than given means a syntax error. The rest
        // of the file is read first, so that a damaged archive reports Failure::Read rather than a
        // CSV error.
        if (csv_parse(&p.csv, piece.data(), size_t(n), &Parser::field, &Parser::endOfRecord, &p) != size_t(n)) {
            if (!readThrough(piece))
                return Result::failure(Failure::Read, m_file.readFailure(m_fileName));
            return Result::failure(Failure::Input,
                                   QCoreApplication::translate("Import", "The feed's %1 cannot be read: %2")
                                       .arg(m_fileName, QString::fromUtf8(csv_strerror(csv_error(&p.csv)))));
        }
        // libcsv's buffer grows to hold the field in progress, so a buffer beyond 16 MiB means one
        // field that long. The row named is the one being parsed: after 41 data rows it says row
        // 42.
        if (csv_get_buffer_size(&p.csv) > kLongestField) {
            if (!readThrough(piece))
                return Result::failure(Failure::Read, m_file.readFailure(m_fileName));
            return Result::failure(Failure::Input,
                                   QCoreApplication::translate(
                                       "Import",
                                       "The feed's %1 cannot be read: in row %2 a field runs on for more than 16 MB "
                                       "(a quotation mark that is never closed?).")
                                       .arg(m_fileName)
                                       .arg(p.record.m_number + 1));
        }
        // Progress is reported after each piece; a false answer cancels, after some rows may
        // already have been handed on.
        if (!tell()) {
            result.fail(Failure::Cancelled, importCancelledMessage());
            return result;
        }
    }
    // csv_fini delivers a last row that lacks a closing line break; after a stop there is nothing
    // more to deliver.
    if (!p.stopped)
        csv_fini(&p.csv, &Parser::field, &Parser::endOfRecord, &p);
    // A row that stopped the reading may be a damaged file's: the rest of it tells.
    if (!result && !readThrough(piece))
        return Result::failure(Failure::Read, m_file.readFailure(m_fileName));
    if (!result)
        return result;
    // Still in the header after everything was read means no record ever ended, as with a file of
    // no bytes.
    if (p.header)
        return Result::failure(
            Failure::Input,
            QCoreApplication::translate("Import", "The feed's %1 is empty: it has not even a header.").arg(m_fileName));
    // A last report with the final row count, which may still cancel.
    if (!tell())
        result.fail(Failure::Cancelled, importCancelledMessage());
    return result;
}

} // namespace corvetta
