#pragma once
// The main window's logger commands: each opens its dialog modally (or lets
// it press OK by itself where it does that) and unloads it afterwards.

class QWidget;

namespace logger {

void LoggerLesen(QWidget* parent);
void LoggerStarten(QWidget* parent);
// Unloads whichever logger dialog is loaded.
void closeLoggerDialogs();
void LoggerStoppen(QWidget* parent);
void LoggerLoeschen(QWidget* parent);

} // namespace logger
