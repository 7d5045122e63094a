// Driving the data dialogs as a user does: buttons found by their texts, numbers typed into a
// table's cells, an entry chosen from a drop-down list, OK pressed with a message box answered,
// and a picture of the dialog saved beside the test program.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "AppTestSupport.h"
#include "app/CListCtrlEx.h"

// The dialog's push button with this text; null (and a test failure) when there is none.
inline QPushButton* FindButton(QWidget& dialog, const QString& text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

inline void ClickButton(QWidget& dialog, const QString& text) {
    if (QPushButton* b = FindButton(dialog, text)) QTest::mouseClick(b, Qt::LeftButton);
    Settle();
}

// Clicks the cell, replaces the text of the editor that opens and presses Enter. False when
// no text box opened over the cell.
inline bool TypeIntoCell(CListCtrlEx& list, int row, int column, const QString& text) {
    ClickCell(list, row, column);
    auto* edit = qobject_cast<QLineEdit*>(list.m_activeEditor.data());
    if (!edit) return false;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    return true;
}

// Replaces a field's text by typing.
inline void TypeInto(QLineEdit& edit, const QString& text) {
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, text);
}

// Opens the drop-down list, moves to the entry and takes it with Enter.
inline void ChooseEntry(QComboBox& combo, int index) {
    combo.showPopup();
    QAbstractItemView* view = combo.view();
    view->setCurrentIndex(view->model()->index(index, combo.modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
    Settle();
}

// Presses "确定" and answers a message box if one comes; returns the box's text (empty when none).
inline QString PressOk(QDialog& dialog) {
    QString message;
    auto answer = AnswerNextModal<QMessageBox>([&message](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    ClickButton(dialog, QStringLiteral("确定"));
    return message;
}

// Shows the dialog as exec() would and waits until it is on the screen.
inline bool ShowDialog(QDialog& dialog) {
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) return false;
    QApplication::setActiveWindow(&dialog);
    return true;
}

inline bool SaveScreenshot(QWidget& widget, const QString& name) {
    return widget.grab().toImage().save(ScreenshotPath(name));
}
