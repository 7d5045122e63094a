// Driving the data dialogs as a user does: numbers typed into a table's cells, an entry chosen
// from a drop-down list, OK pressed with a message box answered (buttons, showing a dialog and
// its picture: AppTestSupport.h).
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "AppTestSupport.h"
#include "app/CListCtrlEx.h"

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
