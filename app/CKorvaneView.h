// The section view (placeholder): the document's section as the model draws it, white behind,
// with the view's size kept in the model's transform, and that picture printed. The section
// view's own change replaces this class with zoom, pan, the status-bar coordinates, the panes'
// refill on WM_UPDATE_PANES and every section command.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "app/CCommandTarget.h"
#include "app/CKorvaneDoc.h"

class QPrinter;

class CKorvaneView : public QWidget, public CCommandTarget {
    Q_OBJECT
public:
    // `printer` is the application's; both it and the document outlive the view.
    CKorvaneView(CKorvaneDoc* document, QPrinter* printer, QWidget* parent = nullptr);

    CKorvaneDoc* GetDocument() const { return m_document; }
    // The section at `size` pixels on white, as the view shows it.
    QImage Picture(const QSize& size);

    // The print commands: the picture of the view's size, scaled to fit the page.
    bool OnUpdateCommand(CCmdUI& ui) override;
    void OnCommand(int id) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<CKorvaneDoc> m_document;
    QPrinter* m_printer;
};
