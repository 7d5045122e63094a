// The program's command line: "Korvane [switches] [document]".
//
// The switches the program has always accepted for the shell (/p, /pt, /dde, /automation,
// /embedding, /register, /regserver, /unregister, /unregserver, in any case) and every argument
// beginning with "-" are taken and ignored: nothing is printed, registered or embedded. The first
// other argument is the document to open, an absolute path ("/home/...") included; any further
// ones are ignored. A relative document path is made absolute against `workingFolder`.
#pragma once

#include <QString>
#include <QStringList>

struct CCommandLineInfo {
    QString fileName;       // absolute; empty when none was given
    QStringList ignored;    // the switches and extra arguments, in order
};

// `args` without the program's own name.
CCommandLineInfo ParseCommandLine(const QStringList& args, const QString& workingFolder);
