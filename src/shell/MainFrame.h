#pragma once
// The main window as the rest of the shell sees it: the frame that parents
// the progress window and lists the recent files in its own File menu. The
// main window registers itself when it is built and leaves when it goes;
// before and after there is no frame, and callers do without.
//
// The shell's lower parts (settings, progress window) use this instead of
// the main window's class, which sits above them.

#include <QStringList>

class QWidget;

class IMainFrame {
public:
    virtual ~IMainFrame() = default;
    virtual QWidget* frameWidget() = 0;
    virtual void showRecentFiles(const QStringList& paths) = 0;
};

// The registered frame, or null.
IMainFrame* mainFrame();
void setMainFrame(IMainFrame* frame);
