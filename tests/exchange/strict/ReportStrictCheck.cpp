// korvane_report_check FILE: a strict reading of an XML spreadsheet file, by a reader that shares
// no code with the report's writer (Qt's QXmlStreamReader). Exit 0 and no output when the file
// passes; exit 1 with one line per fault otherwise; exit 2 when the file cannot be read.
//
// Checked: UTF-8 without a byte-order mark, well-formed XML with its namespace prefixes
// declared; one worksheet with one table; every StyleID of a cell, row or column names a style
// the file defines; no row beyond ExpandedRowCount and no cell beyond ExpandedColumnCount, with
// ss:Index and ss:MergeAcross counted; a cell's ss:Index beyond the columns the cells before it
// in its row cover (a row's ss:Index beyond the rows before it); every Number a finite decimal
// in the C locale's form.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>

namespace {

const QString kSs = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");

struct Checker {
    QStringList faults;
    QSet<QString> defined;
    QList<QPair<QString, qint64>> used;  // style, line
    qint64 columnCount = -1, rowCount = -1;
    qint64 row = 0, column = 0;
    int worksheets = 0, tables = 0;

    void Fault(const QXmlStreamReader& r, const QString& what) {
        faults << QStringLiteral("line %1: %2").arg(r.lineNumber()).arg(what);
    }
    // A positive whole number attribute; 0 when absent, -1 when malformed.
    qint64 Count(const QXmlStreamReader& r, const QString& name) {
        const QXmlStreamAttributes a = r.attributes();
        if (!a.hasAttribute(kSs, name)) return 0;
        static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{0,8}$"));
        const QString v = a.value(kSs, name).toString();
        if (!digits.match(v).hasMatch()) {
            Fault(r, QStringLiteral("ss:%1 \"%2\" is not a positive whole number").arg(name, v));
            return -1;
        }
        return v.toLongLong();
    }
    void UseStyle(const QXmlStreamReader& r) {
        if (r.attributes().hasAttribute(kSs, QStringLiteral("StyleID")))
            used.append({r.attributes().value(kSs, QStringLiteral("StyleID")).toString(), r.lineNumber()});
    }

    void Element(QXmlStreamReader& r) {
        const QStringView name = r.name();
        if (r.namespaceUri() != kSs) return;
        if (name == u"Style") {
            defined.insert(r.attributes().value(kSs, QStringLiteral("ID")).toString());
        } else if (name == u"Worksheet") {
            ++worksheets;
        } else if (name == u"Table") {
            ++tables;
            columnCount = Count(r, QStringLiteral("ExpandedColumnCount"));
            rowCount = Count(r, QStringLiteral("ExpandedRowCount"));
            if (columnCount <= 0 || rowCount <= 0) Fault(r, QStringLiteral("table without its declared size"));
        } else if (name == u"Column") {
            UseStyle(r);
        } else if (name == u"Row") {
            UseStyle(r);
            const qint64 index = Count(r, QStringLiteral("Index"));
            if (index > 0 && index <= row) Fault(r, QStringLiteral("row ss:Index %1 does not rise").arg(index));
            row = index > 0 ? index : row + 1;
            column = 0;
            if (rowCount > 0 && row > rowCount)
                Fault(r, QStringLiteral("row %1 beyond ExpandedRowCount %2").arg(row).arg(rowCount));
        } else if (name == u"Cell") {
            UseStyle(r);
            const qint64 index = Count(r, QStringLiteral("Index"));
            const qint64 merge = Count(r, QStringLiteral("MergeAcross"));
            if (index > 0 && index <= column)
                Fault(r, QStringLiteral("cell ss:Index %1 does not rise past column %2").arg(index).arg(column));
            column = (index > 0 ? index : column + 1) + std::max<qint64>(merge, 0);
            if (columnCount > 0 && column > columnCount)
                Fault(r, QStringLiteral("cell reaches column %1 beyond ExpandedColumnCount %2").arg(column).arg(columnCount));
        } else if (name == u"Data") {
            const QString type = r.attributes().value(kSs, QStringLiteral("Type")).toString();
            const QString text = r.readElementText();
            static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
            if (type == u"Number") {
                bool ok = false;
                const double v = text.toDouble(&ok);
                if (!decimal.match(text).hasMatch() || !ok || !std::isfinite(v))
                    Fault(r, QStringLiteral("Number \"%1\" is not a finite decimal").arg(text));
            } else if (type != u"String") {
                Fault(r, QStringLiteral("data of type \"%1\"").arg(type));
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_report_check FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("cannot read %s\n", argv[1]);
        return 2;
    }
    const QByteArray bytes = file.readAll();
    Checker c;
    if (bytes.startsWith("\xEF\xBB\xBF")) c.faults << QStringLiteral("starts with a byte-order mark");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (utf8.hasError()) c.faults << QStringLiteral("not valid UTF-8");

    QXmlStreamReader r(bytes);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement) c.Element(r);
    }
    if (r.hasError())
        c.faults << QStringLiteral("not well-formed at line %1: %2").arg(r.lineNumber()).arg(r.errorString());
    if (!r.documentEncoding().isEmpty() && r.documentEncoding().compare(u"UTF-8", Qt::CaseInsensitive) != 0)
        c.faults << QStringLiteral("declares the encoding %1").arg(r.documentEncoding().toString());
    if (c.worksheets != 1 || c.tables != 1)
        c.faults << QStringLiteral("%1 worksheets and %2 tables, not one each").arg(c.worksheets).arg(c.tables);
    for (const auto& [style, line] : c.used)
        if (!c.defined.contains(style)) c.faults << QStringLiteral("line %1: style \"%2\" is not defined").arg(line).arg(style);

    for (const QString& f : c.faults) std::printf("%s\n", f.toUtf8().constData());
    return c.faults.isEmpty() ? 0 : 1;
}
