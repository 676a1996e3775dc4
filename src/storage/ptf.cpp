#include "storage/ptf.h"

#include "storage/savefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace corvetta {

namespace {

const char kBom[] = "\xEF\xBB\xBF";
const char kCommentLine[] = "/* Portable Table Format 1.0 */";
const char kArrayLine[] = "porTables[porTables.length] = new Array(";

bool isPtfSpace(char16_t c)
{
    if (c <= 255)
        return (c >= 9 && c <= 13) || c == 32 || c == 133 || c == 160;
    return QChar(c).isSpace();
}

// Printable ASCII with no role in the tokenizer outside a text.
bool isPlainAscii(char16_t c)
{
    return c > 32 && c < 127 && c != u'"' && c != u'\'' && c != u',' && c != u'\\';
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Optional sign, digits, optional fraction, optional exponent: what JavaScript and the
// reader both take as a number literal.
bool isDecimalNumber(QStringView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(s[i]))
        ++i, ++digits;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && isDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && isDigit(s[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

// A decimal integer (optional sign, digits only) that fits a 32-bit integer or its negation.
std::optional<qint64> parseInteger(QStringView s)
{
    s = s.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    if (i == s.size())
        return std::nullopt;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        if (!isDigit(s[i]))
            return std::nullopt;
        v = v * 10 + (s[i].unicode() - u'0');
        if (v > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    return negative ? -v : v;
}

// A number with "." as decimal separator, whatever the user's locale says.
std::optional<double> parseFloat(QStringView s)
{
    s = s.trimmed();
    if (!isDecimalNumber(s))
        return std::nullopt;
    if (s.front() == u'+')
        s = s.mid(1); // from_chars takes no plus sign
    char small[128];
    std::string large;
    char *buf = small;
    if (s.size() >= qsizetype(sizeof small)) {
        large.resize(size_t(s.size()) + 1);
        buf = large.data();
    }
    for (qsizetype i = 0; i < s.size(); ++i)
        buf[i] = char(s[i].unicode()); // plain ASCII, checked above
    buf[s.size()] = 0;
    double d = 0;
    const auto r = std::from_chars(buf, buf + s.size(), d);
    if (r.ec == std::errc() && r.ptr == buf + s.size())
        return d;
    // Out of range: a magnitude too small for a double reads as zero, as in the browser;
    // one too large cannot be stored.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    char *end = nullptr;
    const double v = strtod_l(buf, &end, cLocale);
    if (end != buf + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// One token of a scanned file. Most tokens are a slice of the scanned text; only texts
// whose characters differ from the file (escapes, stray characters) get a copy of their own.
struct LexToken {
    qint32 start = 0; // lexPtf() refuses texts too long for these
    qint32 length = 0;
    qint32 owned = -1; // index in LexedPtf::owned, or -1 for a slice
    PtfTokenKind kind = PtfTokenKind::Count;
};

// A tokenized and validated file: the field names, the values row by row, the count.
struct LexedPtf {
    QStringView body;
    QList<LexToken> tokens;
    QStringList owned;
    int columns = 0;

    QStringView view(const LexToken &t) const
    {
        return t.owned >= 0 ? QStringView(owned[t.owned]) : body.mid(t.start, t.length);
    }
    QString string(const LexToken &t) const
    {
        return t.owned >= 0 ? owned[t.owned] : body.mid(t.start, t.length).toString();
    }
    qsizetype firstValue() const { return columns; }
    qsizetype valueEnd() const { return tokens.size() - 1; }
    qsizetype valueCount() const { return valueEnd() - firstValue(); }
};

// The tokenizer: one pass over the characters between the array's parentheses.
class Lexer {
public:
    explicit Lexer(LexedPtf &out) : m_out(out), m_body(out.body) {}

    bool run()
    {
        const qsizetype size = m_body.size();
        const QChar *chars = m_body.data();
        for (qsizetype i = 0; i < size; ++i) {
            if (m_inText && !m_escape) {
                // Everything up to the closing quote or a backslash is taken as it stands.
                qsizetype j = i;
                while (j < size && chars[j].unicode() != m_quote && chars[j].unicode() != u'\\')
                    ++j;
                putRange(i, j);
                i = j;
                if (i == size)
                    break;
            }
            const char16_t c = chars[i].unicode();
            if (m_inText && m_escape) {
                m_escape = false;
                if (c == u'n')
                    putOwned(u"\r\n");
                else
                    putRange(i, i + 1); // a backslash before any other character stands for it
                continue;
            }
            if (m_inText) {
                if (c == m_quote) {
                    m_inText = false;
                    emitToken(PtfTokenKind::Text);
                    m_justClosed = true;
                } else { // the backslash
                    m_escape = true;
                }
                continue;
            }
            if (c == u'"' || c == u'\'') {
                m_inText = true;
                m_quote = c;
            } else if (c == u',') {
                if (m_justClosed)
                    m_justClosed = false;
                else if (!emitBare())
                    return false;
            } else if (c != u'\\' && !isPtfSpace(c)) {
                // A run of plain characters (numbers, keywords) joins the token at once.
                qsizetype j = i + 1;
                while (j < size && isPlainAscii(chars[j].unicode()))
                    ++j;
                putRange(i, j);
                i = j - 1;
            }
        }
        // A text still open at the end means a cut-off file, even if what follows the
        // quote happens to look like a field count.
        if (m_inText)
            return false;
        emitToken(PtfTokenKind::Count);
        return true;
    }

private:
    void putRange(qsizetype from, qsizetype to)
    {
        if (from == to)
            return;
        if (!m_owning) {
            if (m_length == 0) {
                m_start = from;
                m_length = to - from;
                return;
            }
            if (m_start + m_length == from) {
                m_length += to - from;
                return;
            }
            startOwning();
        }
        m_buffer.append(m_body.mid(from, to - from));
    }

    void putOwned(QStringView s)
    {
        if (!m_owning)
            startOwning();
        m_buffer.append(s);
    }

    void startOwning()
    {
        m_buffer = m_body.mid(m_start, m_length).toString();
        m_owning = true;
    }

    QStringView current() const { return m_owning ? QStringView(m_buffer) : m_body.mid(m_start, m_length); }

    void emitToken(PtfTokenKind kind)
    {
        LexToken t;
        t.kind = kind;
        if (m_owning) {
            t.length = qint32(m_buffer.size());
            t.owned = qint32(m_out.owned.size());
            m_out.owned.append(std::move(m_buffer));
            m_buffer = QString();
        } else {
            t.start = qint32(m_start);
            t.length = qint32(m_length);
        }
        m_out.tokens.append(t);
        m_owning = false;
        m_start = 0;
        m_length = 0;
    }

    bool emitBare()
    {
        // White space never enters a token outside a text, so there is nothing to trim.
        const QStringView t = current();
        if (t.isEmpty())
            return false;
        const char16_t first = t.front().unicode();
        if ((first >= u'0' && first <= u'9') || first == u'-' || first == u'+' || first == u'.') {
            if (!isDecimalNumber(t))
                return false;
            emitToken(PtfTokenKind::Number);
        } else if (t == u"true" || t == u"false")
            emitToken(PtfTokenKind::Boolean);
        else if (t == u"null")
            emitToken(PtfTokenKind::Null);
        else if (isDecimalNumber(t))
            emitToken(PtfTokenKind::Number);
        else
            return false;
        return true;
    }

    LexedPtf &m_out;
    QStringView m_body;
    qsizetype m_start = 0;
    qsizetype m_length = 0;
    bool m_owning = false;
    QString m_buffer;
    bool m_inText = false;
    char16_t m_quote = 0;
    bool m_escape = false;
    bool m_justClosed = false;
};

std::optional<LexedPtf> lexPtf(QStringView text)
{
    const qsizetype p = text.indexOf(u"Array");
    if (p < 0)
        return std::nullopt;
    const qsizetype q = text.indexOf(u'(', p);
    if (q < 0)
        return std::nullopt;
    const qsizetype e = text.lastIndexOf(u')');
    if (e < q)
        return std::nullopt;

    LexedPtf lexed;
    lexed.body = text.mid(q + 1, e - q - 1);
    if (lexed.body.size() > std::numeric_limits<qint32>::max())
        return std::nullopt; // gigabytes: no table of ours, and token positions must fit 32 bits
    // A value and its comma take at least two characters, numbers mostly three or more;
    // reserving address space touches no memory.
    lexed.tokens.reserve(lexed.body.size() / 3 + 16);
    if (!Lexer(lexed).run())
        return std::nullopt;

    // Names, values, count. Nothing is sized by the count before it is known to fit
    // the tokens actually present.
    const QList<LexToken> &tokens = lexed.tokens;
    if (tokens.isEmpty())
        return std::nullopt;
    const auto count = parseInteger(lexed.view(tokens.last()));
    if (!count || *count < 1)
        return std::nullopt;
    const qint64 n = *count;
    if (tokens.size() < n + 1)
        return std::nullopt;
    for (qint64 i = 0; i < n; ++i)
        if (tokens[i].kind != PtfTokenKind::Text)
            return std::nullopt;
    if ((tokens.size() - 1) % n != 0)
        return std::nullopt;
    lexed.columns = int(n);
    return lexed;
}

// Column kinds from the values: a column takes the kind of its first non-null value and
// turns text when another kind follows; all-null or empty columns are text.
template <typename KindAt, typename LengthAt>
QList<FieldDef> inferColumns(const QStringList &names, qsizetype valueCount, KindAt kindAt, LengthAt lengthAt)
{
    enum class Kind : quint8 { None, Text, Boolean, Number };
    const int n = int(names.size());
    QList<Kind> kinds(n, Kind::None);
    QList<qsizetype> widths(n, 0);
    const auto kindOf = [](PtfTokenKind k) {
        switch (k) {
        case PtfTokenKind::Text:
            return Kind::Text;
        case PtfTokenKind::Boolean:
            return Kind::Boolean;
        case PtfTokenKind::Number:
            return Kind::Number;
        default:
            return Kind::None;
        }
    };
    int k = 0;
    for (qsizetype j = 0; j < valueCount; ++j) {
        const PtfTokenKind tokenKind = kindAt(j);
        const qsizetype len = lengthAt(j);
        if (kinds[k] == Kind::Text)
            widths[k] = std::max(widths[k], len);
        if (kinds[k] == Kind::None) {
            kinds[k] = kindOf(tokenKind);
            if (kinds[k] == Kind::Text)
                widths[k] = len;
        } else if (tokenKind != PtfTokenKind::Null && kindOf(tokenKind) != kinds[k]) {
            if (kinds[k] != Kind::Text)
                widths[k] = len;
            else
                widths[k] = std::max(widths[k], len);
            kinds[k] = Kind::Text;
        }
        if (++k == n)
            k = 0;
    }
    QList<FieldDef> fields;
    fields.reserve(n);
    constexpr qsizetype widthMargin = 16;
    for (int c = 0; c < n; ++c) {
        FieldDef f;
        f.name = names[c];
        switch (kinds[c]) {
        case Kind::None:
            f.kind = FieldKind::Text;
            f.width = 16 + widthMargin;
            break;
        case Kind::Text:
            f.kind = FieldKind::Text;
            f.width = int(std::min<qsizetype>(widths[c] + widthMargin, std::numeric_limits<int>::max()));
            break;
        case Kind::Boolean:
            f.kind = FieldKind::Boolean;
            break;
        case Kind::Number:
            f.kind = FieldKind::Float;
            break;
        }
        fields.append(f);
    }
    return fields;
}

QStringList fieldNames(const LexedPtf &lexed)
{
    QStringList names;
    names.reserve(lexed.columns);
    for (int i = 0; i < lexed.columns; ++i)
        names.append(lexed.string(lexed.tokens[i]));
    return names;
}

QList<FieldDef> inferColumns(const LexedPtf &lexed)
{
    const LexToken *values = lexed.tokens.constData() + lexed.firstValue();
    return inferColumns(
        fieldNames(lexed), lexed.valueCount(), [&](qsizetype j) { return values[j].kind; },
        [&](qsizetype j) { return values[j].length; });
}

// Stores the value a token gives a field of the table in `cell`; false when it cannot be
// stored there.
bool storeToken(const LexedPtf &lexed, const LexToken &token, FieldKind kind, QVariant &cell)
{
    if (token.kind == PtfTokenKind::Null)
        return true; // the cell is null already
    const QStringView text = lexed.view(token);
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::SmallInt: {
        const auto v = parseInteger(text);
        if (!v)
            return false;
        const qint64 lo = kind == FieldKind::SmallInt ? -32768 : std::numeric_limits<int>::min();
        const qint64 hi = kind == FieldKind::SmallInt ? 32767 : std::numeric_limits<int>::max();
        if (*v < lo || *v > hi)
            return false;
        cell = QVariant(int(*v));
        return true;
    }
    case FieldKind::Boolean:
        cell = QVariant(text == u"true");
        return true;
    case FieldKind::Float: {
        const auto v = parseFloat(text);
        if (!v)
            return false;
        cell = QVariant(*v);
        return true;
    }
    case FieldKind::Text:
        cell = QVariant(lexed.string(token));
        return true;
    }
    return false;
}

// Empties the table and fills it, columns to fields by position. False when a value cannot
// be stored; the rows completed before it stay.
bool fillTable(const LexedPtf &lexed, Table &table)
{
    table.clear();
    const int n = lexed.columns;
    const int fieldCount = table.fieldCount();
    QList<FieldKind> kinds;
    kinds.reserve(fieldCount);
    for (const FieldDef &f : table.fields())
        kinds.append(f.kind);

    QList<Row> rows;
    rows.reserve(lexed.valueCount() / n);
    bool stored = true;
    Row row;
    QVariant *cells = nullptr;
    int k = 0;
    const LexToken *values = lexed.tokens.constData() + lexed.firstValue();
    for (qsizetype j = 0; j < lexed.valueCount(); ++j) {
        if (k == 0) {
            row = Row(fieldCount);
            cells = row.data();
        }
        if (k >= fieldCount || !storeToken(lexed, values[j], kinds[k], cells[k])) {
            stored = false;
            break;
        }
        if (++k == n) {
            rows.append(std::move(row));
            row = Row();
            k = 0;
        }
    }
    const qsizetype wanted = rows.size();
    return table.appendRows(std::move(rows)) == wanted && stored;
}

ResultOf<QByteArray> readPtfBytes(const QString &path)
{
    return readWholeFile(path);
}

bool loadIntoTable(const QByteArray &bytes, Table &table, bool ownSchema, bool *badValue)
{
    if (badValue)
        *badValue = false;
    const QString text = QString::fromUtf8(bytes);
    const auto lexed = lexPtf(text);
    if (!lexed)
        return false;
    if (ownSchema) {
        table.setSchema(inferColumns(*lexed), {});
    } else if (table.fieldCount() == 0) {
        // A table without fields of its own takes the file's but keeps its sort orders.
        const QString order = table.sortOrder();
        table.setSchema(inferColumns(*lexed), table.sortOrders());
        table.setSortOrder(order);
    }
    if (!fillTable(*lexed, table)) {
        if (badValue)
            *badValue = true;
        return false;
    }
    return true;
}

// --- writing ---------------------------------------------------------------------------

// Output written through a raw pointer: room() grows the array in large steps, finish()
// cuts it to what was written.
class ByteWriter {
public:
    explicit ByteWriter(QByteArray &out) : m_out(out) {}
    // `p` (null at first) with room for `need` more bytes after it.
    char *room(char *p, qsizetype need)
    {
        if (p && m_end - p >= need)
            return p;
        const qsizetype used = p ? p - m_out.constData() : m_out.size();
        const qsizetype grow = std::max(need, std::max<qsizetype>(used / 2, 1 << 16));
        m_out.resize(used + grow);
        m_end = m_out.data() + m_out.size();
        return m_out.data() + used;
    }
    void finish(char *p)
    {
        if (p)
            m_out.resize(p - m_out.constData());
    }

private:
    QByteArray &m_out;
    const char *m_end = nullptr;
};

char *appendRaw(char *out, const char *s, size_t n)
{
    std::copy(s, s + n, out);
    return out + n;
}

// The text in UTF-8 with the file's escapes: backslash and double quote preceded by a
// backslash; CR LF, LF CR, LF and CR each become backslash n. Needs 3 bytes per code unit.
char *appendEscapedUtf8(char *out, QStringView text)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            if (c == u'\\' || c == u'"') {
                *out++ = '\\';
                *out++ = char(c);
            } else if (c == u'\r') {
                if (p < end && *p == u'\n')
                    ++p;
                *out++ = '\\';
                *out++ = 'n';
            } else if (c == u'\n') {
                // LF CR is one break unless that CR starts a CR LF, which goes first.
                if (p < end && *p == u'\r' && !(p + 1 < end && p[1] == u'\n'))
                    ++p;
                *out++ = '\\';
                *out++ = 'n';
            } else {
                *out++ = char(c);
            }
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *out++ = char(0xF0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3F));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            *out++ = '?'; // an unpaired surrogate, as QString::toUtf8 writes it
        } else {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

char *appendInt(char *out, qint64 v)
{
    return std::to_chars(out, out + 24, v).ptr;
}

constexpr int kMaxFloatChars = 32;

// The general decimal form: the shortest digits that read back to the same double, in
// fixed notation for moderate magnitudes and as "1.5E20" otherwise.
char *appendFloat(char *out, double value)
{
    if (!std::isfinite(value) || value == 0) {
        *out++ = '0'; // the file has no spelling for infinities and NaN; zero loses its sign
        return out;
    }
    char sci[kMaxFloatChars];
    const auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const char *p = sci;
    if (*p == '-')
        *out++ = *p++;
    char digits[20];
    int digitCount = 0;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits[digitCount++] = *p;
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exponent);
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            *out++ = '0';
            *out++ = '.';
            out = std::fill_n(out, -exponent - 1, '0');
            out = appendRaw(out, digits, digitCount);
        } else if (digitCount <= exponent + 1) {
            out = appendRaw(out, digits, digitCount);
            out = std::fill_n(out, exponent + 1 - digitCount, '0');
        } else {
            out = appendRaw(out, digits, exponent + 1);
            *out++ = '.';
            out = appendRaw(out, digits + exponent + 1, digitCount - exponent - 1);
        }
    } else {
        *out++ = digits[0];
        if (digitCount > 1) {
            *out++ = '.';
            out = appendRaw(out, digits + 1, digitCount - 1);
        }
        *out++ = 'E';
        out = appendInt(out, exponent);
    }
    return out;
}

// The types a table holds most; comparing with them (and with the null type) is a pointer
// comparison, so each value costs one call into the library for its type.
const QMetaType kNullType;
const QMetaType kIntType = QMetaType::fromType<int>();
const QMetaType kStringType = QMetaType::fromType<QString>();

} // namespace

std::optional<PtfContent> parsePtf(QStringView text)
{
    const auto lexed = lexPtf(text);
    if (!lexed)
        return std::nullopt;
    PtfContent content;
    content.fieldNames = fieldNames(*lexed);
    content.values.reserve(lexed->valueCount());
    for (qsizetype j = lexed->firstValue(); j < lexed->valueEnd(); ++j) {
        const LexToken &t = lexed->tokens[j];
        content.values.append({t.kind, lexed->string(t)});
    }
    return content;
}

namespace {

// The strict form of a table file, checked the way a browser reads the file as a script:
// comments and white space, the one statement that appends the array, and inside the
// array nothing but literal texts, numbers, true, false and null.
class StrictScanner {
public:
    explicit StrictScanner(QStringView text) : m_text(text) {}

