#pragma once
// The Diagram control of Plotvane.

#include <QWidget>

class Diagram : public QWidget {
    Q_OBJECT
public:
    explicit Diagram(QWidget* parent = nullptr);
    ~Diagram() override;
};
