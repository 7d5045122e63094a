// The per-user association of ".kvan" documents with this program, in the freedesktop form
// (names in platform/AssociationNames.h, folders in platform/XdgFolders.h). Start-up creates one
// object on every start, runs Register before any window shows and drops it.
//
// What a registration leaves, below the user's data folder ($XDG_DATA_HOME, ~/.local/share)
// and config folder ($XDG_CONFIG_HOME, ~/.config):
//   - mime/packages/korvane.xml: the type application/x-korvane, comment "Korvane Document
//     File", glob "*.kvan"; written only when missing, then the user's MIME database is rebuilt;
//   - mimeapps.list, [Default Applications]: "application/x-korvane=Korvane.File.30.desktop",
//     added only when that section names no default for the type (another program's default
//     stays: the user chose it);
//   - applications/Korvane.File.30.desktop, which opens a document with this program, and the
//     document icon icons/hicolor/48x48/mimetypes/application-x-korvane.png. The desktop file is
//     left alone when its Exec already starts this very program; otherwise (first start, the
//     program moved or renamed) both are written anew. A missing icon is always put back.
// Every file is replaced whole or not at all (never left half written).
//
// The removal tool (Unlinker) takes exactly these away again.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

class CRegFileType {
public:
    virtual ~CRegFileType() = default;

    // Registers the running program (GetModulePath). Failures are not reported: start-up goes on
    // without the association, or with what of it could be written.
    void Register();

    // Registers `programPath` (absolute) as the program that opens the documents. 0 when the
    // desktop file and the icon are as they should be afterwards; otherwise the error number
    // (errno) of the first of them that could not be written. The MIME package and the default
    // are written first and each on its own: their failures do not show here.
    int RegisterFileType(const QString& programPath);

    // The running program's own file, as the system knows it: a renamed or moved program still
    // names itself, so the documents open with it and not with a name it no longer has.
    static QString GetModulePath();

    // The texts written.
    static QByteArray MimePackageText();
    static QByteArray DesktopFileText(const QString& programPath);
    // `mimeAppsList` with the type's default added under [Default Applications] (the section is
    // added at the end when missing); the same text when that section has a default for the type
    // already, whatever program it names. Every other byte stays.
    static std::string WithDefaultApplication(const std::string& mimeAppsList);
};
