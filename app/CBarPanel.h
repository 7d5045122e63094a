// One panel of the command bar: its buttons side by side (small buttons stacked three to a
// column) and its caption underneath, in a rounded frame.
#pragma once

#include <QFrame>
#include <QList>

#include <functional>

#include "app/CommandTable.h"

class QAction;
class QLabel;
class CBarButton;

class CBarPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kSmallPerColumn = 3;

    // `actionFor` gives the action of a command id (never null for an id of the table).
    CBarPanel(const BarPanel& layout, const std::function<QAction*(int)>& actionFor, QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    // The buttons in the panel's order.
    const QList<CBarButton*>& Buttons() const { return m_buttons; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QList<CBarButton*> m_buttons;
    QLabel* m_captionLabel = nullptr;
};
