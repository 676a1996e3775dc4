#include "storage/ptf.h"

#include "storage/prompts.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <limits>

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

bool isDecimalNumber(QStringView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9')
        ++i, ++digits;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9')
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && s[i] >= u'0' && s[i] <= u'9')
            ++i, ++expDigits;
        if (expDigits == 0)
            return false;
    }
    return i == n;
}

// Reads a decimal integer (optional sign, digits only) into a 64-bit value.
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
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c - u'0');
        if (v > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    return negative ? -v : v;
}

std::optional<double> parseFloat(QStringView s)
{
    s = s.trimmed();
    if (!isDecimalNumber(s))
        return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(s, &ok);
    if (!ok)
        return std::nullopt;
    return d;
}

// The tokenizer, one pass over the characters between the array's parentheses.
class Tokenizer {
public:
    explicit Tokenizer(QList<PtfToken> &out) : m_out(out) {}

    bool run(QStringView body)
    {
        for (const QChar ch : body) {
            const char16_t c = ch.unicode();
            if (c == u'"' || c == u'\'') {
                if (!m_inText) {
                    m_inText = true;
                    m_quote = c;
                } else if (m_escape || c != m_quote) {
                    m_token += ch;
                } else {
                    m_inText = false;
                    m_out.append({PtfTokenKind::Text, m_token});
                    m_token.clear();
                    m_justClosed = true;
                }
                m_escape = false;
            } else if (c == u',') {
                if (m_inText) {
                    m_token += ch;
                } else if (m_justClosed) {
                    m_justClosed = false;
                } else if (!addBareToken()) {
                    return false;
                }
                m_escape = false;
            } else if (c == u'\\') {
                if (m_inText) {
                    if (m_escape) {
                        m_token += ch;
                        m_escape = false;
                    } else {
                        m_escape = true;
                    }
                }
            } else if (c == u'n') {
                if (m_inText && m_escape)
                    m_token += QLatin1String("\r\n");
                else
                    m_token += ch;
                m_escape = false;
            } else {
                if (m_inText || !isPtfSpace(c))
                    m_token += ch;
                m_escape = false;
            }
        }
        m_out.append({PtfTokenKind::Count, m_token});
        return true;
    }

private:
    bool addBareToken()
    {
        const QString t = m_token.trimmed();
        m_token.clear();
        if (t.isEmpty())
            return false;
        if (t == QLatin1String("true") || t == QLatin1String("false"))
            m_out.append({PtfTokenKind::Boolean, t});
        else if (t == QLatin1String("null"))
            m_out.append({PtfTokenKind::Null, t});
        else if (isDecimalNumber(t))
            m_out.append({PtfTokenKind::Number, t});
        else
            return false;
        return true;
    }

    QList<PtfToken> &m_out;
    QString m_token;
    bool m_inText = false;
    char16_t m_quote = 0;
    bool m_escape = false;
    bool m_justClosed = false;
};

// Why a value could not be stored.
enum class FillResult { Ok, BadValue };

std::optional<QVariant> convertToken(const PtfToken &token, const FieldDef &field)
{
    if (token.kind == PtfTokenKind::Null)
        return QVariant();
    switch (field.kind) {
    case FieldKind::Integer:
    case FieldKind::SmallInt: {
        const auto v = parseInteger(token.text);
        if (!v)
            return std::nullopt;
        const qint64 lo = field.kind == FieldKind::SmallInt ? -32768 : std::numeric_limits<int>::min();
        const qint64 hi = field.kind == FieldKind::SmallInt ? 32767 : std::numeric_limits<int>::max();
        if (*v < lo || *v > hi)
            return std::nullopt;
        return QVariant(int(*v));
    }
    case FieldKind::Boolean:
        return QVariant(token.text == QLatin1String("true"));
    case FieldKind::Float: {
        const auto v = parseFloat(token.text);
        if (!v)
            return std::nullopt;
        return QVariant(*v);
    }
    case FieldKind::Text:
        return QVariant(token.text);
    }
    return std::nullopt;
}

