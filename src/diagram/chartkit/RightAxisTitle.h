#pragma once
// The right value axis's title, written like the left one: rotated to read
// from bottom to top, so that both titles face the plot the same way. The
// chart component rotates a right axis's title the other way; its own title
// stays set, in a transparent colour, so that it keeps the room the title
// needs, and this text is drawn in its place after each layout.

#include <QMetaObject>
#include <QString>

class QCustomPlot;
class QCPItemText;

namespace plotvane {

class RightAxisTitle {
public:
    explicit RightAxisTitle(QCustomPlot* plot);
    ~RightAxisTitle();
    RightAxisTitle(const RightAxisTitle&) = delete;
    RightAxisTitle& operator=(const RightAxisTitle&) = delete;

    void setText(const QString& title);

private:
    void place();

    QCustomPlot* plot_;
    QCPItemText* text_ = nullptr;
    QMetaObject::Connection afterLayout_;
};

} // namespace plotvane
