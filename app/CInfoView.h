// The project tree pane "边坡信息" (placeholder). The main frame docks it on the left; the tree
// of the section's data and its commands replace this class in their own change.
#pragma once

#include <QWidget>

class QTreeWidget;
class CKorvaneDoc;

class CInfoView : public QWidget {
    Q_OBJECT
public:
    explicit CInfoView(QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return m_tree; }
    // Refills the tree from the document: for now its root, the project's name.
    void FillInfo(const CKorvaneDoc& document);

private:
    QTreeWidget* m_tree;
};