// Fills an emptied table; false when a value cannot be stored (rows posted so far stay).
bool fillTable(const PtfContent &content, Table &table)
{
    table.clear();
    const int n = content.columnCount();
    const QList<FieldDef> &fields = table.fields();
    Row row;
    for (qsizetype j = 0; j < content.values.size(); ++j) {
        const int k = int(j % n);
        if (k == 0)
            row = table.newRow();
        if (k >= fields.size())
            return false;
        const auto v = convertToken(content.values[j], fields[k]);
        if (!v)
            return false;
        row[k] = *v;
        if (k == n - 1 && !table.append(row))
            return false;
    }
    return true;
}

std::optional<PtfContent> readPtfFile(const QString &path)
{
    const auto bytes = readWholeFile(path);
    if (!bytes)
        return std::nullopt;
    const QString text = QString::fromUtf8(*bytes);
    return parsePtf(text);
}

void appendEscaped(QByteArray &out, const QString &text)
{
    bool plain = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'"' || u == u'\r' || u == u'\n') {
            plain = false;
            break;
        }
    }
    out += (plain ? text : ptfEscape(text)).toUtf8();
}

void appendInt(QByteArray &out, qint64 v)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr - buf);
}

} // namespace

std::optional<PtfContent> parsePtf(QStringView text)
{
    const qsizetype p = text.indexOf(QLatin1String("Array"));
    if (p < 0)
        return std::nullopt;
    const qsizetype q = text.indexOf(u'(', p);
    if (q < 0)
        return std::nullopt;
    const qsizetype e = text.lastIndexOf(u')');
    if (e < q)
        return std::nullopt;

    QList<PtfToken> tokens;
    if (!Tokenizer(tokens).run(text.mid(q + 1, e - q - 1)))
        return std::nullopt;

    // The count token is always there; a valid file has names, values and the count.
    if (tokens.isEmpty())
        return std::nullopt;
    const auto count = parseInteger(tokens.last().text);
    if (!count || tokens.last().text.trimmed() != tokens.last().text || *count < 1)
        return std::nullopt;
    const qint64 n = *count;
    if (tokens.size() < n + 1)
        return std::nullopt;
    for (qint64 i = 0; i < n; ++i)
        if (tokens[i].kind != PtfTokenKind::Text)
            return std::nullopt;
    if ((tokens.size() - 1) % n != 0)
        return std::nullopt;

    PtfContent content;
    content.fieldNames.reserve(n);
    for (qint64 i = 0; i < n; ++i)
        content.fieldNames.append(tokens[i].text);
    tokens.removeLast();
    tokens.remove(0, n);
    content.values = std::move(tokens);
    return content;
}

QList<FieldDef> inferPtfColumns(const PtfContent &content)
{
    enum class Kind { None, Text, Boolean, Number };
    const int n = content.columnCount();
    QList<Kind> kinds(n, Kind::None);
    QList<int> widths(n, 0);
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
    for (qsizetype j = 0; j < content.values.size(); ++j) {
        const int k = int(j % n);
        const PtfToken &t = content.values[j];
        const int len = int(t.text.size());
        if (kinds[k] == Kind::Text)
            widths[k] = std::max(widths[k], len);
        if (kinds[k] == Kind::None) {
            kinds[k] = kindOf(t.kind);
            if (kinds[k] == Kind::Text)
                widths[k] = len;
        } else if (t.kind != PtfTokenKind::Null && kindOf(t.kind) != kinds[k]) {
            if (kinds[k] != Kind::Text)
                widths[k] = len;
            else
                widths[k] = std::max(widths[k], len);
            kinds[k] = Kind::Text;
        }
    }
    QList<FieldDef> fields;
    for (int k = 0; k < n; ++k) {
        FieldDef f;
        f.name = content.fieldNames[k];
        switch (kinds[k]) {
        case Kind::None:
            f.kind = FieldKind::Text;
            f.width = 16 + 16;
            break;
        case Kind::Text:
            f.kind = FieldKind::Text;
            f.width = widths[k] + 16;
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
    if (!std::isfinite(value))
        return QStringLiteral("0"); // JavaScript and the reader both need a plain number
    if (value == 0)
        return QStringLiteral("0");
    // Shortest digits that read back to the same double, then the general layout:
    // fixed notation for moderate magnitudes, "1.5E20" style otherwise.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string sci(buf, r.ptr);
    const auto ePos = sci.find('e');
    std::string mantissa = sci.substr(0, ePos);
    const int exponent = std::stoi(sci.substr(ePos + 1));
    const bool negative = mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    std::string out;
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            out = "0." + std::string(-exponent - 1, '0') + digits;
        } else if (int(digits.size()) <= exponent + 1) {
            out = digits + std::string(exponent + 1 - digits.size(), '0');
        } else {
            out = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
    }
    if (negative)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.c_str());
}

