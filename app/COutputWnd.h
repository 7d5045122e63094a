// The output pane "输出" (placeholder). The main frame docks it at the bottom and calls
// UpdateFonts when the look or the system's fonts change; the message list and the result
// tables replace this class in their own change.
#pragma once

#include <QWidget>

class QListWidget;
class CKorvaneDoc;

class COutputWnd : public QWidget {
    Q_OBJECT
public:
    explicit COutputWnd(QWidget* parent = nullptr);

    // The pane's lists take the application's current regular font.
    void UpdateFonts();
    // Refills the message list with the document's output lines and shows the last one.
    void UpdateOutput(const CKorvaneDoc& document);

    QListWidget* MessageList() const { return m_messages; }
    int FontUpdates() const { return m_fontUpdates; }

private:
    QListWidget* m_messages;
    int m_fontUpdates = 0;  // how often UpdateFonts ran (the frame's calls can be checked)
};
