#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TMainForm;

// The start of the program, in its fixed order: the machine-wide BinFolder is read, translation is set up, the
// application object, the settings storage and the main window are created, and the message loop runs.

// BinFolder of the program's machine-wide key, read once at start by ReadBinFolder; empty before and when
// missing. The open dialog's first folder.
QString BinFolder();
void ReadBinFolder();

// The file named on the command line (file managers pass it so), as an absolute path; empty when none.
// Options (beginning with "-") are skipped unless they follow "--".
QString StartFileFromArguments(const QStringList& arguments);

// Runs the program and returns its exit code. `created`, when given, is called once the main window exists and
// before it is shown (the start-up benchmark uses it).
int RunNotaro(int argc, char** argv, const std::function<void(TMainForm&)>& created = {});
