// Column header of the data tables and the result tables: optionally taller than a plain header,
// with titles of one or two lines ("滑面\n编号") centred in each section and thin grey section
// edges. Until its list calls SetHeightFactor the header looks and sizes like a plain one.
#pragma once

#include <QHeaderView>

class CHeaderCtrlEx : public QHeaderView {
    Q_OBJECT
public:
    explicit CHeaderCtrlEx(QWidget* parent = nullptr);

    // Makes every section drawn by this header and its height trunc(plain height × factor),
    // where the plain height is that of one-line titles in the header's font; at least the
    // tallest title plus 4 pixels, so no title line is cut. The owning view must lay itself out
    // again afterwards (the lists' SetHeaderHeight does).
    void SetHeightFactor(double factor);
    bool IsOwnerDrawn() const { return m_ownerDrawn; }

    QSize sizeHint() const override;

    double m_heightFactor = 1.0;  // applied to the plain header height

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int PlainHeight() const;
    int TitleHeight(const QString& title) const;
    bool m_ownerDrawn = false;
};