    bool run()
    {
        if (peek() == u'\xFEFF')
            ++m_pos;
        if (!skipSpaceAndComments())
            return false;
        for (QStringView word : {u"porTables", u"[", u"porTables", u".", u"length", u"]", u"=", u"new"}) {
            if (!expect(word) || !skipSpace())
                return false;
        }
        // "new" and "Array" are two words only with white space between them.
        if (m_pos == 0 || !isSpace(m_text[m_pos - 1].unicode()) || !expect(u"Array") || !skipSpace() || !expect(u"("))
            return false;
        do {
            if (!skipSpace() || !literal() || !skipSpace())
                return false;
        } while (take(u','));
        if (!expect(u")"))
            return false;
        if (!skipSpaceAndComments())
            return false;
        take(u';');
        return skipSpaceAndComments() && m_pos == m_text.size();
    }

private:
    static bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

    char16_t peek() const { return m_pos < m_text.size() ? m_text[m_pos].unicode() : 0; }

    bool take(char16_t c)
    {
        if (m_pos < m_text.size() && m_text[m_pos].unicode() == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool expect(QStringView word)
    {
        if (!m_text.mid(m_pos).startsWith(word))
            return false;
        m_pos += word.size();
        return true;
    }

    bool skipSpace()
    {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos].unicode()))
            ++m_pos;
        return true;
    }

