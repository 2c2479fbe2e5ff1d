#pragma once
// While a view loads, every plain notice (a message box with only OK: a
// missing file or instrument, a series a diagram refuses, zoom data that
// don't parse, a diagram that could not be restored) is collected instead
// of shown; at the end they are shown once, as one list. A damaged view can
// otherwise raise thousands of modal boxes. Questions still go to the user.

#include "platform/UiServices.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace viewfile {

class ViewProblems : public ui::UiServices {
public:
    // Installs itself in front of the current services.
    ViewProblems();
    // Puts the previous services back (without showing anything).
    ~ViewProblems() override;
    ViewProblems(const ViewProblems&) = delete;
    ViewProblems& operator=(const ViewProblems&) = delete;

    // The list as one text: `heading`, then each distinct notice once in
    // the order first met (with "(n×)" when it came more than once), at
    // most `maxLines` of them, then the count of the rest followed by
    // `moreText`. Empty when nothing was collected.
    QString listText(const QString& heading, const QString& moreText, int maxLines = 25) const;
    // Puts the previous services back and shows the list once (warning).
    void showOnce(QWidget* parent, const QString& heading, const QString& moreText, const QString& title);

    int count() const { return total_; }

    ui::Answer message(QWidget* parent, const QString& text, ui::Icon icon, const QString& title,
                       ui::Buttons buttons) override;
    std::optional<QString> openFileName(QWidget* parent, const ui::FileDialogRequest& req) override;
    std::optional<QString> saveFileName(QWidget* parent, const ui::FileDialogRequest& req) override;
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt,
                                     const QString& initial) override;
    std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) override;
    bool choosePrinter(QWidget* parent, QPrinter* printer) override;
    int execDialog(QDialog* dialog) override;
    void setBusyPointer(bool busy) override;
    void processEvents() override;
    void paintPending() override;

private:
    void restore();

    ui::UiServices* previous_;
    bool installed_ = true;
    std::vector<std::pair<QString, int>> notices_; // text, times
    int total_ = 0;
};

} // namespace viewfile
