#include "diagram/Diagram.h"

Diagram::Diagram(QWidget* parent) : QWidget(parent) {}
Diagram::~Diagram() = default;
