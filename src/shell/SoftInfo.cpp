#include "shell/SoftInfo.h"

#include "shell/AppState.h"
#include "shell/BusVersion.h"
#include "shell/Icons.h"
#include "shell/Texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPixmap constructionPixmap()
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(250, 200, 40));
    p.drawPolygon(QPolygonF({QPointF(24, 4), QPointF(45, 42), QPointF(3, 42)}));
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 17), QPointF(24, 29));
    p.drawPoint(QPointF(24, 36));
    return pm;
}
}

QString frm_SoftInfo::versionTitle(int major, int minor, int revision)
{
    QString t = texts::T(1000) + QStringLiteral(" V%1.%2").arg(major).arg(minor);
    if (revision != 0)
        t += QStringLiteral(".%1").arg(revision);
    return t;
}

QString frm_SoftInfo::busLine(const QString& busVersionText, int additionalDelay)
{
    QString t = busVersionText;
    if (additionalDelay > 0)
        t += QStringLiteral(" AdditonalDelay ") + QString::number(additionalDelay);
    return t;
}

frm_SoftInfo::frm_SoftInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_SoftInfo");
    setWindowTitle(QString());
    // Without a caption a screen reader would announce a nameless window.
    setAccessibleName(texts::T(1199).remove(QLatin1Char('&')));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* logo = new QLabel(this);
    logo->setPixmap(logoPixmap(72));
    row->addWidget(logo, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    title_ = new QLabel(versionTitle(KORVEXLOG_VERSION_MAJOR, KORVEXLOG_VERSION_MINOR, KORVEXLOG_VERSION_PATCH), this);
    QFont f = title_->font();
    f.setPointSizeF(f.pointSizeF() * 2.0);
    f.setBold(true);
    f.setItalic(true);
    title_->setFont(f);
    col->addWidget(title_);
    auto* function = new QLabel(texts::T(1991) + '\n' + texts::T(1992), this);
    col->addWidget(function);
    row->addLayout(col, 1);
    construction_ = new QLabel(this);
    construction_->setPixmap(constructionPixmap());
    construction_->setVisible(KORVEXLOG_VERSION_PATCH != 0 || KORVEXLOG_VERSION_MAJOR < 1);
    row->addWidget(construction_, 0, Qt::AlignTop);
    outer->addLayout(row);
    bus_ = new QLabel(busLine(buslink::BusVersionText(), appState().PortAdditionalDelay), this);
    QFont small = bus_->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    bus_->setFont(small);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(bus_, 1);
    auto* ok = new QPushButton(texts::T(1200), this);
    ok->setObjectName("btn_Ok");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(ok);
    outer->addLayout(bottom);
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

QString frm_SoftInfo::titleText() const { return title_->text(); }
QString frm_SoftInfo::busText() const { return bus_->text(); }
bool frm_SoftInfo::constructionShown() const { return !construction_->isHidden(); }