QByteArray ptfBytes(const Table &table)
{
    QByteArray out;
    out.reserve(64 + table.rowCount() * table.fieldCount() * 8);
    out += kBom;
    out += kCommentLine;
    out += "\r\n";
    out += kArrayLine;
    out += "\r\n";
    for (const FieldDef &f : table.fields()) {
        out += '"';
        out += f.name.toUtf8();
        out += "\",";
    }
    out += "\r\n";
    const QList<FieldDef> &fields = table.fields();
    for (int r = 0; r < table.rowCount(); ++r) {
        const Row &row = table.row(r);
        for (int k = 0; k < fields.size(); ++k) {
            const QVariant &v = row[k];
            if (!v.isValid()) {
                out += "null";
            } else {
                switch (fields[k].kind) {
                case FieldKind::Integer:
                case FieldKind::SmallInt:
                    appendInt(out, v.toLongLong());
                    break;
                case FieldKind::Boolean:
                    out += v.toBool() ? "true" : "false";
                    break;
                case FieldKind::Float:
                    out += ptfFloat(v.toDouble()).toLatin1();
                    break;
                case FieldKind::Text:
                    out += '"';
                    appendEscaped(out, v.toString());
                    out += '"';
                    break;
                }
            }
            out += ',';
        }
        out += "\r\n";
    }
    appendInt(out, table.fieldCount());
    out += ");\r\n";
    return out;
}

std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

bool writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool SaveTableToPTF(const QString &path, const Table &table)
{
    return writeWholeFile(path, ptfBytes(table));
}

bool LoadTableFromPTF(const QString &path, Table &table, Prompts *prompts)
{
    const auto content = readPtfFile(path);
    if (!content)
        return false;
    if (table.fieldCount() == 0)
        table.setSchema(inferPtfColumns(*content), table.sortOrders());
    if (!fillTable(*content, table)) {
        if (prompts)
            prompts->information(QStringLiteral("Error by load PTF-File: ") + path);
        return false;
    }
    return true;
}

bool LoadTableSchemaFromPTF(const QString &path, Table &table)
{
    const auto content = readPtfFile(path);
    if (!content)
        return false;
    table.setSchema(inferPtfColumns(*content), {});
    return fillTable(*content, table);
}

namespace {

QVariant mergeValue(const QVariant &v, const FieldDef &source, const FieldDef &target)
{
    if (!v.isValid()) {
        switch (target.kind) {
        case FieldKind::Text:
            return QString();
        case FieldKind::Integer:
        case FieldKind::SmallInt:
            return 0;
        case FieldKind::Boolean:
            return false;
        case FieldKind::Float:
            return 0.0;
        }
    }
    switch (target.kind) {
    case FieldKind::Text:
        return Table::toKind(FieldKind::Text, v);
    case FieldKind::Integer:
    case FieldKind::SmallInt:
        if (source.kind == FieldKind::Float) {
            const double d = v.toDouble();
            if (!std::isfinite(d) || std::abs(d) > 2147483647.0)
                return 0;
            return int(std::nearbyint(d)); // the default rounding mode halves to even
        }
        if (source.kind == FieldKind::Text)
            return int(parseInteger(v.toString()).value_or(0));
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
        return int(parseInteger(text).value_or(0));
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
    table.clear();
    Table file;
    if (!LoadTableSchemaFromPTF(path, file))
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

    for (int r = 0; r < file.rowCount(); ++r) {
        Row row = table.newRow();
        for (int f = 0; f < table.fieldCount(); ++f)
            if (const int c = fileColumnOf[f]; c >= 0)
                row[f] = mergeValue(file.value(r, c), file.fields()[c], table.fields()[f]);
        for (const auto &[f, v] : fill)
            row[f] = v;
        table.append(row);
    }
    return true;
}

} // namespace corvetta
