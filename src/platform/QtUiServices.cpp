#include "platform/QtUiServices.h"

#include "platform/ButtonTexts.h"
#include "platform/TitleWidth.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace ui {

namespace {
QtUiServices& qtServices()
{
    static QtUiServices s;
    return s;
}
UiServices* g_installed = nullptr;

QMessageBox::StandardButtons toQt(Buttons b)
{
    switch (b) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toQt(Icon i)
{
    switch (i) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
} // namespace

UiServices& services()
{
    return g_installed ? *g_installed : qtServices();
}

void install(UiServices* s)
{
    g_installed = s;
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const QString& text, Icon icon, const QString& title,
                                            Buttons buttons)
{
    auto box = std::make_unique<QMessageBox>(toQt(icon), title, text, toQt(buttons), parent);
    applyButtonTexts(*box);
    return box;
}

Answer QtUiServices::message(QWidget* parent, const QString& text, Icon icon, const QString& title,
                             Buttons buttons)
{
    const std::unique_ptr<QMessageBox> made = makeMessageBox(parent, text, icon, title, buttons);
    QMessageBox& box = *made;
    // A busy pointer must not hide the arrow the user needs to answer.
    const bool busy = busyDepth_ > 0;
    if (busy)
        QApplication::restoreOverrideCursor();
    const int r = box.exec();
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    switch (r) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Abort: return Answer::Abort;
    case QMessageBox::Ignore: return Answer::Ignore;
    default: return Answer::Cancel;
    }
}

namespace {
// Without a folder of its own a dialog would start in the current folder,
// which start-up sets to the program's folder; the user's documents are the
// sensible place.
QString startFolder(const QString& requested)
{
    if (!requested.isEmpty())
        return requested;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(docs).exists() ? docs : QDir::homePath();
}
} // namespace

std::optional<QString> QtUiServices::openFileName(QWidget* parent, const FileDialogRequest& req)
{
    const QString f = QFileDialog::getOpenFileName(parent, req.title, startFolder(req.directory), req.filter);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> QtUiServices::saveFileName(QWidget* parent, const FileDialogRequest& req)
{
    QFileDialog dlg(parent, req.title, startFolder(req.directory), req.filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (!req.defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(req.defaultSuffix);
    if (QFileInfo(req.directory).suffix().size() > 0)
        dlg.selectFile(req.directory);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().first();
}

std::optional<QString> QtUiServices::inputText(QWidget* parent, const QString& title,
                                               const QString& prompt, const QString& initial)
{
    QInputDialog dlg(parent);
    dlg.setWindowTitle(title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(initial);
    dlg.setInputMode(QInputDialog::TextInput);
    if (!buttonTexts().ok.isEmpty())
        dlg.setOkButtonText(buttonTexts().ok);
    if (!buttonTexts().cancel.isEmpty())
        dlg.setCancelButtonText(buttonTexts().cancel);
    dlg.adjustSize(); // the box builds its layout only when first measured
    widenForTitle(&dlg);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

std::optional<QColor> QtUiServices::chooseColor(QWidget* parent, const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, parent);
    if (!c.isValid())
        return std::nullopt;
    return c;
}

bool QtUiServices::choosePrinter(QWidget* parent, QPrinter* printer)
{
    QPrintDialog dlg(printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

int QtUiServices::execDialog(QDialog* dialog)
{
    widenForTitle(dialog);
    return dialog->exec();
}

void QtUiServices::setBusyPointer(bool busy)
{
    if (busy) {
        ++busyDepth_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busyDepth_ > 0) {
        --busyDepth_;
        QApplication::restoreOverrideCursor();
    }
}

void QtUiServices::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void QtUiServices::paintPending()
{
    // Expose and paint events arrive through the event queue; clicks and key
    // presses stay queued until the operation is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
}

void QtUiServices::beep()
{
    // A program without widgets (a command-line tool, a benchmark) has no
    // one to beep at; the toolkit's beep would crash there.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

} // namespace ui
