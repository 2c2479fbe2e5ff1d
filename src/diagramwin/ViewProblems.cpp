#include "diagramwin/ViewProblems.h"

#include <algorithm>

namespace viewfile {

ViewProblems::ViewProblems() : previous_(&ui::services())
{
    ui::install(this);
}

ViewProblems::~ViewProblems()
{
    restore();
}

void ViewProblems::restore()
{
    if (installed_)
        ui::install(previous_);
    installed_ = false;
}

QString ViewProblems::listText(const QString& heading, const QString& moreText, int maxLines) const
{
    if (notices_.empty())
        return QString();
    QStringList lines{heading};
    const int shown = std::min<int>(maxLines, static_cast<int>(notices_.size()));
    int rest = 0;
    for (int i = 0; i < static_cast<int>(notices_.size()); ++i) {
        const auto& [text, times] = notices_[static_cast<size_t>(i)];
        if (i >= shown) {
            rest += times;
            continue;
        }
        lines << (times > 1 ? text + QStringLiteral(" (%1\u00d7)").arg(times) : text);
    }
    if (rest > 0)
        lines << QStringLiteral("\u2026 %1 ").arg(rest) + moreText;
    return lines.join(QLatin1Char('\n'));
}

void ViewProblems::showOnce(QWidget* parent, const QString& heading, const QString& moreText, const QString& title)
{
    const QString text = listText(heading, moreText);
    restore();
    if (!text.isEmpty())
        ui::message(parent, text, ui::Icon::Warning, title);
}

ui::Answer ViewProblems::message(QWidget* parent, const QString& text, ui::Icon icon, const QString& title,
                                 ui::Buttons buttons)
{
    if (buttons != ui::Buttons::Ok)
        return previous_->message(parent, text, icon, title, buttons);
    ++total_;
    const auto it = std::find_if(notices_.begin(), notices_.end(), [&](const auto& n) { return n.first == text; });
    if (it != notices_.end())
        ++it->second;
    else
        notices_.emplace_back(text, 1);
    return ui::Answer::Ok;
}

std::optional<QString> ViewProblems::openFileName(QWidget* parent, const ui::FileDialogRequest& req)
{
    return previous_->openFileName(parent, req);
}

std::optional<QString> ViewProblems::saveFileName(QWidget* parent, const ui::FileDialogRequest& req)
{
    return previous_->saveFileName(parent, req);
}

std::optional<QString> ViewProblems::inputText(QWidget* parent, const QString& title, const QString& prompt,
                                               const QString& initial)
{
    return previous_->inputText(parent, title, prompt, initial);
}

std::optional<QColor> ViewProblems::chooseColor(QWidget* parent, const QColor& initial)
{
    return previous_->chooseColor(parent, initial);
}

bool ViewProblems::choosePrinter(QWidget* parent, QPrinter* printer)
{
    return previous_->choosePrinter(parent, printer);
}

int ViewProblems::execDialog(QDialog* dialog)
{
    return previous_->execDialog(dialog);
}

void ViewProblems::setBusyPointer(bool busy)
{
    previous_->setBusyPointer(busy);
}

void ViewProblems::processEvents()
{
    previous_->processEvents();
}

void ViewProblems::paintPending()
{
    previous_->paintPending();
}

} // namespace viewfile