    // Block comments only; a comment runs to the first "*/".
    bool skipSpaceAndComments()
    {
        for (;;) {
            skipSpace();
            if (!m_text.mid(m_pos).startsWith(u"/*"))
                return true;
            const qsizetype end = m_text.indexOf(u"*/", m_pos + 2);
            if (end < 0)
                return false;
            m_pos = end + 2;
        }
    }

    bool literal()
    {
        const char16_t c = peek();
        if (c == u'"' || c == u'\'') {
            ++m_pos;
            while (m_pos < m_text.size()) {
                const char16_t d = m_text[m_pos++].unicode();
                if (d == c)
                    return true;
                if (d == u'\r' || d == u'\n')
                    return false; // a line break ends no text in a script: the file would not run
                if (d == u'\\') {
                    if (m_pos == m_text.size())
                        return false;
                    ++m_pos;
                }
            }
            return false;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size()) {
            const char16_t d = m_text[m_pos].unicode();
            if (isSpace(d) || d == u',' || d == u')')
                break;
            ++m_pos;
        }
        const QStringView word = m_text.mid(start, m_pos - start);
        return word == u"true" || word == u"false" || word == u"null" || isDecimalNumber(word);
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

bool isStrictPtf(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    return StrictScanner(text).run() && lexPtf(text).has_value();
}

QList<FieldDef> inferPtfColumns(const PtfContent &content)
{
    if (content.fieldNames.isEmpty())
        return {};
    return inferColumns(
        content.fieldNames, content.values.size(), [&](qsizetype j) { return content.values[j].kind; },
        [&](qsizetype j) { return content.values[j].text.size(); });
}

QString ptfEscape(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('"'), QLatin1String("\\\""));
    s.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    s.replace(QLatin1String("\n\r"), QLatin1String("\\n"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return s;
}

QString ptfFloat(double value)
{
    char buf[kMaxFloatChars];
    return QString::fromLatin1(buf, appendFloat(buf, value) - buf);
}

QByteArray ptfBytes(const Table &table)
{
    QByteArray out;
    const QList<FieldDef> &fields = table.fields();
    out.reserve(128 + qsizetype(table.rowCount()) * (fields.size() * 6 + 2));
    out += kBom;
    out += kCommentLine;
    out += "\r\n";
    out += kArrayLine;
    out += "\r\n";
    ByteWriter writer(out);
    char *p = nullptr;
    for (const FieldDef &f : fields) {
        // Names carry no quotes or breaks in any table of ours; escaping them keeps a table
        // built from an odd file writable all the same.
        p = writer.room(p, 3 * f.name.size() + 3);
        *p++ = '"';
        p = appendEscapedUtf8(p, f.name);
        *p++ = '"';
        *p++ = ',';
    }
    p = writer.room(p, 2);
    *p++ = '\r';
    *p++ = '\n';

    const int n = int(fields.size());
    QList<int> textFields;
    for (int k = 0; k < n; ++k)
        if (fields[k].kind == FieldKind::Text)
            textFields.append(k);
    // Room for any number or keyword, and for texts at 3 bytes a code unit.
    const qsizetype fixedRoom = n * (kMaxFloatChars + 3) + 2;
    for (int r = 0; r < table.rowCount(); ++r) {
        const Row &row = table.row(r);
        qsizetype need = fixedRoom;
        for (int k : textFields)
            if (row[k].metaType() == kStringType)
                need += 3 * static_cast<const QString *>(row[k].constData())->size();
        p = writer.room(p, need);
        for (int k = 0; k < n; ++k) {
            const QVariant &v = row[k];
            const QMetaType type = v.metaType();
            if (type == kNullType) {
                p = appendRaw(p, "null", 4);
            } else {
                switch (fields[k].kind) {
                case FieldKind::Integer:
                case FieldKind::SmallInt:
                    p = appendInt(p, type == kIntType ? *static_cast<const int *>(v.constData())
                                                      : Table::toKind(FieldKind::Integer, v).toInt());
                    break;
                case FieldKind::Boolean:
                    p = v.toBool() ? appendRaw(p, "true", 4) : appendRaw(p, "false", 5);
                    break;
                case FieldKind::Float:
                    p = appendFloat(p, v.toDouble());
                    break;
                case FieldKind::Text:
                    *p++ = '"';
                    if (type == kStringType) {
                        p = appendEscapedUtf8(p, *static_cast<const QString *>(v.constData()));
                    } else {
                        const QString s = Table::toKind(FieldKind::Text, v).toString();
                        p = writer.room(p, 3 * s.size() + (n - k) * (kMaxFloatChars + 3) + 2);
                        p = appendEscapedUtf8(p, s);
                    }
                    *p++ = '"';
                    break;
                }
            }
            *p++ = ',';
        }
        *p++ = '\r';
        *p++ = '\n';
    }
    writer.finish(p);
    out += QByteArray::number(table.fieldCount());
    out += ");\r\n";
    return out;
}

std::optional<QByteArray> withHeaderLine(const QByteArray &bytes,
                                         const std::function<std::optional<QByteArray>(const QByteArray &)> &rewrite)
{
    qsizetype start = 0;
    for (int line = 0; line < 2; ++line) {
        start = bytes.indexOf('\n', start);
        if (start < 0)
            return std::nullopt;
        ++start;
    }
    qsizetype end = bytes.indexOf('\n', start);
    if (end < 0)
        end = bytes.size();
    const std::optional<QByteArray> header = rewrite(bytes.mid(start, end - start));
    if (!header)
        return std::nullopt;
    return bytes.left(start) + *header + bytes.mid(end);
}

ResultOf<QByteArray> readWholeFile(const QString &path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile())
        return Result::failure(Failure::NotFound);
    if (!f.open(QIODevice::ReadOnly)) {
        Result unreadable = Result::failure(Failure::Read);
        unreadable.reason = f.errorString();
        return unreadable;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        Result unreadable = Result::failure(Failure::Read);
        unreadable.reason = f.errorString();
        return unreadable;
    }
    return {Result::success(), std::move(bytes)};
}

Result writeWholeFile(const QString &path, const QByteArray &bytes)
{
    return writeFileAtomically(path, bytes);
}

Result SaveTableToPTF(const QString &path, const Table &table)
{
    return writeWholeFile(path, ptfBytes(table));
}

bool loadTableFromBytes(const QByteArray &bytes, Table &table)
{
    return loadIntoTable(bytes, table, false, nullptr);
}

bool loadTableSchemaFromBytes(const QByteArray &bytes, Table &table)
{
    return loadIntoTable(bytes, table, true, nullptr);
}

Result LoadTableFromPTF(const QString &path, Table &table)
{
    const auto bytes = readPtfBytes(path);
    if (!bytes)
        return Result::failure(bytes.kind);
    return loadTableFromPTFBytes(bytes.value, path, table);
}

Result loadTableFromPTFBytes(const QByteArray &bytes, const QString &path, Table &table)
{
    bool badValue = false;
    if (loadIntoTable(bytes, table, false, &badValue))
        return Result::success();
    return Result::failure(badValue ? QCoreApplication::translate("Project", "Error by load PTF-File: %1").arg(path)
                                    : QString());
}

bool LoadTableSchemaFromPTF(const QString &path, Table &table)
{
    const auto bytes = readPtfBytes(path);
    return bytes && loadTableSchemaFromBytes(bytes.value, table);
}

namespace {

// A double rounded to the nearest integer, halves to the even neighbour; 0 outside the range.
int roundHalfEven(double d, FieldKind kind)
{
    const double r = std::nearbyint(d); // the default rounding mode takes halves to even
    const double lo = kind == FieldKind::SmallInt ? -32768.0 : double(std::numeric_limits<int>::min());
    const double hi = kind == FieldKind::SmallInt ? 32767.0 : double(std::numeric_limits<int>::max());
    if (!(r >= lo && r <= hi))
        return 0;
    return int(r);
}

QVariant emptyValue(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
        return QString(QLatin1String(""));
    case FieldKind::Integer:
    case FieldKind::SmallInt:
        return 0;
    case FieldKind::Boolean:
        return false;
    case FieldKind::Float:
        return 0.0;
    }
    return QVariant();
}

QVariant mergeValue(const QVariant &v, const FieldDef &source, const FieldDef &target)
{
    if (!v.isValid())
        return emptyValue(target.kind);
    switch (target.kind) {
    case FieldKind::Text:
        if (source.kind == FieldKind::Float)
            return ptfFloat(v.toDouble());
        return Table::toKind(FieldKind::Text, v);
    case FieldKind::Integer:
    case FieldKind::SmallInt:
        if (source.kind == FieldKind::Float)
            return roundHalfEven(v.toDouble(), target.kind);
        if (source.kind == FieldKind::Text) {
            const auto i = parseInteger(v.toString());
            return roundHalfEven(double(i.value_or(0)), target.kind);
        }
        return v.toBool() ? 1 : 0;
    case FieldKind::Boolean:
        if (source.kind == FieldKind::Text)
            return v.toString() == QLatin1String("true");
        return v.toBool();
    case FieldKind::Float:
        if (source.kind == FieldKind::Text)
            return parseFloat(v.toString()).value_or(0.0);
        return v.toDouble();
    }
    return QVariant();
}

QVariant defaultValue(const QString &text, FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
        return text;
    case FieldKind::Integer:
    case FieldKind::SmallInt:
        return roundHalfEven(double(parseInteger(text).value_or(0)), kind);
    case FieldKind::Boolean:
        return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    case FieldKind::Float:
        return parseFloat(text).value_or(0.0);
    }
    return QVariant();
}

} // namespace

bool MergeTableFromPTF(const QString &path, Table &table, const QStringList &defaults)
{
    const auto bytes = readPtfBytes(path);
    if (!bytes) {
        table.clear();
        return false;
    }
    return mergeTableFromPTFBytes(bytes.value, table, defaults);
}

bool mergeTableFromPTFBytes(const QByteArray &bytes, Table &table, const QStringList &defaults)
{
    table.clear();
    Table file;
    if (!loadTableSchemaFromBytes(bytes, file))
        return false; // the target stays empty, so there is nothing to fill defaults into

    QList<int> fileColumnOf(table.fieldCount(), -1);
    for (int f = 0; f < table.fieldCount(); ++f)
        fileColumnOf[f] = file.fieldIndex(table.fields()[f].name);

    // Fields the file lacks take the listed defaults.
    QList<std::pair<int, QVariant>> fill;
    for (const QString &entry : defaults) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const int f = table.fieldIndex(entry.left(eq));
        if (f < 0 || fileColumnOf[f] >= 0)
            continue;
        fill.append({f, defaultValue(entry.mid(eq + 1), table.fields()[f].kind)});
    }

    QList<Row> rows;
    rows.reserve(file.rowCount());
    for (int r = 0; r < file.rowCount(); ++r) {
        Row row = table.newRow();
        for (int f = 0; f < table.fieldCount(); ++f)
            if (const int c = fileColumnOf[f]; c >= 0)
                row[f] = mergeValue(file.value(r, c), file.fields()[c], table.fields()[f]);
        for (const auto &[f, v] : fill)
            row[f] = v;
        rows.append(std::move(row));
    }
    table.appendRows(std::move(rows));
    return true;
}

} // namespace corvetta
