#include "diagramwin/Kurven.h"

#include "shell/Settings.h"
#include "shell/Texts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

// The scrolled part of the list: labels, check boxes and the joining lines.
class Kurven::Content : public QWidget {
public:
    explicit Content(Kurven* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        const kurven::Geometry& g = owner_->geometry_;
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Mid), 1));
        const int joinX = owner_->px(g.joinX);
        for (size_t s = 0; s < g.items.size(); ++s) {
            const auto& items = g.items[s];
            if (items.empty())
                continue;
            const kurven::Box& label = g.labels[s];
            const int firstMid = owner_->px(items.front().middle());
            const int lastMid = owner_->px(items.back().middle());
            // From the source's label to the column of joins, then down
            // past every item, with a branch to each one.
            p.drawLine(owner_->px(label.left + label.width) + 4, firstMid, joinX, firstMid);
            if (lastMid != firstMid)
                p.drawLine(joinX, firstMid, joinX, lastMid);
            for (const kurven::Box& item : items) {
                const int mid = owner_->px(item.middle());
                p.drawLine(joinX, mid, owner_->px(item.left) - 2, mid);
            }
        }
    }

private:
    Kurven* owner_;
};

Kurven::Kurven(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Kurven"));
    headSource_ = new QLabel(this);
    headItem_ = new QLabel(this);
    QFont bold = headSource_->font();
    bold.setBold(true);
    headSource_->setFont(bold);
    headItem_->setFont(bold);
    list_ = new QWidget(this);
    list_->setObjectName(QStringLiteral("pic_Liste"));
    list_->setAutoFillBackground(true);
    list_->setBackgroundRole(QPalette::Base);
    content_ = new Content(this, list_);
    scr_ = new QScrollBar(Qt::Vertical, this);
    scr_->setObjectName(QStringLiteral("scr_Liste"));
    scr_->hide();
    connect(scr_, &QScrollBar::valueChanged, this, [this](int v) { content_->move(0, -px(v)); });
    btnAll_ = new QPushButton(this);
    btnAll_->setObjectName(QStringLiteral("btn_AlleAktivieren"));
    btnNone_ = new QPushButton(this);
    btnNone_->setObjectName(QStringLiteral("btn_AlleDeaktivieren"));
    connect(btnAll_, &QPushButton::clicked, this, [this] { setAll(true); });
    connect(btnNone_, &QPushButton::clicked, this, [this] { setAll(false); });
    Clear();
}

Kurven::~Kurven() = default;

int Kurven::px(double twips) const
{
    return static_cast<int>(std::lround(settings::pixelsFromTwips(this, twips)));
}

int Kurven::twips(int pixels) const
{
    return static_cast<int>(std::ceil(settings::twipsFromPixels(this, pixels)));
}

void Kurven::Init(int LanCode, const QString& LoggerCaption, const QString& BezeichnerCaption)
{
    setCaption(LoggerCaption);
    headItem_->setText(BezeichnerCaption);
    headItem_->setAccessibleName(BezeichnerCaption);
    SetLanguage(LanCode);
}

void Kurven::SetLanguage(int LanCode)
{
    // Texts are cited by their German-block number (1801, 1802).
    auto text = [LanCode](int german) {
        const int n = german - 1000 + LanCode;
        return texts::hasEntry(n) ? texts::entry(n) : texts::T(german);
    };
    btnAll_->setText(text(1801));
    btnNone_->setText(text(1802));
    btnAll_->setAccessibleName(btnAll_->text());
    btnNone_->setAccessibleName(btnNone_->text());
    relayout();
}

QString Kurven::Caption() const
{
    return headSource_->text();
}

void Kurven::setCaption(const QString& text)
{
    headSource_->setText(text);
    headSource_->setAccessibleName(text);
    relayout();
}

void Kurven::setSingleSelect(bool on)
{
    singleSelect_ = on;
    relayout();
}

QString Kurven::VersionString() const
{
    QString s = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
                + QStringLiteral(".ocx V%1.%2").arg(KORVEXLOG_VERSION_MAJOR).arg(KORVEXLOG_VERSION_MINOR);
    if (KORVEXLOG_VERSION_PATCH != 0)
        s += QStringLiteral(".%1").arg(KORVEXLOG_VERSION_PATCH);
    return s;
}

void Kurven::Clear()
{
    for (Source& s : sources_) {
        delete s.label;
        for (QCheckBox* c : s.items)
            delete c;
    }
    sources_.clear();
    scr_->setValue(0);
    relayout();
}

void Kurven::AddItem(const QString& Name, int BezeichnerZahl, const QStringList& Bezeichnerliste)
{
    Source s;
    s.label = new QLabel(Name, content_);
    s.label->setObjectName(QStringLiteral("lbl_Logger%1").arg(sources_.size() + 1));
    s.label->setAccessibleName(Name);
    s.label->setToolTip(Name);
    s.label->installEventFilter(this);
    s.label->show();
    const int count = std::max(1, BezeichnerZahl);
    for (int i = 0; i < count; ++i) {
        const QString caption = i < Bezeichnerliste.size() ? Bezeichnerliste[i] : QString();
        auto* box = new QCheckBox(caption, content_);
        box->setObjectName(QStringLiteral("chk_Kurve%1_%2").arg(sources_.size() + 1).arg(i + 1));
        box->setAccessibleName(Name + QStringLiteral(": ") + caption);
        box->setChecked(!singleSelect_);
        connect(box, &QCheckBox::clicked, this, [this, box] { itemClicked(box); });
        box->show();
        s.items.push_back(box);
    }
    sources_.push_back(s);
    relayout();
}

