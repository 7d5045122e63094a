#include "app/DesktopEntry.h"

namespace {

// One argument of the Exec key: in double quotes, with '"', '`', '$' and '\' escaped by a
// backslash, and '%' doubled (a single '%' starts a field code).
QString ExecArgument(const QString& arg) {
    QString quoted = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

}  // namespace

QString DesktopEntryValue(const QString& text) {
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// The quoted argument is then escaped as any string value, which doubles its backslashes once more.
QString DesktopExecValue(const QString& program) {
    return DesktopEntryValue(ExecArgument(program)) + QStringLiteral(" %f");
}
