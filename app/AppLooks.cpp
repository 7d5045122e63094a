/*
 * Turns a look number into the application's style and palette. UsableLook maps a stored number
 * into the accepted range. LookPalette starts from Fusion's standard palette and, for offered
 * looks only, overwrites the frame, bevel, highlight and disabled colours from the per-look table,
 * whose accent LookAccent also reads. ApplyLookToApplication puts Fusion in place first and
 * installs the palette afterwards; the application's style and palette are the only state changed.
 */
#include "app/AppLooks.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include "app/CommandTable.h"

namespace {

// windowText also serves as button text, button is the base of every bevel shade, and accent is
// read only by LookAccent.
struct LookColours {
    QColor window, button, windowText, highlight, accent;
};

// Frame colours of the offered looks; Base stays white and Text black in all of them.
LookColours ColoursOf(int look) {
    switch (look) {
    case ID_VIEW_APPLOOK_OFF_2007_BLUE: return {QColor(0xDFE9F5), QColor(0xE8F0FA), Qt::black, QColor(0x3C7FB1), QColor(0x2F6DB5)};
    case ID_VIEW_APPLOOK_OFF_2007_BLACK: return {QColor(0x3B3B3B), QColor(0x4A4A4A), QColor(0xF0F0F0), QColor(0x4A86C5), QColor(0x1E1E1E)};
    case ID_VIEW_APPLOOK_OFF_2007_SILVER: return {QColor(0xE6E9ED), QColor(0xF0F2F4), Qt::black, QColor(0x6D8FB3), QColor(0x7A8796)};
    case ID_VIEW_APPLOOK_OFF_2007_AQUA: return {QColor(0xD8EDEC), QColor(0xE4F3F2), Qt::black, QColor(0x2E8B88), QColor(0x237370)};
    // Any look without its own case, an offered one included, gets a neutral grey frame and an
    // invalid accent, so LookAccent reports none for it.
    default: return {QColor(0xF0F0F0), QColor(0xF0F0F0), Qt::black, QColor(0x3874D8), QColor()};
    }
}

}  // namespace

// Both bounds are inclusive; any value outside ID_VIEW_APPLOOK_FIRST..ID_VIEW_APPLOOK_LAST becomes
// kDefaultLook.
int UsableLook(int stored) {
    return stored >= ID_VIEW_APPLOOK_FIRST && stored <= ID_VIEW_APPLOOK_LAST ? stored : kDefaultLook;
}

bool IsOfferedLook(int look) {
    return look >= ID_VIEW_APPLOOK_OFF_2007_BLUE && look <= ID_VIEW_APPLOOK_WINDOWS_7;
}

QPalette LookPalette(int look) {
    // A Fusion style is created only to read its standard palette and is deleted at once; if the
    // factory returns null the default QPalette is used instead, and looks that are not offered
    // get it unchanged.
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QPalette palette = fusion ? fusion->standardPalette() : QPalette();
    delete fusion;
    if (!IsOfferedLook(look)) return palette;
    const LookColours c = ColoursOf(look);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, c.window);
        palette.setColor(group, QPalette::Button, c.button);
        palette.setColor(group, QPalette::WindowText, c.windowText);
        palette.setColor(group, QPalette::ButtonText, c.windowText);
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::AlternateBase, QColor(0xF5F5F5));
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::ToolTipBase, QColor(0xFFFFE1));
        palette.setColor(group, QPalette::ToolTipText, Qt::black);
        palette.setColor(group, QPalette::Highlight, c.highlight);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        // Bevel shades follow the button colour: lighter(130) raises its brightness by 30 %, and
        // darker(250) divides it by 2.5.
        palette.setColor(group, QPalette::Light, c.button.lighter(130));
        palette.setColor(group, QPalette::Midlight, c.button.lighter(110));
        palette.setColor(group, QPalette::Mid, c.button.darker(130));
        palette.setColor(group, QPalette::Dark, c.button.darker(160));
        palette.setColor(group, QPalette::Shadow, c.button.darker(250));
    }
    // Disabled frame text is a darker grey under black-text looks and a lighter one under the
    // black look's light text, while disabled Text stays 0x8C8C8C in every look because Base stays
    // light.
    const QColor disabledText = c.windowText == Qt::black ? QColor(0x8C8C8C) : QColor(0x9A9A9A);
    palette.setColor(QPalette::Disabled, QPalette::Window, c.window);
    palette.setColor(QPalette::Disabled, QPalette::Button, c.button);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(0xF4F4F4));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8C8C8C));
    return palette;
}

QColor LookAccent(int look) {
    return IsOfferedLook(look) ? ColoursOf(look).accent : QColor();
}

// Fusion is set only when another style is active, so a running Fusion is not replaced; the
// palette is installed afterwards in either case.
void ApplyLookToApplication(int look) {
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(LookPalette(look));
}