QLabel* Kurven::sourceLabel(int Logger) const
{
    return Logger >= 1 && Logger <= Loggercount() ? sources_[Logger - 1].label : nullptr;
}

QCheckBox* Kurven::itemBox(int Logger, int Kurve) const
{
    if (Logger < 1 || Logger > Loggercount())
        return nullptr;
    const auto& items = sources_[Logger - 1].items;
    return Kurve >= 1 && Kurve <= static_cast<int>(items.size()) ? items[Kurve - 1] : nullptr;
}

bool Kurven::Item(int Loggerindex, int Kurvenindex) const
{
    const QCheckBox* box = itemBox(Loggerindex, Kurvenindex);
    return box && box->isChecked();
}

void Kurven::setItem(int Loggerindex, int Kurvenindex, bool checked)
{
    if (QCheckBox* box = itemBox(Loggerindex, Kurvenindex))
        box->setChecked(checked);
}

bool Kurven::ItemSelected() const
{
    for (const Source& s : sources_)
        for (const QCheckBox* c : s.items)
            if (c->isChecked())
                return true;
    return false;
}

int Kurven::Kurvencount(int Logger) const
{
    return Logger >= 1 && Logger <= Loggercount() ? static_cast<int>(sources_[Logger - 1].items.size()) : 0;
}

QString Kurven::LoggerName(int Logger) const
{
    const QLabel* l = sourceLabel(Logger);
    return l ? l->text() : QString();
}

QString Kurven::KurvenName(int Logger, int Kurve) const
{
    const QCheckBox* box = itemBox(Logger, Kurve);
    return box ? box->text() : QString();
}

void Kurven::itemClicked(QCheckBox* box)
{
    if (singleSelect_ && box->isChecked()) {
        for (Source& s : sources_)
            for (QCheckBox* c : s.items)
                if (c != box)
                    c->setChecked(false);
    }
    emit Change();
}

void Kurven::sourceLabelClicked(int Logger)
{
    if (singleSelect_ || Logger < 1 || Logger > Loggercount())
        return;
    auto& items = sources_[Logger - 1].items;
    const bool check = !items.front()->isChecked();
    for (QCheckBox* c : items)
        c->setChecked(check);
}

void Kurven::setAll(bool checked)
{
    for (Source& s : sources_)
        for (QCheckBox* c : s.items)
            c->setChecked(checked);
}

bool Kurven::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < Loggercount(); ++i) {
            if (watched == sources_[i].label) {
                sourceLabelClicked(i + 1);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Kurven::relayout()
{
    std::vector<kurven::SourceSize> sizes;
    for (const Source& s : sources_) {
        kurven::SourceSize z;
        const QSize l = s.label->sizeHint();
        z.labelWidth = twips(l.width());
        z.labelHeight = twips(l.height());
        for (const QCheckBox* c : s.items) {
            const QSize b = c->sizeHint();
            z.itemWidths.push_back(twips(b.width()));
            z.itemHeight = std::max(z.itemHeight, twips(b.height()));
        }
        sizes.push_back(z);
    }
    geometry_ = kurven::layout(sizes, singleSelect_, twips(headSource_->sizeHint().width()));
    const kurven::Geometry& g = geometry_;
    for (size_t s = 0; s < sources_.size(); ++s) {
        const kurven::Box& b = g.labels[s];
        sources_[s].label->setGeometry(px(b.left), px(b.top), px(b.width), px(b.height));
        for (size_t i = 0; i < sources_[s].items.size(); ++i) {
            const kurven::Box& ib = g.items[s][i];
            sources_[s].items[i]->setGeometry(px(ib.left), px(ib.top), px(ib.width), px(ib.height));
        }
    }

    // Headings above the two columns.
    const int headHeight = std::max(headSource_->sizeHint().height(), headItem_->sizeHint().height());
    const int headWidth = std::max(headSource_->sizeHint().width() + px(kurven::kMargin),
                                   px(g.itemColumnLeft) + headItem_->sizeHint().width() + px(kurven::kMargin));
    const int listWidth = std::max(px(g.width), headWidth);
    headSource_->setGeometry(px(kurven::kMargin), 0, std::max(1, px(g.itemColumnLeft - kurven::kMargin)), headHeight);
    headItem_->setGeometry(px(g.itemColumnLeft), 0, std::max(1, listWidth - px(g.itemColumnLeft)), headHeight);

    const int top = headHeight + 2;
    list_->setGeometry(0, top, listWidth, px(g.visibleHeight));
    content_->setGeometry(0, 0, listWidth, px(g.contentHeight));
    int width = listWidth;
    if (g.scroll) {
        scr_->setRange(0, g.scrollMaximum);
        scr_->setPageStep(g.largeStep);
        scr_->setSingleStep(g.smallStep);
        const int w = scr_->sizeHint().width();
        scr_->setGeometry(listWidth, top, w, px(g.visibleHeight));
        scr_->show();
        width += w;
        content_->move(0, -px(scr_->value()));
    } else {
        scr_->setValue(0);
        scr_->hide();
        content_->move(0, 0);
    }
    int height = top + px(g.visibleHeight);
    btnAll_->setVisible(g.showButtons);
    btnNone_->setVisible(g.showButtons);
    if (g.showButtons) {
        const QSize a = btnAll_->sizeHint();
        const QSize n = btnNone_->sizeHint();
        const int y = height + px(100);
        btnAll_->setGeometry(0, y, a.width(), a.height());
        btnNone_->setGeometry(a.width() + px(100), y, n.width(), n.height());
        width = std::max(width, a.width() + px(100) + n.width());
        height = y + std::max(a.height(), n.height());
    }
    setFixedSize(width, height);
    content_->update();
}
